#include "tools/printer/stream.h"

#include <algorithm>
#include <iterator>

#include "tools/printer/command_syntax.h"

namespace kvcg::tools {
namespace {

constexpr size_t kMaxBlockLength = 32765;
constexpr size_t kFlushMark = 0x8000;
constexpr size_t kChunk = size_t{1} << 20;
// More than any command looks beyond its own bytes, or beyond a byte that it reads.
constexpr size_t kLookahead = 64;

// Plain output that opens with zeros has at least three of them.
bool IsFramed(Bytes input) {
  return input.size() >= 4 && input[0] == 0 && input[1] == 0 && input[2] != 0;
}

}  // namespace

CommandReader::CommandReader(Source source, Language language)
    : m_source(std::move(source)),
      m_start_language(language),
      m_language(language == Language::kRemote ? Language::kQrsl2 : language),
      m_remote(language == Language::kRemote) {}

void CommandReader::Follow(std::string_view name) {
  if (name == "REMOTE1") m_remote = true;
  if (name == "END REMOTE") m_remote = false;
  if (name == "Q3") m_language = Language::kQrsl3;
  if (name == "QRSLR") m_language = Language::kRaster;
  if (name == "PAGE") m_language = Language::kPage;
  // The reset that follows an abandoned page only clears that page: the job goes on.
  if (name == "END PAGE" || (name == "ESC @" && !m_page_abandoned)) m_language = Language::kQrsl2;
  m_page_abandoned = name == "term";
}

size_t CommandReader::Origin(size_t position) const {
  const auto block = std::prev(m_origins.upper_bound(position));
  return block->second + (position - block->first);
}

// Reads on, as much again as the next command holds, so that a long one is read in few steps.
// Plain output goes straight to the payload once it is known to be plain.
void CommandReader::Fill() {
  const size_t wanted = std::max(kChunk, m_payload_start + m_payload.size() - m_next);
  const bool plain = m_framed == false;
  std::vector<uint8_t>& into = plain ? m_payload : m_input;
  const size_t held = into.size();
  into.resize(held + wanted);
  const size_t count = m_source(MutableBytes(into).subspan(held));
  into.resize(held + count);
  m_input_ended = count == 0;
  if (plain) {
    m_input_start += count;
    return;
  }
  if (!m_framed && (m_input.size() >= 4 || m_input_ended)) m_framed = IsFramed(m_input);
  if (!m_framed) return;
  if (*m_framed) return Unframe();
  m_payload.insert(m_payload.end(), m_input.begin(), m_input.end());
  m_input_start += m_input.size();
  m_input.clear();
}

// Moves the whole blocks read so far to the payload.
void CommandReader::Unframe() {
  ByteReader in(m_input);
  while (!in.AtEnd()) {
    const size_t start = in.position();
    const size_t offset = m_input_start + start;
    try {
      const size_t word = in.U16();
      const size_t position = m_payload_start + m_payload.size();
      if (word == 0) {
        m_escapes.push_back({position, in.U16()});
        continue;
      }
      const size_t length = word & ~kFlushMark;
      if (length == 0 || length > kMaxBlockLength) {
        throw MalformedStream(offset, "a block of " + std::to_string(length) + " bytes");
      }
      const Bytes block = in.Take(length);
      m_origins[position] = offset + 2;
      m_payload.insert(m_payload.end(), block.begin(), block.end());
    } catch (const Truncated&) {
      if (m_input_ended) throw MalformedStream(offset, "the stream ends inside a block");
      in.Seek(start);
      break;
    }
  }
  m_input.erase(m_input.begin(), m_input.begin() + in.position());
  m_input_start += in.position();
}

// Drops the bytes of the commands passed, once they are many. What is held beyond them is at most
// a part and a command's header, and what one reading brings.
void CommandReader::Forget() {
  const size_t passed = m_next - m_payload_start;
  if (m_keep || passed < kChunk) return;
  m_payload.erase(m_payload.begin(), m_payload.begin() + passed);
  m_payload_start = m_next;
  m_origins.erase(m_origins.begin(), std::prev(m_origins.upper_bound(m_next)));
  m_escapes.erase(m_escapes.begin(),
                  std::ranges::lower_bound(m_escapes, m_next, {}, &EscapeRecord::position));
}

// Whether the data of a command whose head has been read comes in parts, as data longer than a
// part does; `held` is as much of it as is held. Dots in runs found to end within a part get their
// length, so that they are not counted twice. Throws Truncated where only more bytes can tell.
bool IsLong(CommandHead& head, Bytes held, bool ended) {
  constexpr size_t kPartBytes = CommandReader::kPartBytes;
  const std::optional<size_t> size = head.command.data_size;
  if (size || !head.dots) return size > kPartBytes;
  const Bytes part = held.first(std::min(held.size(), kPartBytes));
  if (const HeldRuns runs = WholeRuns(part, *head.dots); runs.size == *head.dots) {
    head.command.data_size = runs.length;
    head.dots.reset();
    return false;
  }
  if (part.size() == kPartBytes) return true;
  if (ended) return false;  // ReadData says where they end
  throw Truncated();
}

const Command* CommandReader::Next() {
  Forget();
  if (m_long) return NextPart();
  for (;;) {
    const size_t held = m_payload_start + m_payload.size() - m_next;
    if (held == 0 && m_input_ended) break;
    if (held < kLookahead && !m_input_ended) {
      Fill();
      continue;
    }
    const size_t offset = Origin(m_next);
    ByteReader in(Bytes(m_payload).subspan(m_next - m_payload_start));
    try {
      CommandHead head = ReadCommandHead(in, language());
      // Stream keeps every byte, so it has no need of parts.
      if (!m_keep && IsLong(head, in.Rest(), m_input_ended)) {
        const Bytes header = in.block().first(in.position());
        const size_t parameters = head.command.parameters.data() - header.data();
        m_header.assign(header.begin(), header.end());
        m_long = {std::move(head.command), head.dots, header.size()};
        Command& command = m_long->command;
        command.offset = offset;
        command.parameters = Bytes(m_header).subspan(parameters, command.parameters.size());
        PassEscapes(m_next);
        m_passed = m_next;
        m_next += header.size();
        return NextPart();
      }
      m_command = ReadData(std::move(head), in);
    } catch (const Truncated&) {
      if (m_input_ended) throw MalformedStream(offset, "the stream ends inside a command");
      Fill();
      continue;
    } catch (const MalformedStream&) {
      throw;  // from the first part of a long command, which names its offset itself
    } catch (const std::runtime_error& problem) {
      if (in.remaining() < kLookahead && !m_input_ended) {
        Fill();
        continue;
      }
      throw MalformedStream(offset, problem.what());
    }
    // The command may have stopped where the bytes held ran out.
    if (in.remaining() < kLookahead && !m_input_ended) {
      Fill();
      continue;
    }
    const size_t end = m_next + in.position();
    RefuseEscapes(m_next + 1, end, offset);
    m_command.offset = offset;
    m_command.bytes = in.block().first(in.position());
    PassEscapes(m_next);
    m_passed = m_next;
    m_next = end;
    Follow(m_command.name);
    if (m_on_command) m_on_command(m_command);
    return &m_command;
  }
  if (language() == Language::kRemote && m_start_language != Language::kRemote) {
    throw MalformedStream(m_input_start + m_input.size(), "the stream ends in remote mode");
  }
  PassEscapes(std::nullopt);
  m_passed = m_payload_start + m_payload.size();
  return nullptr;
}

// The next part of a long command: as much of its data as a part holds, or the rest.
const Command* CommandReader::NextPart() {
  Long& command = *m_long;
  const size_t offset = command.command.offset;
  for (;;) {
    const Bytes held = Bytes(m_payload).subspan(m_next - m_payload_start);
    const size_t data_start = command.command.data_start;
    size_t length = 0;
    bool last = false;
    bool enough = false;  // bytes held for the part
    try {
      if (command.dots) {
        const HeldRuns runs =
            WholeRuns(held.first(std::min(held.size(), kPartBytes)), *command.dots);
        length = runs.length;
        last = runs.size == *command.dots;
        enough = last || held.size() >= kPartBytes;
        if (enough) *command.dots -= runs.size;
      } else {
        const size_t left = *command.command.data_size - data_start;
        length = std::min(left, kPartBytes);
        last = length == left;
        enough = held.size() >= length;
      }
    } catch (const std::runtime_error& problem) {
      throw MalformedStream(offset, problem.what());
    }
    if (!enough) {
      if (m_input_ended) throw MalformedStream(offset, "the stream ends inside a command");
      Fill();
      continue;
    }
    const size_t header = data_start == 0 ? command.header_size : 0;
    RefuseEscapes(m_next - header + 1, m_next + length, offset);
    m_command = command.command;
    m_command.bytes = Bytes(m_payload).subspan(m_next - header - m_payload_start, header + length);
    m_command.data = held.first(length);
    m_command.more = !last;
    command.command.data_start += length;
    m_next += length;
    if (!last) return &m_command;

    if (!m_command.data_size) {
      m_command.data_size = data_start + length;
    } else if (*m_command.data_size != data_start + length) {
      throw MalformedStream(offset, "the dots differ from their declared size");
    }
    m_long.reset();
    Follow(m_command.name);
    if (m_on_command) m_on_command(m_command);
    return &m_command;
  }
}

// Refuses a record from `from` up to `end`, where it would stand inside a command.
void CommandReader::RefuseEscapes(size_t from, size_t end, size_t offset) const {
  // The records lie in the order of their positions.
  const auto inside = std::ranges::lower_bound(m_escapes, from, {}, &EscapeRecord::position);
  if (inside != m_escapes.end() && inside->position < end) {
    throw MalformedStream(offset, "an escape record inside a command");
  }
}

// A record at a command's position comes before it. Those inside a command were refused, and
// those before m_next are forgotten only once passed.
void CommandReader::PassEscapes(std::optional<size_t> up_to) {
  if (!m_on_escape) return;
  for (const EscapeRecord& escape : m_escapes) {
    if (up_to && escape.position > *up_to) break;
    if (!m_passed || escape.position > *m_passed) m_on_escape(escape);
  }
}

Stream::Stream(Bytes input, Language language) {
  CommandReader reader(
      [input](MutableBytes into) mutable {
        const size_t count = std::min(into.size(), input.size());
        std::ranges::copy(input.first(count), into.begin());
        input = input.subspan(count);
        return count;
      },
      language);
  reader.m_keep = true;
  // The reader's bytes move as they grow, so the commands' spans are kept as positions.
  struct Places {
    size_t bytes, parameters, data;
  };
  std::vector<Places> places;
  while (const Command* command = reader.Next()) {
    const auto at = [&](Bytes part) {
      return part.empty() ? 0 : part.data() - reader.m_payload.data();
    };
    places.push_back({static_cast<size_t>(at(command->bytes)),
                      static_cast<size_t>(at(command->parameters)),
                      static_cast<size_t>(at(command->data))});
    m_commands.push_back(*command);
  }
  m_bytes = std::move(reader.m_payload);
  m_escapes = std::move(reader.m_escapes);
  for (size_t i = 0; i < m_commands.size(); ++i) {
    Command& command = m_commands[i];
    const auto place = [&](Bytes part, size_t at) {
      return part.empty() ? part : Bytes(m_bytes).subspan(at, part.size());
    };
    command.bytes = place(command.bytes, places[i].bytes);
    command.parameters = place(command.parameters, places[i].parameters);
    command.data = place(command.data, places[i].data);
  }
}

std::vector<Command> Stream::All(std::string_view name) const {
  std::vector<Command> found;
  std::ranges::copy_if(m_commands, std::back_inserter(found),
                       [&](const Command& command) { return command.name == name; });
  return found;
}

const Command& Stream::First(std::string_view name) const {
  const auto found = std::ranges::find(m_commands, name, &Command::name);
  if (found == m_commands.end()) throw std::out_of_range("no command " + std::string(name));
  return *found;
}

void Stream::Walk(const std::function<void(const Command&)>& on_command,
                  const std::function<void(const EscapeRecord&)>& on_escape) const {
  auto escape = m_escapes.begin();
  for (const Command& command : m_commands) {
    const size_t position = command.bytes.data() - m_bytes.data();
    while (escape != m_escapes.end() && escape->position <= position) on_escape(*escape++);
    on_command(command);
  }
  std::for_each(escape, m_escapes.end(), on_escape);
}

std::string Stream::Names() const {
  std::string names;
  const auto add = [&](const std::string& name) { names += (names.empty() ? "" : ", ") + name; };
  Walk([&](const Command& command) { add(command.name); },
       [&](const EscapeRecord& escape) { add('<' + std::to_string(escape.code) + '>'); });
  return names;
}

}  // namespace kvcg::tools

#include "tools/printer/stream.h"

#include <algorithm>
#include <iterator>

#include "tools/printer/command_syntax.h"

namespace kvcg::tools {
namespace {

constexpr size_t kMaxBlockLength = 32765;
constexpr size_t kFlushMark = 0x8000;

// The commands of a stream, apart from the framing around them.
struct Payload {
  std::vector<uint8_t> bytes;
  std::vector<EscapeRecord> escapes;
  std::map<size_t, size_t> origins = {{0, 0}};  // where each block's bytes stood in the input

  size_t Origin(size_t position) const {
    const auto block = std::prev(origins.upper_bound(position));
    return block->second + (position - block->first);
  }
};

// Plain output that opens with zeros has at least three of them.
bool IsFramed(Bytes input) {
  return input.size() >= 4 && input[0] == 0 && input[1] == 0 && input[2] != 0;
}

Payload Unframe(Bytes input) {
  Payload payload;
  for (ByteReader in(input); !in.AtEnd();) {
    const size_t start = in.position();
    try {
      const size_t word = in.U16();
      if (word == 0) {
        payload.escapes.push_back({payload.bytes.size(), in.U16()});
        continue;
      }
      const size_t length = word & ~kFlushMark;
      if (length == 0 || length > kMaxBlockLength) {
        throw MalformedStream(start, "a block of " + std::to_string(length) + " bytes");
      }
      payload.origins[payload.bytes.size()] = in.position();
      const Bytes block = in.Take(length);
      payload.bytes.insert(payload.bytes.end(), block.begin(), block.end());
    } catch (const Truncated&) {
      throw MalformedStream(start, "the stream ends inside a block");
    }
  }
  return payload;
}

// Follows the mode switches.
class Mode {
 public:
  explicit Mode(Language language)
      : m_remote(language == Language::kRemote),
        m_language(m_remote ? Language::kQrsl2 : language) {}

  Language language() const { return m_remote ? Language::kRemote : m_language; }

  void Follow(std::string_view name) {
    if (name == "REMOTE1") m_remote = true;
    if (name == "END REMOTE") m_remote = false;
    if (name == "Q3") m_language = Language::kQrsl3;
    if (name == "QRSLR") m_language = Language::kRaster;
    if (name == "PAGE") m_language = Language::kPage;
    // The reset that follows an abandoned page only clears that page: the job goes on.
    if (name == "END PAGE" || (name == "ESC @" && !m_page_abandoned)) m_language = Language::kQrsl2;
    m_page_abandoned = name == "term";
  }

 private:
  bool m_remote;
  Language m_language;
  bool m_page_abandoned = false;
};

Command ReadAt(size_t offset, ByteReader& in, Language language) {
  try {
    const size_t start = in.position();
    Command command = ReadCommand(in, language);
    command.offset = offset;
    command.bytes = in.block().subspan(start, in.position() - start);
    return command;
  } catch (const Truncated&) {
    throw MalformedStream(offset, "the stream ends inside a command");
  } catch (const std::runtime_error& problem) {
    throw MalformedStream(offset, problem.what());
  }
}

}  // namespace

Stream::Stream(Bytes input, Language language) {
  Payload payload;
  if (IsFramed(input)) {
    payload = Unframe(input);
  } else {
    payload.bytes.assign(input.begin(), input.end());
  }
  m_bytes = std::move(payload.bytes);
  m_escapes = std::move(payload.escapes);

  Mode mode(language);
  auto escape = m_escapes.begin();
  for (ByteReader in(m_bytes); !in.AtEnd();) {
    while (escape != m_escapes.end() && escape->position == in.position()) ++escape;
    const size_t offset = payload.Origin(in.position());
    m_commands.push_back(ReadAt(offset, in, mode.language()));
    mode.Follow(m_commands.back().name);
    if (escape != m_escapes.end() && escape->position < in.position()) {
      throw MalformedStream(offset, "an escape record inside a command");
    }
  }
  if (mode.language() == Language::kRemote && language != Language::kRemote) {
    throw MalformedStream(input.size(), "the stream ends in remote mode");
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

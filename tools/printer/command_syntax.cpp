/*
 * Cuts a printer's byte stream into commands, one per call, and expands the run-length dots that
 * some of them carry. ReadCommandHead picks a reader by the language in force and the next bytes;
 * that reader takes the name and parameters, checks them against the tables and leaves the input
 * at the data. ReadData must then follow on the same input, as in ReadCommand. The language is not
 * remembered here: the caller passes it with each command and must switch it after the commands
 * that change it. Runs, WholeRuns and ExpandRuns read a run's count by the same two formulas, so
 * they agree on where each run ends.
 */
#include "tools/printer/command_syntax.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace kvcg::tools {
namespace {

using namespace std::string_view_literals;

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kGs = 0x1D;
constexpr uint8_t kFiller = 0x11;

// The numbers of parameter bytes that each command may have; an empty list allows any.
using Lengths = std::map<std::string, std::vector<size_t>, std::less<>>;

// clang-format off
const Lengths kShortCommands = {
    {"ESC @", {0}}, {"ESC ACK", {0}}, {"ESC U", {1}}, {"ESC EM", {1}}, {"ESC r", {1}},
    {"ESC +", {1}}, {"ESC $", {2}}, {"ESC \\", {2}}};

// Keyed by the letter after "ESC (". "R" has no row because ReadExtended turns it into a change of
// mode before it looks here.
const Lengths kExtendedCommands = {
    {"U", {1, 5}}, {"D", {4}}, {"A", {9}}, {"i", {1, 3}}, {"e", {2}}, {"K", {2}}, {"C", {2, 4}},
    {"c", {4, 8}}, {"S", {8}}, {"\\", {4}}, {"V", {2}}, {"v", {2, 4, 5}}, {"m", {1, 4}}, {"r", {2}},
    {"G", {1}}, {"s", {1}}, {"j", {1}}, {"E", {2}}, {"$", {4}}, {"f", {}}, {"d", {}}};

// Callers may add remote commands of their own, so a name that is missing here is no fault.
const Lengths kRemoteCommands = {
    {"LD", {0}}, {"JE", {1}}, {"CS", {2}}, {"CE", {1}}, {"PM", {2}}, {"CB", {2}}, {"PI", {2}},
    {"NS", {2}}, {"TO", {2}}, {"PC", {2}}, {"IR", {2}}, {"PN", {2}}, {"DP", {2}}, {"NC", {2}},
    {"FM", {2}}, {"IK", {2}}, {"AC", {2}}, {"PH", {2, 3}}, {"MT", {3}}, {"FP", {3}}, {"PP", {3}},
    {"US", {3}}, {"CG", {3}}, {"DR", {4}}, {"MI", {4}}, {"DN", {5}}, {"MX", {5}}, {"AF", {6, 7}},
    {"CO", {8}}, {"MS", {8}}, {"TI", {8}}};

// The class letter and the name.
const Lengths kRasterCommands = {
    {"qsetq", {9}}, {"qseti", {5}}, {"qsets", {1}}, {"qsetb", {36}}, {"msetm", {7}}, {"mseti", {1}},
    {"uchku", {2}}, {"usetu", {4}}, {"jsetj", {22}}, {"jendj", {0}}, {"psttp", {0}}, {"psetn", {1}},
    {"pendp", {1}}, {"psetq", {12}}, {"pseti", {4}}};
// The bytes of header before the data, by class letter and name. The count in the stream covers
// both, so ReadRaster finds the data's size by subtraction.
const std::map<std::string, size_t> kRasterDataHeaders = {
    {"ddsnd", 7}, {"ddsn2", 44}, {"dbsnd", 18}, {"dbsn2", 52}};

const Lengths kPageCommands = {{"mw", {2}}, {"di", {1}}, {"ds", {1}}, {"cam", {7}}, {"inkd", {4}}};

// Per revision, the fields in order: a letter and a width each, '*' for the photo values.
const std::map<std::string, std::vector<std::string_view>> kQrsl3Commands = {
    {"mqlty", {"B1W1D1Z1H2V2F1S1L2X2E2J1G4", "B1W1D1Z1H2V2F1L2X2I4G4U4P*"}},
    {"mslut", {"I2+4"}},
    {"pmake", {"D2M4N4T4L4W4H4A1"}},
    {"pproc", {""}},
    {"pendp", {"E1"}},
    {"pterm", {"E1"}},
    {"omkim", {"#2D2X4Y4W4H4J4", "#2D2X4Y4W4H4J4F1"}},
    {"ddsnd", {"#2S2+4"}}};
// clang-format on

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  // Unsigned, since std::isprint is undefined for negative values and "%02X" would widen a
  // negative char to eight digits. An escape byte comes out as \x1B.
  for (const unsigned char c : text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    quoted += std::isprint(c) ? std::string(1, c) : hex;
  }
  return quoted + '"';
}

// Hands out a reference into the table, which must outlive its use; the callers here pass only
// constants of this file.
template <class Table>
const auto& Known(const Table& table, const std::string& name) {
  const auto row = table.find(name);
  if (row == table.end()) throw std::runtime_error("unknown command " + Quoted(name));
  return row->second;
}

// A command with `data_size` bytes of data to follow.
CommandHead Make(Language language, std::string name, Bytes parameters = {}, size_t data_size = 0) {
  Command command;
  command.language = language;
  command.name = std::move(name);
  command.parameters = parameters;
  command.data_size = data_size;
  return {std::move(command), std::nullopt};
}

// Dots in runs, which end with the run that completes `size` bytes; `declared` is their length
// where the header states it.
CommandHead MakeDots(std::string name, Bytes parameters, size_t size,
                     std::optional<size_t> declared = std::nullopt) {
  // Make sets the size to 0, which would claim that no data follows. It is replaced by the
  // declared size, or by nothing until ReadData has measured the runs.
  CommandHead head = Make(Language::kQrsl2, std::move(name), parameters);
  head.command.data_size = declared;
  head.dots = size;
  return head;
}

void RequireLength(const std::string& name, size_t length, const std::vector<size_t>& lengths) {
  if (!lengths.empty() && std::ranges::count(lengths, length) == 0) {
    throw std::runtime_error(Quoted(name) + " has " + std::to_string(length) + " parameter bytes");
  }
}

CommandHead Checked(CommandHead head, const std::vector<size_t>& lengths) {
  RequireLength(head.command.name, head.command.parameters.size(), lengths);
  return head;
}

struct Run {
  Bytes units;
  size_t copies;
};

// What a run's count says: the units that follow it, and the times that they stand.
constexpr size_t RunUnits(int count) { return count < 128 ? count + 1 : 1; }
// A count of 2 gives three units once, 255 gives one unit twice, and 128 gives one unit 129 times,
// the most copies there are.
constexpr size_t RunCopies(int count) { return count < 128 ? 1 : 257 - count; }

Run ReadRun(ByteReader& in, size_t unit) {
  const int count = in.U8();
  return {in.Take(RunUnits(count), unit), RunCopies(count)};
}

// Where no size is declared, coded dots end with the run that completes them.
Bytes TakeDots(ByteReader& in, bool coded, size_t size) {
  if (!coded) return in.Take(size);
  // Measures on a reader of its own, without output, and only then takes that many coded bytes
  // from `in`. The dots stay coded in the command.
  Runs runs(in.Rest());
  runs.Expand(size);
  // With 10 bytes wanted, a last run that stands for 12 leaves copies over, and that is a fault.
  if (runs.cut()) throw std::runtime_error("a run passes the end of its dots");
  return in.Take(runs.position());
}

// ESC i: colour, compression, bits per dot, bytes per line, lines; in the long form also a head
// number and the size of the data.
CommandHead ReadRasterImage(ByteReader& in) {
  // Looks ahead without moving `in`, because the compression byte decides whether 7 or 12 bytes of
  // parameters are to be taken.
  ByteReader header(in.Rest());
  header.Skip(1);
  const int compression = header.U8();
  header.Skip(1);
  const size_t width = header.U16();
  const size_t size = width * header.U16();
  const bool long_form = compression & 4;
  // Bit 0 marks runs and bit 2 the long form, so 0, 1, 4 and 5 are the values that pass.
  if (compression & ~5) throw std::runtime_error("unknown compression of dots");
  const Bytes parameters = in.Take(long_form ? 12 : 7);
  // A run of two bytes stands for at most 129, so a declared size may tell before any data is read
  // that it cannot hold the dots that the header claims.
  constexpr size_t kLongestRun = 129;
  const bool coded = compression & 1;
  if (long_form) {
    const size_t declared = LoadLe<uint32_t>(&parameters[8]);
    // Ten declared bytes hold at most five runs of two, or 645 bytes of dots: 645 * 2 is not above
    // 10 * 129, but 646 * 2 is. Plain dots must match exactly.
    if (coded ? size * 2 > declared * kLongestRun : size != declared) {
      throw std::runtime_error("the dots differ from their declared size");
    }
  }
  if (!coded) return Make(Language::kQrsl2, "ESC i", parameters, size);
  if (!long_form) return MakeDots("ESC i", parameters, size);
  return MakeDots("ESC i", parameters, size, LoadLe<uint32_t>(&parameters[8]));
}

// ESC . : compression, two densities, lines, dots per line.
CommandHead ReadRasterGraphics(ByteReader& in) {
  const Bytes header = in.Take(6);
  // Each line is rounded up to whole bytes: 12 dots by 24 lines make 2 * 24 = 48 bytes.
  const size_t size = (LoadLe<uint16_t>(&header[4]) + 7) / 8 * header[3];
  return header[0] ? MakeDots("ESC .", header, size)
                   : Make(Language::kQrsl2, "ESC .", header, size);
}

CommandHead ReadExtended(ByteReader& in) {
  const std::string letter(in.Text(1));
  const Bytes parameters = in.Take(in.U16());
  if (letter != "R") {
    return Checked(Make(Language::kQrsl2, "ESC ( " + letter, parameters),
                   Known(kExtendedCommands, letter));
  }
  // The sv literals carry their length, so the leading zero byte takes part in the comparison; a
  // plain char pointer would end at it. The name drops that byte, and SwitchesLanguage compares
  // the names without it.
  for (const auto mode : {"\0REMOTE1"sv, "\0Q3"sv, "\0QRSLR"sv, "\0PAGE"sv}) {
    if (AsText(parameters) == mode) return Make(Language::kQrsl2, std::string(mode.substr(1)));
  }
  throw std::runtime_error("unknown mode " + Quoted(AsText(parameters)));
}

CommandHead ReadEscape(ByteReader& in) {
  const char letter = in.U8();
  if (letter == '(') return ReadExtended(in);
  if (letter == 'i') return ReadRasterImage(in);
  if (letter == '.') return ReadRasterGraphics(in);
  const std::string name = letter == 0x06   ? "ESC ACK"
                           : letter == 0x19 ? "ESC EM"
                                            : std::string("ESC ") + letter;
  // Uses only the first length, so each row of kShortCommands needs exactly one.
  return Make(Language::kQrsl2, name, in.Take(Known(kShortCommands, name).front()));
}

CommandHead ReadQrsl2(ByteReader& in) {
  // Must be tried before the three zero bytes below, with which it also begins; otherwise it would
  // be read as "NUL" and its rest as a faulty escape.
  if (in.Match("\0\0\0\033\001@KJL 1284.4\n@KJL     \n"sv)) return Make(Language::kQrsl2, "KJL");
  if (in.Match("\0\0\0"sv)) return Make(Language::kQrsl2, "NUL");
  switch (const char first = in.U8()) {
    case kEsc:
      return ReadEscape(in);
    case '\f':
      return Make(Language::kQrsl2, "FF");
    case '\n':
      return Make(Language::kQrsl2, "LF");
    case '\r':
      return Make(Language::kQrsl2, "CR");
    case kFiller:
      while (!in.AtEnd() && in.Rest().front() == kFiller) in.Skip(1);
      // A whole stretch of filler bytes makes one command, however long it is.
      return Make(Language::kQrsl2, "DC1");
    default:
      throw std::runtime_error("stray byte " + Quoted({&first, 1}));
  }
}

// Two zero bytes, then records of a tag, a length and a value.
void CheckJobRecords(Bytes parameters) {
  // The command itself is whole, so a Truncated from inside it would wrongly say that the stream
  // ended early. It is turned into an ordinary fault of the command.
  try {
    ByteReader in(parameters);
    if (in.U16() != 0) throw std::runtime_error("\"JX\" does not open with two zero bytes");
    // Two zero bytes alone pass, and so does a record of length 0. A tag and a length of 3 with
    // two bytes after them do not.
    while (!in.AtEnd()) {
      in.Skip(1);
      in.Skip(in.U8());
    }
  } catch (const Truncated&) {
    throw std::runtime_error("a record of \"JX\" runs past the command");
  }
}

CommandHead ReadRemote(ByteReader& in) {
  if (in.Match("\033\0\0\0"sv)) return Make(Language::kRemote, "END REMOTE");
  const std::string name(in.Text(2));
  // Any two capitals are accepted as a name, and the count that follows says how much to take.
  // Only names in kRemoteCommands have their length checked.
  if (!std::ranges::all_of(name, [](char c) { return c >= 'A' && c <= 'Z'; })) {
    throw std::runtime_error("unknown remote command " + Quoted(name));
  }
  CommandHead head = Make(Language::kRemote, name, in.Take(in.U16()));
  if (name == "JX") CheckJobRecords(head.command.parameters);
  return kRemoteCommands.contains(name) ? Checked(std::move(head), kRemoteCommands.at(name)) : head;
}

// Matches each field as its letter, a colon and a big-endian value: under "D2", the bytes 'D' ':'
// 01 2C give D = 300. A wrong letter, a short value or bytes left over give nothing, so that the
// caller can try another layout. An empty layout fits empty parameters.
std::optional<std::map<char, uint32_t>> MatchFields(Bytes parameters, std::string_view layout) {
  constexpr size_t kPhotoHeader = 10;  // ends with the number of 16-bit duties that follow
  std::map<char, uint32_t> fields;
  ByteReader in(parameters);
  for (; !layout.empty(); layout.remove_prefix(2)) {
    const bool photo = layout[1] == '*';
    const size_t width = photo ? kPhotoHeader : layout[1] - '0';
    if (!in.Match(std::string{layout[0], ':'}) || in.remaining() < width) return std::nullopt;
    const Bytes value = in.Take(width);
    if (photo) {
      // The duties must fill the rest exactly: 3 of them need 6 more bytes. This returns at once,
      // so '*' has to be a layout's last field; its values are not put in `fields`.
      const size_t duties = LoadBe<uint16_t>(&value[kPhotoHeader - 2]);
      return in.remaining() == 2 * duties ? std::optional(fields) : std::nullopt;
    }
    for (const uint8_t byte : value) fields[layout[0]] = fields[layout[0]] << 8 | byte;
  }
  return in.AtEnd() ? std::optional(fields) : std::nullopt;
}

CommandHead ReadQrsl3(ByteReader& in) {
  const std::string command_class(in.Text(2).substr(1));
  const size_t count = in.U16Be();
  const std::string name(in.Text(4));
  const auto& layouts = Known(kQrsl3Commands, command_class + name);
  CommandHead head = Make(Language::kQrsl3, name, in.Take(count));
  // A layout must use up all the parameters, so the shorter one of "omkim" cannot pass for the
  // longer, although it is its beginning.
  for (const std::string_view layout : layouts) {
    if (const auto fields = MatchFields(head.command.parameters, layout)) {
      head.command.fields = *fields;
      // The '+' field states how much data follows the command. Without it the size stays 0.
      if (fields->contains('+')) head.command.data_size = fields->at('+');
      return head;
    }
  }
  throw std::runtime_error(Quoted(name) + " has the wrong fields");
}

CommandHead ReadRaster(ByteReader& in) {
  const std::string command_class(in.Text(2).substr(1));
  const size_t count = in.U32();
  const std::string name(in.Text(4));
  if (command_class != "d") {
    // Its count may claim far more than the command can hold: refused before a byte is read.
    RequireLength(name, count, Known(kRasterCommands, command_class + name));
    return Make(Language::kRaster, name, in.Take(count));
  }
  const size_t header_size = Known(kRasterDataHeaders, command_class + name);
  // Also keeps the subtraction below from wrapping around to a huge size.
  if (count < header_size) throw std::runtime_error(Quoted(name) + " is shorter than its header");
  const Bytes header = in.Take(header_size);
  const size_t data_size = count - header_size;
  // "dsnd" and "dsn2" repeat the data's length in their header as 16 bits, big-endian. A count of
  // 107 for "dsnd" is 7 bytes of header and 100 of data, so the header must say 100.
  if (name[0] == 'd' && LoadBe<uint16_t>(&header[name == "dsnd" ? 5 : 9]) != data_size) {
    throw std::runtime_error("the two lengths of " + Quoted(name) + " differ");
  }
  return Make(Language::kRaster, name, header, data_size);
}

// GS, the count of raw bytes, further numbers, the name, "{E", the raw bytes.
CommandHead ReadPage(ByteReader& in) {
  in.Skip(1);
  // A single character holds the count: '7' means seven raw bytes after "{E".
  const size_t count = in.U8() - '0';
  std::string name;
  while (!in.Match("{E")) {
    // Numbers and semicolons are passed over unread, and only before the name. Once a letter has
    // come, only lower-case letters may follow up to "{E".
    const unsigned char c = in.U8();
    if (std::islower(c)) {
      name += c;
    } else if (!name.empty() || !(std::isdigit(c) || c == ';')) {
      throw std::runtime_error("malformed page-language command");
    }
  }
  const auto& lengths = Known(kPageCommands, name);
  return Checked(Make(Language::kPage, "GS " + name, in.Take(count)), lengths);
}

// Only looks and takes nothing, so the chosen reader still finds the escape byte and the class
// letter.
bool OpensClass(Bytes next, std::string_view classes) {
  return next.size() >= 2 && next[0] == kEsc && classes.find(next[1]) != classes.npos;
}

}  // namespace

// Remote mode has a syntax of its own, but the other languages fall back to ReadQrsl2 for whatever
// they do not claim. The class letters must therefore stay apart from those that ReadEscape knows,
// or they would hide its commands.
CommandHead ReadCommandHead(ByteReader& in, Language language) {
  const Bytes next = in.Rest();
  if (language == Language::kRemote) return ReadRemote(in);
  if (language == Language::kQrsl3 && OpensClass(next, "mpod")) return ReadQrsl3(in);
  if (language == Language::kRaster && OpensClass(next, "qmujpd")) return ReadRaster(in);
  if (language == Language::kPage && !next.empty() && next[0] == kGs) return ReadPage(in);
  if (language == Language::kPage && in.Match("\033\001")) return Make(language, "END PAGE");
  return ReadQrsl2(in);
}

// Between runs the next byte opens a new run. Inside one, finished copies and the part of the
// current copy are added up: a run at byte 10 with four copies of one byte, three of them used,
// gives {10, 3}.
Runs::Place Runs::place() const {
  if (m_copies == 0) return {m_in.position(), 0};
  return {m_run_start, (m_run_copies - m_copies) * m_units.size() + m_done};
}

// Between calls, `m_done` is less than the length of a copy, and is 0 when no run is under way.
// Each pass of the loop yields at least one byte, as a run has at least one unit. Fewer bytes than
// asked for come back only with `held_only`.
size_t Runs::Expand(size_t size, std::vector<uint8_t>* out, bool held_only) {
  const size_t wanted = size;
  while (size > 0) {
    if (m_copies == 0) {
      // Stops only between runs. A run whose units are cut still fails in ReadRun, so a part of
      // long data must end with a whole run, as WholeRuns measures it.
      if (held_only && m_in.AtEnd()) break;
      m_run_start = m_in.position();
      const Run run = ReadRun(m_in, m_unit);
      m_units = run.units;
      m_copies = m_run_copies = run.copies;
    }
    const size_t length = m_units.size();
    // Finishes a copy begun earlier, or begins one that is longer than what is still wanted. Whole
    // copies are handled below, which relies on `m_done` being 0.
    if (m_done > 0 || size < length) {
      const size_t count = std::min(size, length - m_done);
      if (out) out->insert(out->end(), &m_units[m_done], &m_units[m_done] + count);
      m_done += count;
      size -= count;
      if (m_done == length) {
        m_done = 0;
        --m_copies;
      }
      continue;
    }
    const size_t copies = std::min(m_copies, size / length);
    if (out && length == 1) out->insert(out->end(), copies, m_units[0]);
    for (size_t copy = 0; out && length > 1 && copy < copies; ++copy) {
      out->insert(out->end(), m_units.begin(), m_units.end());
    }
    m_copies -= copies;
    size -= copies * length;
  }
  return wanted - size;
}

Command ReadCommand(ByteReader& in, Language language) {
  return ReadData(ReadCommandHead(in, language), in);
}

Command ReadData(CommandHead head, ByteReader& in) {
  Command& command = head.command;
  // A head must have `dots` or a `data_size`, as those from Make and MakeDots do.
  command.data = head.dots ? TakeDots(in, true, *head.dots) : in.Take(*command.data_size);
  // An empty size compares unequal to any number, so runs without a declared size come in here too
  // and get the length just measured. A declared size that differs is a fault.
  if (command.data_size != command.data.size()) {
    if (command.data_size) throw std::runtime_error("the dots differ from their declared size");
    command.data_size = command.data.size();
  }
  return command;
}

HeldRuns WholeRuns(Bytes coded, size_t size) {
  ByteReader in(coded);
  HeldRuns held{0, 0};
  // Counted from the counts alone, as this runs over every byte of long data.
  while (held.size < size && !in.AtEnd()) {
    const int count = in.Rest().front();
    // The count byte is among the remaining ones, hence the 1. Breaking here leaves the cut run
    // for the caller to read again with more data.
    if (in.remaining() < 1 + RunUnits(count)) break;
    in.Skip(1 + RunUnits(count));
    held = {in.position(), held.size + RunUnits(count) * RunCopies(count)};
  }
  // With a `size` of 10, two runs of 6 bytes reach 12 and throw.
  if (held.size > size) throw std::runtime_error("a run passes the end of its dots");
  return held;
}

// Goes on to the end of `coded`, with no size to stop at. Empty input gives an empty result, and a
// run cut at the end throws.
std::vector<uint8_t> ExpandRuns(Bytes coded, size_t unit) {
  std::vector<uint8_t> out;
  for (ByteReader in(coded); !in.AtEnd();) {
    const auto [units, copies] = ReadRun(in, unit);
    for (size_t copy = 0; copy < copies; ++copy) out.insert(out.end(), units.begin(), units.end());
  }
  return out;
}

void RequireWithinLargestPage(int64_t right, int64_t bottom, int64_t across_dpi, int64_t down_dpi) {
  // In tenths of a millimetre, an inch being 254 of them. The places and resolutions come from
  // fields of at most 32 bits, so the products fit.
  constexpr int64_t kWidest = 10970;
  constexpr int64_t kLongest = 216000;
  const auto beyond = [](int64_t pixels, int64_t dpi, int64_t limit) {
    // Multiplies both sides instead of dividing, so nothing is rounded: at 600 dpi, 25913 pixels
    // across still pass and 25914 do not. An unknown resolution or a place at or before 0 is never
    // beyond.
    return dpi > 0 && pixels > 0 && pixels * 254 > limit * dpi;
  };
  if (beyond(right, across_dpi, kWidest) || beyond(bottom, down_dpi, kLongest)) {
    throw std::runtime_error("the page is too large to draw");
  }
}

}  // namespace kvcg::tools

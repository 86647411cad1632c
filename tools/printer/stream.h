// A strict reader of the printer's command stream: every byte belongs to a command that it knows.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace kvcg::tools {

class MalformedStream : public std::runtime_error {
 public:
  MalformedStream(size_t offset, const std::string& problem)
      : std::runtime_error("byte " + std::to_string(offset) + ": " + problem), m_offset(offset) {}
  size_t offset() const { return m_offset; }

 private:
  size_t m_offset;
};

// Language 2 is in force until a mode switch, and its commands are understood in the others too.
enum class Language { kQrsl2, kRemote, kQrsl3, kRaster, kPage };

struct Command {
  size_t offset = 0;  // of its first byte in the stream as given
  Language language = Language::kQrsl2;
  // Language 2: "ESC @", "ESC ( v", "ESC i", "FF", "LF", "CR", "NUL", "DC1" (a run of them), "KJL"
  // and the switches "REMOTE1", "Q3", "QRSLR", "PAGE". Remote mode: "JX", "END REMOTE". Language 3
  // and the raster language: "mkim", "setj". Page language: "GS mw", "END PAGE".
  std::string name;
  Bytes bytes;                      // all of it, or of this part: the first also holds the header
  Bytes parameters;                 // what follows its name and count
  Bytes data;                       // the tables or pixels that it announces, still coded
  std::map<char, uint32_t> fields;  // language 3 only
  // Long data comes in parts, each a command of its own with the same header and a part of the
  // data; the parts of one command follow each other.
  size_t data_start = 0;  // where `data` begins within the command's data
  // Of all its data, where the header states it; for dots whose end only their runs tell, known
  // at the last part.
  std::optional<size_t> data_size;
  bool more = false;  // but at the last part
};

// In framed output: a mark between commands.
struct EscapeRecord {
  size_t position;  // bytes of commands before it
  int code;
};

// Reads a stream one command at a time, holding only what the next command needs, so that a
// stream of any length can be read in little memory.
class CommandReader {
 public:
  // Fills the front of its argument and returns the count, 0 at the end. May throw
  // std::runtime_error.
  using Source = std::function<size_t(MutableBytes)>;

  // Plain or framed, as Stream. `language` is for a piece from the middle of a job.
  explicit CommandReader(Source source, Language language = Language::kQrsl2);
  CommandReader(const CommandReader&) = delete;
  CommandReader& operator=(const CommandReader&) = delete;

  // A command whose data is longer than this comes in parts of at most this many bytes; coded dots
  // are cut only between runs.
  static constexpr size_t kPartBytes = size_t{1} << 20;

  // Nothing at the end. The command and the bytes it points into last until the next call.
  // Throws MalformedStream.
  const Command* Next();

  // Shows each command and escape record to the watcher as Next passes it, in the order of the
  // stream, for a reader that does not see them itself. A command in parts is shown once, at its
  // last part.
  void Watch(std::function<void(const Command&)> on_command,
             std::function<void(const EscapeRecord&)> on_escape) {
    m_on_command = std::move(on_command);
    m_on_escape = std::move(on_escape);
  }

 private:
  friend class Stream;

  // A command whose data comes in parts, and how far its data has come.
  struct Long {
    Command command;             // without data, its parameters in m_header
    std::optional<size_t> dots;  // coded dots still to come
    size_t header_size;
  };

  void Fill();
  void Unframe();
  void Forget();
  size_t Origin(size_t position) const;
  Language language() const { return m_remote ? Language::kRemote : m_language; }
  const Command* NextPart();
  void RefuseEscapes(size_t from, size_t end, size_t offset) const;
  void Follow(std::string_view name);
  void PassEscapes(std::optional<size_t> up_to);

  Source m_source;
  bool m_keep = false;  // every byte, for Stream
  bool m_input_ended = false;
  std::optional<bool> m_framed;
  std::vector<uint8_t> m_input;  // read, but not yet unframed
  size_t m_input_start = 0;      // the offset of its first byte
  std::vector<uint8_t> m_payload;
  size_t m_payload_start = 0;  // the position of its first byte in the stream without framing
  size_t m_next = 0;           // the position of the next command
  std::map<size_t, size_t> m_origins = {{0, 0}};  // where each block's bytes stood in the input
  std::vector<EscapeRecord> m_escapes;
  Language m_start_language;
  Language m_language;
  bool m_remote;
  bool m_page_abandoned = false;
  Command m_command;
  std::optional<Long> m_long;
  std::vector<uint8_t> m_header;  // of the last command in parts, as it is forgotten
  std::function<void(const Command&)> m_on_command;
  std::function<void(const EscapeRecord&)> m_on_escape;
  std::optional<size_t> m_passed;  // the position of the last command returned
};

class Stream {
 public:
  // Reads plain or framed output; the latter is known by the escape record that opens it.
  // `language` is for a piece from the middle of a job. Throws MalformedStream.
  explicit Stream(Bytes input, Language language = Language::kQrsl2);
  Stream(Stream&&) = default;
  Stream& operator=(Stream&&) = default;

  bool framed() const { return !m_escapes.empty(); }
  // The stream without its framing. The commands point into it.
  Bytes bytes() const { return m_bytes; }
  const std::vector<Command>& commands() const { return m_commands; }
  const std::vector<EscapeRecord>& escapes() const { return m_escapes; }

  // Visits commands and escape records in the order of the stream.
  void Walk(const std::function<void(const Command&)>& on_command,
            const std::function<void(const EscapeRecord&)>& on_escape) const;

  std::vector<Command> All(std::string_view name) const;
  // Throws std::out_of_range when there is none.
  const Command& First(std::string_view name) const;
  // The commands' names, separated by ", ", with escape records as "<9>".
  std::string Names() const;

 private:
  std::vector<uint8_t> m_bytes;
  std::vector<Command> m_commands;
  std::vector<EscapeRecord> m_escapes;
};

}  // namespace kvcg::tools

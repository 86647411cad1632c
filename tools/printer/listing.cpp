/*
 * Writes one line of text for each command or escape record, either by walking a stream at hand or
 * while a reader goes through one. Both ways pass the same two callbacks, so the listings have the
 * same form, and nothing is gathered from one line to the next.
 */
#include "tools/printer/listing.h"

#include <algorithm>
#include <iomanip>

namespace kvcg::tools {
namespace {

constexpr size_t kShownBytes = 24;
constexpr int kOffsetWidth = 10;
constexpr size_t kNameWidth = 9;

std::string Describe(const Command& command) {
  std::string text;
  if (command.language == Language::kQrsl3) {
    for (const auto& [letter, value] : command.fields) {
      text += std::string{' ', letter, ':'} + std::to_string(value);
    }
  } else {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const size_t size = command.parameters.size();
    for (const uint8_t byte : command.parameters.first(std::min(size, kShownBytes))) {
      text += {' ', kDigits[byte >> 4], kDigits[byte & 15]};
    }
    // With 25 parameter bytes, the first 24 are shown and then " ... (25 bytes)", so the figure
    // counts all of them, not those left out.
    if (size > kShownBytes) text += " ... (" + std::to_string(size) + " bytes)";
  }
  // Of all the data: a command in parts is listed at its last part.
  if (const size_t size = command.data_size.value_or(0); size > 0) {
    text += " and " + std::to_string(size) + " bytes of data";
  }
  return text;
}

void ListCommand(const Command& command, std::ostream& out) {
  std::string name = command.name;
  const std::string details = Describe(command);
  // Padded only when details follow, so that a bare name leaves no blanks at the line's end; a
  // longer name is kept whole.
  if (!details.empty()) name.resize(std::max(name.size(), kNameWidth), ' ');
  out << std::setw(kOffsetWidth) << command.offset << "  " << name << details << '\n';
}

void ListEscape(const EscapeRecord& escape, std::ostream& out) {
  // Blanks fill the column where a command has its offset.
  out << std::setw(kOffsetWidth) << ""
      << "  <escape record " << escape.code << ">\n";
}

}  // namespace

void List(const Stream& stream, std::ostream& out) {
  stream.Walk([&](const Command& command) { ListCommand(command, out); },
              [&](const EscapeRecord& escape) { ListEscape(escape, out); });
}

void ListAsRead(CommandReader& reader, std::ostream& out) {
  reader.Watch([&](const Command& command) { ListCommand(command, out); },
               [&](const EscapeRecord& escape) { ListEscape(escape, out); });
}

}  // namespace kvcg::tools

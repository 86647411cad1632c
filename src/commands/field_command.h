// The form of every language-3 command: ESC, a class letter, a 16-bit count, a four-letter name,
// then fields of a letter, a colon and a value. Numbers are big-endian.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace kvcg {

class FieldCommand {
 public:
  struct Field {
    char letter;
    uint8_t width;  // in bytes
    int64_t initial = 0;
  };

  // A command that does not exist: no bytes, no fields.
  FieldCommand() = default;
  FieldCommand(char command_class, std::string_view name, std::initializer_list<Field> fields);

  Bytes bytes() const { return m_bytes; }

  // A field keeps the low bytes of its value. A missing one is ignored and reads as 0.
  void Set(char letter, int64_t value);
  uint32_t Get(char letter) const;

  // Replaces the value of the last field, which may change its length, if that field is `letter`.
  void SetLast(char letter, Bytes value);

  void SetCount(uint16_t count);
  uint16_t count() const;

 private:
  struct Place {
    char letter;
    size_t offset;
    size_t width;
  };
  const Place* Find(char letter) const;

  std::vector<uint8_t> m_bytes;
  std::vector<Place> m_places;
};

}  // namespace kvcg

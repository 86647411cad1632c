/*
 * Builds a command as one run of bytes and remembers where the value of each field lies in it. Set
 * and Get look a field up by its letter and then work directly on those bytes, so the command is
 * ready to send at any time. Only SetLast changes the length, and it renews the count as well. A
 * default-constructed command has no places, so the setters leave it empty.
 */
#include "commands/field_command.h"

#include <algorithm>

#include "platform/byte_writer.h"

namespace kvcg {
namespace {

constexpr size_t kCountOffset = 2;
constexpr size_t kHeaderSize = 8;

}  // namespace

FieldCommand::FieldCommand(char command_class, std::string_view name,
                           std::initializer_list<Field> fields) {
  ByteWriter out;
  out.Text("\033").U8(command_class).U16Be(0).Text(name);
  for (const Field& field : fields) {
    out.U8(field.letter).U8(':');
    m_places.push_back({field.letter, out.size(), field.width});
    out.Fill(field.width);
  }
  m_bytes = out.Release();
  // The count covers what follows the 8-byte header (1 + 1 + 2 + 4). A single four-byte field
  // gives 2 + 4 = 6.
  SetCount(m_bytes.size() - kHeaderSize);
  for (const Field& field : fields) Set(field.letter, field.initial);
}

const FieldCommand::Place* FieldCommand::Find(char letter) const {
  const auto place = std::ranges::find(m_places, letter, &Place::letter);
  return place == m_places.end() ? nullptr : &*place;
}

void FieldCommand::Set(char letter, int64_t value) {
  const Place* place = Find(letter);
  if (!place) return;
  // Fills the field from its last byte backwards: 0x1234 becomes 12 34 in two bytes, and just 34
  // in one.
  for (size_t i = place->width; i-- > 0; value >>= 8) {
    m_bytes[place->offset + i] = static_cast<uint8_t>(value);
  }
}

uint32_t FieldCommand::Get(char letter) const {
  const Place* place = Find(letter);
  if (!place) return 0;
  uint32_t value = 0;
  for (const uint8_t byte : bytes().subspan(place->offset, place->width)) value = value << 8 | byte;
  return value;
}

void FieldCommand::SetLast(char letter, Bytes value) {
  // No field follows the last one, so resizing it leaves all other offsets valid.
  if (m_places.empty() || m_places.back().letter != letter) return;
  Place& place = m_places.back();
  m_bytes.resize(place.offset + value.size());
  place.width = value.size();
  std::ranges::copy(value, m_bytes.data() + place.offset);
  SetCount(m_bytes.size() - kHeaderSize);
}

void FieldCommand::SetCount(uint16_t count) {
  if (!m_bytes.empty()) StoreBe<uint16_t>(&m_bytes[kCountOffset], count);
}

uint16_t FieldCommand::count() const {
  return m_bytes.empty() ? 0 : LoadBe<uint16_t>(&m_bytes[kCountOffset]);
}

}  // namespace kvcg

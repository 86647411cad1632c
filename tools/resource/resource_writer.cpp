/*
 * Serializes the entries in the Windows .res layout, ordered by type and then id, each a 32-byte
 * header followed by data padded to four bytes.
 */
#include "tools/resource/resource_writer.h"

#include "platform/byte_writer.h"

namespace kvcg::tools {
namespace {

void WriteEntry(ByteWriter& out, uint16_t type, uint16_t id, Bytes data) {
  constexpr uint32_t kHeaderSize = 32;
  constexpr uint16_t kNumbered = 0xFFFF;
  out.U32(data.size()).U32(kHeaderSize).U16(kNumbered).U16(type).U16(kNumbered).U16(id);
  out.Fill(16);  // versions, memory flags, language, characteristics
  out.Append(data).PadTo(4);
}

}  // namespace

Block ResourceWriter::Finish() const {
  ByteWriter out;
  // The format opens with an empty entry.
  WriteEntry(out, 0, 0, {});
  for (const auto& [key, data] : m_entries) WriteEntry(out, key.first, key.second, data);
  return out.Release();
}

}  // namespace kvcg::tools

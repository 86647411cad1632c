/*
 * Looks up a named entry by walking fixed-size records from the start, so the first of two equal
 * names wins. A record is a name field of nine bytes followed by what ReadMicroInfo reads.
 */
#include "calibration/formats/micro_table.h"

#include "calibration/formats/block.h"

namespace kvcg::calibration {
namespace {

constexpr size_t kNameLength = 8;
constexpr size_t kEntrySize = 17;

std::string_view Significant(std::string_view name) {
  // Names count up to a NUL or eight characters, so a ninth character makes no difference.
  return name.substr(0, std::min(name.find('\0'), kNameLength));
}

}  // namespace

MicroInfo ReadMicroInfo(ByteReader& in) {
  MicroInfo micro{in.U8(), in.U8(), {}};
  for (uint8_t& value : micro.values) value = in.U8();
  return micro;
}

MicroResParser CDG_CreateMicroResParser(Bytes block) {
  ByteReader in = OpenBlock(block, "MCRO");
  const size_t count = in.U16();
  Expect(count > 0);
  return {in.Take(count, kEntrySize)};
}

MicroInfo CDG_GetMicroResData(const MicroResParser& table, std::string_view name) {
  for (ByteReader in(table.entries); !in.AtEnd();) {
    const std::string_view stored = in.Text(kNameLength + 1);
    // Read before the names are compared, since this also moves the reader on to the next record.
    const MicroInfo micro = ReadMicroInfo(in);
    if (Significant(stored) == Significant(name)) return micro;
  }
  throw kErrNoMicroEntry;
}

}  // namespace kvcg::calibration

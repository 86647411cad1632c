/*
 * Reads a block of two parallel lists, where an ink's position in the first selects its three-byte
 * entry in the second. The percentages are returned as stored, or turned into levels through the
 * inverse of a double gamma.
 */
#include "calibration/formats/duty_table.h"

#include "calibration/formats/block.h"

namespace kvcg::calibration {
namespace {

constexpr size_t kEntrySize = 3;

}  // namespace

DutyResParser CDG_CreateDutyResParser(Bytes block) {
  ByteReader in = OpenBlock(block, "IDLI");
  const size_t count = in.U8();
  Expect(count > 0);
  return {in.Take(count), in.Take(count, kEntrySize)};
}

DutyLimitInfo CDG_GetDutyLimitInfo(const DutyResParser& table, uint8_t ink) {
  const auto position = PositionOf(ink, table.inks);
  if (!position) throw kErrNoDutyEntry;
  // The ink at position 2 has its entry at bytes 6 to 8.
  ByteReader in = ByteReader(table.percentages).At(*position * kEntrySize);
  return {in.U8(), in.U8(), in.U8()};
}

DutyLimitInfo CDG_GetDutyLimitInfoDG(const DutyResParser& table, uint8_t ink, DoubleGamma gamma) {
  const DutyLimitInfo percent = CDG_GetDutyLimitInfo(table, ink);
  const DblGammaInterpolation inverse = CDGCreateDblGammaInterpolation(gamma);
  const auto level = [&](int percentage, int unit = 1) {
    return Saturate<uint16_t>(CDGInvDblGamma(inverse, percentage * kTopLevel / 100.0) * unit);
  };
  // Start and knee come out in whole levels, but the limit in steps of 1/kLevelUnit, so the three
  // fields do not share a unit.
  return {level(percent.start), level(percent.knee), level(percent.limit, kLevelUnit)};
}

}  // namespace kvcg::calibration

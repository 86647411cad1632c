/*
 * Works out how many rasters each zone of head-ratio rows fills. PlanRasters compares the pitch of
 * a row with that of a table raster, chooses between repeating and averaging rows, and has
 * ZoneRasters check each zone. The count that is accepted equals the one from FilledRasters, and
 * the loops that fill the table depend on that.
 */
#include "calibration/raster_layout.h"

#include <numeric>

#include "calibration/generators.h"

namespace kvcg::calibration {
namespace {

constexpr int kErrScale = 6030;
constexpr int kErrNoRowPitch = 6067;
constexpr int kErrUnevenZone[kZoneCount] = {6031, kErrScale, 6032};

// Averaging goes round the zone until a group of rows ends on its last row.
uint64_t FilledRasters(const RasterLayout& layout, uint32_t rows) {
  // Six rows at a step of 4 give 6 / 2 = 3 rasters, which take twelve rows, or two rounds.
  return layout.averaging ? rows / std::gcd(rows, layout.step) : uint64_t{rows} * layout.step;
}

uint32_t ZoneRasters(const RasterLayout& layout, Zone zone, uint32_t rows, double scale) {
  const uint32_t scaled = Saturate<uint32_t>(rows * scale);
  const uint64_t filled = FilledRasters(layout, rows);
  const bool even = scaled >= rows || (scaled != 0 && rows % scaled == 0);
  if (even && filled == scaled) return scaled;
  // The normal zone repeats down the page, so it may come round again before it fits.
  if (zone == kNormalZone && scaled < rows && filled == rows) return rows;
  throw kErrUnevenZone[zone];
}

}  // namespace

RasterLayout PlanRasters(int32_t mode_resolution, int32_t table_resolution, uint32_t row_pitch,
                         const ZoneSizes& rows) {
  if (mode_resolution == 0 || table_resolution == 0) throw kRCDataCodes + kBadArgument;
  if (mode_resolution < 0 || mode_resolution % table_resolution != 0) throw kErrScale;
  const int divisor = mode_resolution / table_resolution;
  if (!std::in_range<uint8_t>(divisor)) throw kErrScale;
  if (row_pitch == 0) throw kErrNoRowPitch;
  const uint32_t row_resolution = mode_resolution / row_pitch;
  if (row_resolution == 0) throw kErrScale;

  // At 720 over 360 the divisor is 2. A pitch of 8 gives 0.25 rows a raster, so each row makes 4
  // rasters; a pitch of 1 gives 2, so 2 rows are averaged.
  const double rows_per_raster = static_cast<double>(divisor) / row_pitch;
  const bool averaging = rows_per_raster > 1;
  RasterLayout layout{static_cast<uint8_t>(divisor),
                      {},
                      averaging,
                      Saturate<uint32_t>(averaging ? rows_per_raster : 1 / rows_per_raster)};
  const double scale = static_cast<double>(table_resolution) / row_resolution;
  for (const Zone zone : {kUpperZone, kLowerZone, kNormalZone}) {
    layout.rasters[zone] = ZoneRasters(layout, zone, rows[zone], scale);
  }
  return layout;
}

}  // namespace kvcg::calibration

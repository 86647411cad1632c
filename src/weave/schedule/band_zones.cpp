/*
 * Answers queries about band zones from a schedule object, rounding positions to the unit raster
 * on the way. Failures travel as thrown integer codes, and RequireBandZones turns a mode without
 * correction into one.
 */
#include "weave/schedule/band_zones.h"

namespace kvcg::weave {

uint32_t RoundToUnitRaster(uint32_t position, uint32_t unit_raster) {
  // Checked first, since rounding would turn the marker into an ordinary position.
  if (position == IRACD_NO_POSITION) return position;
  // 7 becomes 8, and 8 stays.
  if (unit_raster == 0) return position + position % 2;
  // With a unit of 4, 9 becomes 8, and 10, halfway, goes up to 12.
  return (position + unit_raster / 2) / unit_raster * unit_raster;
}

std::array<uint32_t, 2> RoundSwitchingRasters(const ScheduleObject& schedule,
                                              const SwitchingRasters& rasters,
                                              uint32_t unit_raster) {
  const auto first = static_cast<uint32_t>(rasters.first);
  const auto second = static_cast<uint32_t>(rasters.second);
  if (unit_raster == 0) return {first, schedule.MLE_BRS() ? RoundToUnitRaster(second, 0) : second};
  return {RoundToUnitRaster(first, unit_raster), RoundToUnitRaster(second, unit_raster)};
}

void RequireBandZones(const ScheduleObject& schedule) {
  if (!schedule.MLE_BRS()) throw int{IRACD_BRS_NOT_SUPPORTED};
}

void DescribeJobZones(const ScheduleObject& schedule, IRACS_BRS_INFO& zones) {
  zones.upper = schedule.MLE_BRSUpper();
  zones.auto_lower = schedule.MLE_BRSAutoLower();
  // An automatic lower zone counts as a lower zone too.
  zones.lower = schedule.MLE_BRSLower() || schedule.MLE_BRSAutoLower();
}

void DescribePageZones(ScheduleObject& schedule, uint32_t unit_raster, IRACS_BRS_INFO& zones) {
  int32_t start = 0;
  int32_t gap = 0;
  if (schedule.MLE_IsBRSCalculationMethod()) {
    start = schedule.MLE_BRSCorrectLowerPosition();
    try {
      schedule.MLE_BRSPositioningGap(gap);
    } catch (int) {
      // A negative gap is answered together with its failure.
      zones.positioning_gap = gap;
      // The lower start is not written in this case, as the assignment below is skipped.
      throw;
    }
  } else {
    start = schedule.MLE_GetHTMaskSwitchingPosition().second;
  }
  zones.lower_start = RoundToUnitRaster(start, unit_raster);
  zones.positioning_gap = gap;
}

}  // namespace kvcg::weave

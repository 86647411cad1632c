// The answers about band zones that both drivers give from their schedule object.
#pragma once

#include "weave/schedule/schedule_object.h"

namespace kvcg::weave {

// To the nearest multiple of the unit raster, or without one (0) up to an even raster.
// IRACD_NO_POSITION stays what it is.
uint32_t RoundToUnitRaster(uint32_t position, uint32_t unit_raster);

// The positions as they are answered. Without a unit raster only the second one is rounded, and
// only for a mode with banding correction.
std::array<uint32_t, 2> RoundSwitchingRasters(const ScheduleObject& schedule,
                                              const SwitchingRasters& rasters,
                                              uint32_t unit_raster);

// Throws IRACD_BRS_NOT_SUPPORTED for a mode without banding correction.
void RequireBandZones(const ScheduleObject& schedule);
// Write the three flags; and the lower start with the gap. A gap that fails is written all the
// same.
void DescribeJobZones(const ScheduleObject& schedule, IRACS_BRS_INFO& zones);
void DescribePageZones(ScheduleObject& schedule, uint32_t unit_raster, IRACS_BRS_INFO& zones);

}  // namespace kvcg::weave

// Resource-control managers: all that a generator needs to know of a print mode.
//
// For command language 2 they work it out from the resource tables. For command language 3 they
// read it from a stored table section, so that the result agrees with what the printer does.
#pragma once

#include <variant>

#include "calibration/dot_sizes.h"
#include "calibration/formats/table_sections.h"
#include "calibration/mode_resources.h"

namespace kvcg::calibration {

// The mode's inks in output order. Throws `no_ink_set_code` for an unknown ink set.
Bytes InksOf(const CDG_PRINT_MODE_INFO& mode, int no_ink_set_code);

struct ResCtlMgr {
  const MicroInfo& cb_getMicroInfo() const;
  DutyLimitInfo cb_getDutyCorrectInfo(uint8_t ink) const;

  MicroInfo micro;
  int too_many_micro_values_code;
  Owned<DotSizes> dot_sizes;
  // The resource table, or else the stored raster-calibration or IMS section.
  std::variant<ModeDutyTable, RCSection, InkSettings> source;
};

struct RCResCtlMgr : ResCtlMgr {
  size_t cb_getHeadNum() const { return ratios.heads; }
  Bytes cb_getBRSGrad() const { return table_levels; }
  Bytes cb_getHeadRatioGrad() const { return ratios.levels; }
  const ZoneSizes& cb_getHeadRatioRaster() const { return ratios.rows; }
  uint32_t cb_getRasterPerHeadRatio() const { return ratios.row_pitch; }
  Bytes cb_getHeadRatio(uint8_t ink) const;

  HeadRatios ratios;
  Bytes table_levels;
};

RCResCtlMgr CDG_CreateRCResCtlMgrQRSL2(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode);
RCResCtlMgr CDG_CreateRCResCtlMgrQRSL3(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode);
ResCtlMgr CDG_CreateIMSResCtlMgrQRSL2(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode);
ResCtlMgr CDG_CreateIMSResCtlMgrQRSL3(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode);

}  // namespace kvcg::calibration

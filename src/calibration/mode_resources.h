// The steps that find a print mode's calibration resources.
//
// Their failure codes are the same offsets in the range of whoever takes them. Each code is for a
// resource that is missing, and the one after it for a resource that is malformed.
#pragma once

#include "calibration/formats/duty_table.h"
#include "calibration/formats/engine_formats.h"
#include "calibration/formats/micro_table.h"
#include "calibration/formats/mode_tables.h"
#include "calibration/resource_manager.h"

namespace kvcg::calibration {

// The "IDLI" table of a mode, with the double gamma by which the mode's levels are bent.
struct ModeDutyTable {
  DutyResParser table;
  DoubleGamma gamma;

  DutyLimitInfo LimitOf(uint8_t ink) const { return CDG_GetDutyLimitInfoDG(table, ink, gamma); }
};

// Raster and IMS calibration each have resources of their own.
enum class Calibration { kRaster, kIMS };

class ModeResources {
 public:
  // Finds the mode in the index text and in "RCID" or "ICID".
  ModeResources(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode,
                Calibration calibration, int code_range);

  ResourceKey dot_sizes_key() const { return {m_dot_sizes_id, ResourceKind::kDotSizes}; }

  // For raster calibration only.
  ResourceKey head_ratios_key() const { return {m_ids.head_ratio_id, ResourceKind::kHeadRatios}; }
  Bytes table_levels() const { return m_ids.levels; }

  MicroInfo LoadMicroInfo() const { return MicroInfoIn(LoadMicroTable()); }
  MicroResParser LoadMicroTable() const;
  // The entry of the mode's micro name.
  MicroInfo MicroInfoIn(const MicroResParser& table) const;
  ModeDutyTable LoadDutyTable() const;

 private:
  void FindIndexRow(const CDG_PRINT_MODE_INFO& mode);
  RCIndexEntry getRCIndexInfo(const CDG_PRINT_MODE_INFO& mode) const;
  RCIndexEntry getIMSIndexInfo(const CDG_PRINT_MODE_INFO& mode) const;

  ResourceManager& m_resources;
  bool m_raster;
  int m_code_range;
  IndexText m_micro_name{};
  DoubleGamma m_gamma{};
  int32_t m_dot_sizes_id = 0;
  RCIndexEntry m_ids{};
};

}  // namespace kvcg::calibration

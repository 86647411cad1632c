// Builds dot-size data from its resource, and applies the printer's own corrections.
#pragma once

#include <optional>

#include "engine/data/job_sources.h"
#include "engine/data/sml_data_mgr.h"

namespace kvcg {

// A gradation count of 0 takes the resource's.
QRSL2SmlData DQMCreateQRSL2SmlData(const SmlResParser& resource, int gradation_count,
                                   const ClrMgr& colors, Heap& heap);

// Where an intent's correction identifiers lie, and what they mean.
struct IdCorrection {
  Bytes positions;  // a correction block
  int position_size;
  const RateResParser& rates;
};

// Nothing when the resources have none for the intent's print mode.
std::optional<IdCorrection> FindIdCorrection(const JobSources& job, int intent);

struct SmlRequest {
  int gradation_count;
  bool need_lut;
  bool use_printer_id;  // a calibration table goes before it
  bool apply_duty;      // the intent's per-ink factors
};

// Nothing when the intent has no resource of that kind.
std::optional<QRSL2SmlDataMgr> DQMCreateQRSL2SmlDataMgr(const JobSources& job, int intent, int kind,
                                                        const SmlRequest& request);

// Whether the duty blocks of both intents hold per-ink factors.
bool DQM8CheckQRSL2SmlMDFParam(const ColorCvtParam& param, const ClrMgr& colors);

// The level of the corrected table that prints as many dots as `upper_value` did before.
uint32_t DQMCalibPatternDitherUpperValue(const QRSL2SmlDataMgr& manager, uint32_t upper_value,
                                         int output_index, int ink_code);

// The ink's table with every correction now in force.
SmlTable CorrectedSmlTable(const QRSL2SmlDataMgr& manager, int output_index);

}  // namespace kvcg

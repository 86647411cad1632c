// Builds the halftone data set.
#pragma once

#include "engine/data/color_cvt_mode.h"
#include "engine/data/job_sources.h"
#include "engine/data/qrsl2_data.h"

namespace kvcg {

// The forms in which conversion and halftoning want their data.
struct DataNeeds {
  ColorCvtMode mode;
  LutType lut_type;
  int grid_count;
  int gradation_count;
  bool dither;
  DthLayout dither_layout;
  bool ubec;
  bool ubec_calibrated;
};

QRSL2Data DQMCreateQRSL2Data(const JobSources& job, const DataNeeds& needs);

// Its steps that the printer's tables and the RH data also take.

// Whether duty is given per ink. If not, the option must hold a duty-factor record: `no_record` and
// `bad_factor` are recorded and thrown otherwise.
bool HasPerInkDuty(const JobSources& job, int no_record, int bad_factor);
void BuildLuts(QRSL2Data& data, const JobSources& job, LutType type, int grid_count);
void BuildDithers(QRSL2Data& data, const JobSources& job, const DthLayout& layout);

}  // namespace kvcg

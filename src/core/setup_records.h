// The set-up records that a job hands to its parts, filled from its print mode.
#pragma once

#include "band/halftone_setup.h"
#include "band/irac.h"
#include "core/job_parts.h"
#include "core/record_upgrade.h"

namespace kvcg {

// All but the head byte.
tagIRACINITSTRUCT WeaveSetup(const JobParts& parts);

// All but the table. It needs the weave output.
tagBRSINITSTRUCT BandingSetup(const JobParts& parts);

_CDG_PRINT_MODE_INFO CalibrationMode(const CPrtMode& mode, int halftone_type, int color_correction);

// All but the calibration data. The record points to `page`.
tagHTINITSTRUCT HalftoneSetup(const JobParts& parts, const SourceLayout& source,
                              const HTSTRUCT3& page);

}  // namespace kvcg

// Runs the external calibration tool, and remembers which printer it was run for.
#pragma once

#include <string>

#include "kvcg/core.h"

namespace kvcg {

// Later jobs look here for their calibration files. Both are empty until a request is made.
struct CalibratedPrinter {
  std::string PrinterName;
  std::string DirectoryPath;
};
CalibratedPrinter& LastCalibrationRequest();

ERR_CODE ConvertISVTool_Error(int status);

}  // namespace kvcg

// The inks of each output ink set, in the order of the generator's tables.
#pragma once

#include "platform/bytes.h"

namespace kvcg::calibration {

// Empty for an ink set that does not exist.
Bytes CDGGetDitherColorOrder(uint32_t output_type);

}  // namespace kvcg::calibration

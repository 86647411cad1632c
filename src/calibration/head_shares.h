// How the dots of a row fall to the groups of print heads.
#pragma once

#include "calibration/formats/head_ratios.h"

namespace kvcg::calibration {

// The percentage of a row's dots that exactly the heads in `mask` lay together. The heads work in
// equal parts for as long as their ratios last, so the shares of all masks add up to 100.
int GroupShare(const HeadPercentages& percent, size_t heads, uint8_t mask);

}  // namespace kvcg::calibration

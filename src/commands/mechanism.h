// The mechanism settings and drying times that a prologue sends: the print mode's tables, adjusted
// by the caller's media options. Each family of printers has rules of its own.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "printmode/media_options.h"
#include "printmode/print_info.h"

namespace kvcg {

// The rows of one of the print mode's tables that are in use.
template <class Row, size_t kSize>
std::span<const Row> UsedRows(const std::array<Row, kSize>& table) {
  return {table.begin(), std::ranges::find(table, kUnset, &Row::id)};
}

// Only the settings that a media option stands for, each within the limits of its row. `cut` may be
// null.
std::vector<IdValue> MechanismSequence(const tagPRTINFOSTRUCT& mode, const CMediaOpt& media,
                                       const tagCUTCMD* cut);

// For the later revisions of language 2: other settings too, and fixed limits.
std::vector<IdValue> RevisedMechanismSequence(const tagPRTINFOSTRUCT& mode, const CMediaOpt& media,
                                              const tagCUTCMD* cut, int platen_gap_modes);

// Which of the drying times that a media option can lengthen are sent.
enum class DryTimeRule { kWhenGiven, kByPrinterSetting, kAlways };

std::vector<IdValue> DryTimes(const tagPRTINFOSTRUCT& mode, const CMediaOpt& media,
                              DryTimeRule rule);

}  // namespace kvcg

// A duty block holds either a factor per ink, which scales dot weights, or a record with one
// factor, which scales the LUT.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/data/color_cvt_param.h"

namespace kvcg {

inline constexpr std::string_view kDutyFactorText = "DUTY_FACTOR_MODE";
// The word behind the text; those behind it are -1.
inline constexpr size_t kDutyFactorWord = kDutyFactorText.size() / sizeof(int32_t);

constexpr bool IsValidDutyFactor(int32_t factor) { return factor >= 128 && factor <= 8192; }

inline DutyBlock DutyFactorRecord(int32_t factor) {
  DutyBlock record;
  record.fill(-1);
  std::memcpy(record.data(), kDutyFactorText.data(), kDutyFactorText.size());
  record[kDutyFactorWord] = factor;
  return record;
}

enum class DutyFactorCheck { kValid = 0, kNoRecord = 1, kBadFactor = 2 };

inline DutyFactorCheck DQMCheckDutyFactorParam(const DutyBlock& duty) {
  const int32_t factor = duty[kDutyFactorWord];
  if (duty != DutyFactorRecord(factor)) return DutyFactorCheck::kNoRecord;
  return IsValidDutyFactor(factor) ? DutyFactorCheck::kValid : DutyFactorCheck::kBadFactor;
}

// LUT slices and colour records take the same record.
inline constexpr auto& DQMCheckQRSL2LutSlcDutyFactorParam = DQMCheckDutyFactorParam;
inline constexpr auto& DQMCheckQRSL2LutColorDataDutyFactorParam = DQMCheckDutyFactorParam;

inline DutyBlock DutyOf(const DQM_OPTION_INFO& option) { return std::to_array(option.multi_duty); }

}  // namespace kvcg

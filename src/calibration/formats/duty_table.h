// The "IDLI" resource: each ink's duty limit, in percent of the full level.
#pragma once

#include "calibration/curves/double_gamma.h"
#include "calibration/curves/duty_limit.h"
#include "platform/bytes.h"

namespace kvcg::calibration {

struct DutyResParser {
  Bytes inks;
  Bytes percentages;  // start, knee and limit for each ink
};

constexpr int kErrNoDutyEntry = 1510;

DutyResParser CDG_CreateDutyResParser(Bytes block);

// The stored percentages. Throws kErrNoDutyEntry.
DutyLimitInfo CDG_GetDutyLimitInfo(const DutyResParser& table, uint8_t ink);

// The same as levels of dot-size tables that are bent by `gamma`. Also throws kErrNoInverseGamma.
DutyLimitInfo CDG_GetDutyLimitInfoDG(const DutyResParser& table, uint8_t ink, DoubleGamma gamma);

}  // namespace kvcg::calibration

// The two sections of the printer-side table block with which a printer of command language 3
// calibrates itself. A resource may hold a section's body: all but its id and size.
#pragma once

#include <array>

#include "calibration/curves/duty_limit.h"
#include "calibration/formats/head_ratios.h"
#include "calibration/formats/micro_table.h"

namespace kvcg::calibration {

constexpr uint32_t kRCSectionId = 0x60001;
constexpr uint32_t kIMSSectionId = 0x70001;

// All of the IMS section, and part of the raster-calibration one.
struct InkSettings {
  Bytes inks;
  MicroInfo micro;
  std::array<DutyLimitInfo, kMaxOutputInks> duty;  // in the order of `inks`
};

struct RCSection {
  InkSettings settings;
  HeadRatios ratios;
  Bytes levels;
};

// Throws the codes of CDG_GetRCHeadResTableID.
Vector<uint8_t> WriteRCSection(Heap& heap, const RCSection& section);
Vector<uint8_t> WriteIMSSection(Heap& heap, const InkSettings& settings);

// The queries throw for an ink that the section lacks.
RCSection CDG_RCCreateSlutParser(Bytes body);
DutyLimitInfo CDG_GetRCSlutDutyData(const RCSection& section, uint8_t ink);
Bytes CDG_GetRCSlutHeadRatio(const RCSection& section, uint8_t ink);

InkSettings CDG_IMSCreateSlutParser(Bytes body);
DutyLimitInfo CDG_GetIMSSlutDutyData(const InkSettings& section, uint8_t ink);

}  // namespace kvcg::calibration

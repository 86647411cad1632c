// The keys of the print mode's printer settings, by what the generators do with them.
#pragma once

#include <cstdint>

namespace kvcg::setting {

// The unit of the paper thickness: one byte of tenths of a millimetre, or two of hundredths.
inline constexpr uint16_t kThicknessForm = 28000;
inline constexpr uint16_t kInTenths = 1;
inline constexpr uint16_t kInHundredths = 2;

// From here on, one key for each "JX" record; the printer takes those whose key is set.
inline constexpr uint16_t kFirstJobRecord = 28001;

// When to send a mechanism setting or a drying time: kAlways, kWhenGiven, or else never.
inline constexpr uint16_t kPlatenGap = 28015;
inline constexpr uint16_t kTopMargin = 28016;
inline constexpr uint16_t kMechanism4 = 28017;
inline constexpr uint16_t kVacuum = 28018;
inline constexpr uint16_t kFeedOffset = 28019;
inline constexpr uint16_t kCutCount = 28020;
inline constexpr uint16_t kRoller = 28021;
inline constexpr uint16_t kRollTension = 28022;
inline constexpr uint16_t kPageMargin = 28023;
inline constexpr uint16_t kPassDryTime = 28027;
inline constexpr uint16_t kPageDryTime = 28028;
inline constexpr uint16_t kLargeFormatPassDryTime = 28029;
inline constexpr uint16_t kDryTime65 = 28030;
inline constexpr uint16_t kFeedSequence = 28038;
inline constexpr uint16_t kAlways = 1;
inline constexpr uint16_t kWhenGiven = 2;

// Which jobs switch duplex off at their end.
inline constexpr uint16_t kDuplexEnd = 28031;
inline constexpr uint16_t kAllDuplexJobs = 1;
inline constexpr uint16_t kLastManualJob = 2;

// Where language 2 announces the paper: kAtDocumentStart or kAtPageStart.
inline constexpr uint16_t kPaperDimension = 28034;
inline constexpr uint16_t kAtDocumentStart = 1;
inline constexpr uint16_t kAtPageStart = 2;

// Switches, which are kOn or anything else.
inline constexpr uint16_t kPaperDimensionAtPageEnd = 28035;
inline constexpr uint16_t kPageLength = 28036;
inline constexpr uint16_t kPageLengthAtAbort = 28037;
inline constexpr uint16_t kOn = 1;

}  // namespace kvcg::setting

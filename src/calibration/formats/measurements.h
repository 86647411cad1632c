// What a printer has measured of itself: the "RCHC" and "ICCR" blocks of its calibration files.
//
// Both hold curves by ink, micro base value and micro value, which say how many dots to ask for in
// order to get the density that was meant. A code that is not listed means the first that is.
#pragma once

#include "calibration/curves/interpolation.h"
#include "platform/bytes.h"

namespace kvcg::calibration {

// Levels, and their corrected values in sixteenths.
struct CurvePoints {
  size_t count = 0;
  ToneCurve x{};
  ToneCurve y{};
};

struct MeasuredCodes {
  Bytes inks;
  Bytes bases;
  Bytes micros;
};

// Raster calibration: a curve for each group of heads that lay dots together.

struct RCHeadCorrectParser {
  Bytes group_masks;  // a bit for each head of the group
  Bytes group_kinds;
  MeasuredCodes codes;
  Bytes levels;
  int slope_divisor;
  Bytes curves;
};

struct RCHeadCorrectRequest {
  size_t group;
  uint8_t ink;
  uint8_t base;
  uint8_t micro;
};

constexpr int kErrBadHeadGroup = 2201;

RCHeadCorrectParser CDG_RCCreateHeadCorrectParser(Bytes block);

// Throws kErrBadHeadGroup, and Truncated for a curve beyond the block's end.
CurvePoints CDG_RCGetHeadCorrectData(const RCHeadCorrectParser& parser,
                                     const RCHeadCorrectRequest& request);

// IMS calibration: several passes of measurements, weighted by which heads are in use.

struct IMSPreCorrectParser {
  size_t head_count;
  size_t pass_count;
  MeasuredCodes codes;
  Bytes level_counts;  // of the curves of each micro value
  Bytes head_masks;
  Bytes weights;  // a row for each head mask
  Bytes passes;
};

struct IMSPreCorrectRequest {
  uint8_t ink;
  uint8_t base;
  uint8_t micro;
  Bytes head_in_use;  // heads beyond these flags are not
};

constexpr int kErrNoWeightsForHeads = 2610;
constexpr int kErrNoMeasuredLevels = 2620;
constexpr int kErrLastLevelNotFull = 2630;
constexpr int kErrZeroWeightSum = 2640;

IMSPreCorrectParser CDG_CreateIMSPreCorrectParser(Bytes block);

// Throws the four codes above, and Truncated for a curve beyond the block's end.
CurvePoints CDG_GetIMSPreCorrectData(const IMSPreCorrectParser& parser,
                                     const IMSPreCorrectRequest& request);

}  // namespace kvcg::calibration

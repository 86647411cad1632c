// The calibration table ("CB" block) that the colour and halftone engine takes: a curve per ink.
#pragma once

#include "calibration/curves/levels.h"
#include "platform/bytes.h"
#include "platform/heap.h"

namespace kvcg::calibration {

struct CBDataFormatGenerator {
  Bytes inks;  // must outlive the writer
  Vector<uint8_t> block;
};

constexpr int kErrNoCurveForInk = -3;

// Throws Malformed unless there are 1 to 12 inks.
CBDataFormatGenerator CDGCreateCBDataFormatGenerator(Heap& heap, Bytes inks);

// Values are rounded and kept within the full scale. Throws kErrNoCurveForInk.
void CDGSetCBCorrectData(CBDataFormatGenerator& writer, uint8_t ink, const ToneCurve& curve);

// The finished block, with its header.
Vector<uint8_t> CDGGetCBFormatData(CBDataFormatGenerator&& writer);

}  // namespace kvcg::calibration

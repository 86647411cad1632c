// The band record: the ink quantities of one or two lines, on their way from conversion to
// halftoning.
#pragma once

#include <array>
#include <cstdint>

#include "platform/heap.h"
#include "resource/ink_code.h"

namespace kvcg {

using InkFlags = std::array<bool, kMaxOutputInks>;

// How two pixels become one at half width.
enum class ReductionMethod { kUnset = -1, kInkMean = 0, kDecodedMean = 1 };

struct IntermediateData {
  int ink_count;
  int stride;        // pixels per line: a multiple of 8, with at least one to spare
  int element_size;  // bytes per ink quantity
  // Ink k, line l is line 2k + l. Only the buffer of the record's element size is in use.
  Vector<uint8_t> inks;
  Vector<uint16_t> inks16;
  Vector<uint8_t> intents;  // two lines, or empty
  ReductionMethod reduction_method = ReductionMethod::kInkMean;
  int written_start = 0;
  int written_end = 0;
  bool v_expansion = false;  // line 1 is line 0
  std::array<std::array<bool, 2>, kMaxOutputInks> valid{};
  InkFlags direct_ink_off{};
  int clear_position = -1;  // LUT index of the clear ink
};

// `width` is in output pixels.
IntermediateData DQMCreateIntermediateData(int ink_count, int64_t width, int element_size,
                                           bool has_intent, const InkFlags& direct_ink_off,
                                           int clear_position, Heap& heap);

// False, and nothing changes, for a range outside the line.
bool DQMSetWritingArea(IntermediateData& band, int start, int end);

struct WrittenArea {
  int start;
  int length;
};
inline WrittenArea DQMGetWrittenArea(const IntermediateData& band) {
  return {band.written_start, band.written_end - band.written_start};
}

inline void DQMSetVExpansion(IntermediateData& band, bool same_lines) {
  band.v_expansion = same_lines;
}

// Notes which of the lines [line * ink count + ink] are there. False unless `lines` is 1 or 2.
bool DQMSetValidInput(IntermediateData& band, const void* const* input_lines, int lines);

// Null for a line that does not exist, holds no data or has the other element size.
uint8_t* DQMGetInkQuantityBuf(IntermediateData& band, int ink, int line);
uint16_t* DQMGetInkQuantityBuf16(IntermediateData& band, int ink, int line);
uint8_t* DQMGetIntentBuf(IntermediateData& band, int line);

inline int DQMGetInkNum(const IntermediateData& band) { return band.ink_count; }
inline int DQMGet1Color1LinePixelSize(const IntermediateData& band) { return band.stride; }
inline int DQMGetInkElementSize(const IntermediateData& band) { return band.element_size; }
inline int DQMGetIntermClearPos(const IntermediateData& band) { return band.clear_position; }
inline bool DQMGetInkDirectInkOffFlag(const IntermediateData& band, int ink) {
  return ink >= 0 && ink < band.ink_count && band.direct_ink_off[ink];
}

inline ReductionMethod DQMGetReductionMethod(const IntermediateData& band) {
  return band.reduction_method;
}
inline void DQMSetReductionMethod(IntermediateData& band, ReductionMethod method) {
  if (method != ReductionMethod::kUnset) band.reduction_method = method;
}

}  // namespace kvcg

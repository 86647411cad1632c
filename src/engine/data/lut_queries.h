// Single facts about a LUT block. Each is -1 when the block does not have it.
#pragma once

#include "engine/data/lut_parser.h"

namespace kvcg {

// Gives callers plain integers out of a parsed LUT block, one fact per function. Each function
// reads a field or calls a bounds-checked accessor of LutResTable, so none changes the parser or
// touches the block's entries. The colour, mono, 16-bit grey and MGZT tables have matching groups
// of functions, followed by the gamma of the block itself.
inline int DQMGetLutColorDimension(const LutResParser& lut) { return lut.color.dimension; }
inline int DQMGetLutColorUnitSize(const LutResParser& lut) { return lut.color.unit_size; }
inline int DQMGetLutColorOutputType(const LutResParser& lut) { return lut.color.output_type; }
inline int DQMGetLutColorGridNum(const LutResParser& lut) { return lut.color.grid_count; }
inline int DQMGetLutColorInkNum(const LutResParser& lut) { return lut.color.ink_count; }
// The list is unit_size long, not ink-number long, so an index past the last ink can return the
// end marker 255 before -1 is reached.
inline int DQMGetLutColorInkCode(const LutResParser& lut, int i) { return lut.color.InkCode(i); }
inline int DQMGetLutColorGridPos(const LutResParser& lut, int i) { return lut.color.GridPos(i); }
// The double gamma has its own chunk, so it can be there without a colour table.
inline int DQMGetLutColorDblGamma0(const LutResParser& lut) { return lut.color_double_gamma.at_0; }
inline int DQMGetLutColorDblGamma255(const LutResParser& lut) {
  return lut.color_double_gamma.at_255;
}

inline int DQMGetLutMonoDimension(const LutResParser& lut) { return lut.mono.dimension; }
inline int DQMGetLutMonoUnitSize(const LutResParser& lut) { return lut.mono.unit_size; }
inline int DQMGetLutMonoOutputType(const LutResParser& lut) { return lut.mono.output_type; }
inline int DQMGetLutMonoGridNum(const LutResParser& lut) { return lut.mono.grid_count; }
// 1 for a mono table with any values at all, even when its unit size is larger.
inline int DQMGetLutMonoInkNum(const LutResParser& lut) { return lut.mono.ink_count; }
inline int DQMGetLutMonoInkCode(const LutResParser& lut, int i) { return lut.mono.InkCode(i); }
inline int DQMGetLutMonoGridPos(const LutResParser& lut, int i) { return lut.mono.GridPos(i); }
inline int DQMGetLutMonoDblGamma0(const LutResParser& lut) { return lut.mono_double_gamma.at_0; }
inline int DQMGetLutMonoDblGamma255(const LutResParser& lut) {
  return lut.mono_double_gamma.at_255;
}

inline int DQMGetLut16GrayDimension(const LutResParser& lut) { return lut.gray16.dimension; }
inline int DQMGetLut16GrayUnitSize(const LutResParser& lut) { return lut.gray16.unit_size; }
inline int DQMGetLut16GrayOutputType(const LutResParser& lut) { return lut.gray16.output_type; }
inline int DQMGetLut16GrayGridNum(const LutResParser& lut) { return lut.gray16.grid_count; }
inline int DQMGetLut16GrayInkNum(const LutResParser& lut) { return lut.gray16.ink_count; }
inline int DQMGetLut16GrayInkCode(const LutResParser& lut, int i) { return lut.gray16.InkCode(i); }
inline int DQMGetLut16GrayGridPos(const LutResParser& lut, int i) { return lut.gray16.GridPos(i); }
// The grey table's own gamma. The parser checks it against DQMGetLutGamma when neither is -1.
inline int DQMGetLut16GrayGamma(const LutResParser& lut) { return lut.gray16.gamma; }
inline int DQMGetLut16GrayMaxValue(const LutResParser& lut) { return lut.gray16.max_value; }

inline int DQMGetLutMGZTDimension(const LutResParser& lut) { return lut.mgzt.dimension; }
inline int DQMGetLutMGZTUnitSize(const LutResParser& lut) { return lut.mgzt.unit_size; }
// 0 whenever the table is present, because the parser overwrites the stored type.
inline int DQMGetLutMGZTOutputType(const LutResParser& lut) { return lut.mgzt.output_type; }
inline int DQMGetLutMGZTGridNum(const LutResParser& lut) { return lut.mgzt.grid_count; }
inline int DQMGetLutMGZTInkNum(const LutResParser& lut) { return lut.mgzt.ink_count; }
inline int DQMGetLutMGZTInkCode(const LutResParser& lut, int i) { return lut.mgzt.InkCode(i); }
inline int DQMGetLutMGZTGridPos(const LutResParser& lut, int i) { return lut.mgzt.GridPos(i); }
inline int DQMGetLutMGZTGamma(const LutResParser& lut) { return lut.mgzt.gamma; }
inline int DQMGetLutMGZTMaxValue(const LutResParser& lut) { return lut.mgzt.max_value; }
// Also -1 when the block stores a duty below 1, or has a duty but no MGZT table.
inline int DQMGetLutMGZTTotalInkDuty(const LutResParser& lut) { return lut.total_ink_duty; }
// The number of index values per tone control, which the parser requires to be 4; it does not
// count the controls.
inline int DQMGetLutMGZTCtcnNum(const LutResParser& lut) { return lut.tone_index_width; }
// Toning works with modes 1 and 2 only; the parser stores other values as they are.
inline int DQMGetLutMGZTCtcnIncAndDecRate(const LutResParser& lut) { return lut.tone_rate_mode; }

inline int DQMGetLutGamma(const LutResParser& lut) { return lut.gamma; }

}  // namespace kvcg

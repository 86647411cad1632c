// The formats that belong to the colour engine, as the generator reads them: by the same parsers,
// with its own limits and failure values. A block that is refused throws kErrRefused.
#pragma once

#include "resource/index_parser.h"
#include "resource/packed_block.h"
#include "resource/resource_cache.h"
#include "resource/sml_parser.h"

namespace kvcg::calibration {

// Whoever loads the block has a code of their own for it.
constexpr int kErrRefused = 1;

// Packed resources

inline constexpr auto& CDG_DQMDeCompNew = DQMDeCompNew;
inline constexpr auto& CDG_DQMDeComp = DQMDeComp;
inline constexpr auto& CDG_DQMDecompress = DQMDecompress;

// The print-mode index, which may be longer than the engine allows

IndexResParser CDG_DQMCreateIndexResParser(Bytes text, Heap& heap);

inline constexpr auto& CDG_DQMCountMatchedMode = DQMCountMatchedMode;
inline constexpr auto& CDG_DQMSearchPrintMode = DQMSearchPrintMode;
inline constexpr auto& CDG_DQMGetIndexData = DQMGetIndexData;
inline constexpr auto& CDG_DQMGetIndexString = DQMGetIndexString;

struct PrintModeListEntry {
  int cmm_id;
  int halftone;
  int media;
  int h_resolution;
  int v_resolution;
  int doc_type;  // of colour output
  int sub_type;
  int out_bit;
};

Vector<PrintModeListEntry> CDG_DQMGetPrintModeList(const IndexResParser& index, Heap& heap);

// The dot-size block

SmlResParser CDG_DQMCreateSmlResParser(Bytes block);

inline constexpr auto& CDG_DQMGetSmlGradNum = DQMGetSmlGradNum;
inline constexpr auto& CDG_DQMGetSmlMaxValue = DQMGetSmlMaxValue;
inline constexpr auto& CDG_DQMGetSmlDotNum = DQMGetSmlDotNum;
inline constexpr auto& CDG_DQMGetSmlDotWeight = DQMGetSmlDotWeight;
inline constexpr auto& CDG_DQMGetSmlDoubleGamma0 = DQMGetSmlDoubleGamma0;
inline constexpr auto& CDG_DQMGetSmlDoubleGamma255 = DQMGetSmlDoubleGamma255;

// 0, not -1, for an ink, a dot size or a gradation that the block lacks.
int CDG_DQMGetSmlGenerateRate(const SmlResParser& sml, int ink, int dot, int gradation);

}  // namespace kvcg::calibration

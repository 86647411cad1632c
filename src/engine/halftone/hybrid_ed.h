// Hybrid error diffusion of one halftone colour: its kernel, and the error that it carries from
// line to line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/data/color_cvt_mode.h"
#include "engine/data/intermediate_data.h"
#include "engine/data/line_random.h"
#include "engine/data/sml_data.h"
#include "engine/halftone/dot_line.h"
#include "kvcg/dqm.h"
#include "platform/heap.h"

namespace kvcg {

// The error above which a dot is placed, by step of the amount: curve A where the dither would
// leave the pixel empty, curve B where it would place that dot.
using Curves = std::array<std::array<int32_t, 256>, 2>;
inline constexpr int kAmountsPerCurveStep = 64;
extern const Curves kDiffusionCurves;

// `errors` points at pixel 0 of an error line. The bytes that hold the range are written whole.
using DiffusionKernel = void (*)(const LinePass& pass, const uint8_t* inks, int32_t* errors,
                                 const Curves& curves);

// Horizontal to vertical resolution.
enum class PixelShape { kOther, k1x1, k2x1, k4x1, k1x2 };

// Null when there is none.
DiffusionKernel ChooseDiffusionKernel(int ht_type, int bit_per_color, PixelShape shape,
                                      DotCode smallest_dot);

struct BinarizeHybridED {
  // Entries on each side of an error line, for what is spread beyond its ends.
  static constexpr int kMargin = 30;

  DiffusionKernel kernel;
  int color_code;
  std::array<Vector<int32_t>, 2> errors;
  int current = 0;  // the error line of the first head pass
  int head_count = 1;
  int last_line = -1;
};

// Of both intents and both head counts.
using SourceTables = std::array<const SmlTable*, 4>;

// Nothing when no kernel suits the job or the colour.
std::optional<BinarizeHybridED> DQMCreateBinarizeHybridED(const DQM_HALFTONE_INFO& halftone,
                                                          ColorCvtMode mode, int color_code,
                                                          const SourceTables& tables,
                                                          const IntermediateData& band,
                                                          RandNum& random, Heap& heap);

// Fills the current error line with slight noise that depends on the colour and on `y` alone.
void DQMSetHybridEDErrorBuffInitialValue(BinarizeHybridED& ed, RandNum& random, int y);

// A second head pass starts from a damped copy of the first one's error; when it ends, the pass
// that remains takes its error over. Throws for more than two.
void DQMSwitchHybridEDErrorBuff(BinarizeHybridED& ed, int head_count);
// The same without the copy: the lines change places when a pass is added.
void SwitchHybridEDErrorBuff(BinarizeHybridED& ed, int head_count);

// Pixel 0 of a head pass's error line. The current line is seeded anew unless `y` follows the last
// line. Throws for a head that does not exist.
int32_t* DQMGetHybridEDErrorBuffer(BinarizeHybridED& ed, RandNum& random, int y, int head);

// Nothing happens without an ink line or a dot line.
void DQMBinarizeHybridED(const BinarizeHybridED& ed, const LinePass& pass, const uint8_t* inks,
                         int32_t* errors);

inline void DQMSetHybridEDVPostion(BinarizeHybridED& ed, int y) { ed.last_line = y; }

}  // namespace kvcg

/*
 * Prepares and carries the error diffusion state of one halftone colour; the diffusion itself is
 * left to the kernel chosen at creation. Two error lines serve up to two head passes: `current`
 * names the first pass's line, and the other is the second's. The head count is set before the
 * error lines are fetched, and the line number is recorded once a line is done, since a line that
 * does not follow the recorded one starts from fresh noise.
 */
#include "engine/halftone/hybrid_ed.h"

#include <algorithm>

#include "engine/data/error_slot.h"
#include "engine/halftone/data_shift.h"

namespace kvcg {
namespace {

using Breakpoints = std::array<int, 12>;
// Must rise strictly from 0 to 255, because MakeCurve divides by each span and moves on by at most
// one breakpoint per entry.
constexpr Breakpoints kCurveX = {0, 1, 16, 126, 127, 160, 192, 200, 224, 245, 254, 255};
constexpr Breakpoints kCurveA = {255, 0, 16, 159, 160, 203, 245, 255, 199, 214, 239, 0};
constexpr Breakpoints kCurveB = {-255, -255, -255, -255, -255, -255, -127, -95, 0, 0, 0, 0};

constexpr Curves::value_type MakeCurve(const Breakpoints& y) {
  Curves::value_type curve{};
  for (int i = 0, k = 1; i < std::ssize(curve); ++i) {
    if (i > kCurveX[k]) ++k;
    const int span = kCurveX[k] - kCurveX[k - 1];
    const int sum = (kCurveX[k] - i) * y[k - 1] + (i - kCurveX[k - 1]) * y[k];
    // Interpolates and rounds to the nearest; a negative sum takes half the span off, as division
    // truncates towards zero. Curve A at 128 gives (32 * 160 + 1 * 203 + 16) / 33 = 161, stored as
    // 161 * 64 = 10304.
    curve[i] = (sum > 0 ? sum + span / 2 : sum - span / 2) / span * kAmountsPerCurveStep;
  }
  return curve;
}

PixelShape ShapeOf(int h_resolution, int v_resolution) {
  using enum PixelShape;
  if (h_resolution <= 0 || v_resolution <= 0) return kOther;
  if (h_resolution > v_resolution) {
    const int ratio = h_resolution / v_resolution;
    return ratio == 2 ? k2x1 : ratio == 4 ? k4x1 : kOther;
  }
  const int ratio = v_resolution / h_resolution;
  return ratio == 1 ? k1x1 : ratio == 2 ? k1x2 : kOther;
}

// kNoDot for a table that uses none of the first three sizes.
DotCode SmallestDot(const SmlTable& table) {
  // Sizes form the outer loop, so one non-zero rate in any gradation is enough to settle on the
  // smaller size.
  for (int size = 0; size < std::min<int>(table.dot_count, kLargeDot); ++size) {
    for (int level = 0; level < table.gradation_count; ++level) {
      if (table.Row(level)[size] != 0) return static_cast<DotCode>(size + 1);
    }
  }
  return kNoDot;
}

}  // namespace

constexpr Curves kDiffusionCurves = {MakeCurve(kCurveA), MakeCurve(kCurveB)};

std::optional<BinarizeHybridED> DQMCreateBinarizeHybridED(const DQM_HALFTONE_INFO& halftone,
                                                          ColorCvtMode mode, int color_code,
                                                          const SourceTables& tables,
                                                          const IntermediateData& band,
                                                          RandNum& random, Heap& heap) {
  DotCode smallest = kLargeDot;
  for (const SmlTable* table : tables) {
    // A null table counts as kNoDot, the lowest code, so a single null or empty table makes the
    // creation return nothing.
    smallest = std::min(smallest, table != nullptr ? SmallestDot(*table) : kNoDot);
  }
  const DiffusionKernel kernel =
      ChooseDiffusionKernel(halftone.ht_type, halftone.bit_per_color,
                            ShapeOf(halftone.h_resolution, halftone.v_resolution), smallest);
  // The kernels diffuse 8-bit quantities only, so 16-bit inks are refused here and not at each
  // band.
  if (kernel == nullptr || smallest == kNoDot || IsMonochromePhoto(mode) ||
      DQMGetInkElementSize(band) != 1) {
    return std::nullopt;
  }

  const size_t entries = DQMGet1Color1LinePixelSize(band) + 2 * BinarizeHybridED::kMargin;
  BinarizeHybridED ed{
      kernel, color_code, {Vector<int32_t>(entries, heap), Vector<int32_t>(entries, heap)}};
  DQMSetHybridEDErrorBuffInitialValue(ed, random, 0);
  return ed;
}

void DQMSetHybridEDErrorBuffInitialValue(BinarizeHybridED& ed, RandNum& random, int y) {
  constexpr int32_t kNoise = 16;
  constexpr uint32_t kLinesPerColor = 1031;
  uint32_t word = DQMGetRandNum(random, ed.color_code * kLinesPerColor + y);
  Vector<int32_t>& line = ed.errors[ed.current];
  for (size_t i = 0; i < line.size(); ++i) {
    // One word serves 32 entries, a bit for each.
    line[i] = word >> (i % 32) & 1 ? kNoise : -kNoise;
    if (i % 32 == 31) word = NextSeed(word);
  }
}

void DQMSwitchHybridEDErrorBuff(BinarizeHybridED& ed, int head_count) {
  Require(head_count <= kMaxHeadPasses);
  if (head_count > ed.head_count) {
    const Vector<int32_t>& first = ed.errors[ed.current];
    // A positive error changes sign and shrinks to a fifth, so 50 becomes -10, while -50 is copied
    // as it is.
    std::transform(first.begin(), first.end(), ed.errors[1 - ed.current].begin(),
                   [](int32_t error) { return error > 0 ? -(error / 5) : error; });
  } else if (head_count < ed.head_count) {
    // The second pass's line becomes the current one without moving any error.
    ed.current = 1 - ed.current;
  }
  ed.head_count = head_count;
}

void SwitchHybridEDErrorBuff(BinarizeHybridED& ed, int head_count) {
  // After the swap the second pass goes on with the old error, and the first takes the other line.
  if (head_count > ed.head_count) ed.current = 1 - ed.current;
  ed.head_count = head_count;
}

int32_t* DQMGetHybridEDErrorBuffer(BinarizeHybridED& ed, RandNum& random, int y, int head) {
  Require(head >= 0 && head < kMaxHeadPasses);
  if (y != int64_t{ed.last_line} + 1) DQMSetHybridEDErrorBuffInitialValue(ed, random, y);
  return ed.errors[ed.current ^ head].data() + BinarizeHybridED::kMargin;
}

void DQMBinarizeHybridED(const BinarizeHybridED& ed, const LinePass& pass, const uint8_t* inks,
                         int32_t* errors) {
  if (inks != nullptr && !pass.dots.empty()) ed.kernel(pass, inks, errors, kDiffusionCurves);
}

}  // namespace kvcg

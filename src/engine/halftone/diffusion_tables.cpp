// The diffusion kernels by name, and the tables from which a colour's kernel is picked.
#include <span>

#include "engine/halftone/diffusion_kernel.h"
#include "engine/halftone/hybrid_ed.h"

namespace kvcg {
namespace {

using enum PixelShape;

// clang-format off
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut1Bit_1x1 = Diffuse<1, kSmallDot, kSquarePatterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x1_SML = Diffuse<2, kSmallDot, kSquarePatterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x1_ML = Diffuse<2, kMediumDot, kSquarePatterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x1_L = Diffuse<2, kLargeDot, kSquarePatterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut1Bit_2x1 = Diffuse<1, kSmallDot, k2x1Patterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_2x1_SML = Diffuse<2, kSmallDot, k2x1Patterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_2x1_ML = Diffuse<2, kMediumDot, k2x1Patterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_2x1_L = Diffuse<2, kLargeDot, k2x1Patterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut1Bit_4x1 = Diffuse<1, kSmallDot, k4x1Patterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_4x1_SML = Diffuse<2, kSmallDot, k4x1Patterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_4x1_ML = Diffuse<2, kMediumDot, k4x1Patterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_4x1_L = Diffuse<2, kLargeDot, k4x1Patterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut1Bit_1x2 = Diffuse<1, kSmallDot, k1x2Patterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x2_SML = Diffuse<2, kSmallDot, k1x2Patterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x2_ML = Diffuse<2, kMediumDot, k1x2Patterns>;
constexpr auto DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x2_L = Diffuse<2, kLargeDot, k1x2Patterns>;

// The hybrid type has patterns of its own for square pixels only.
constexpr auto DQMBinarizeHybridEDIn8BitOut1Bit_1x1 = Diffuse<1, kSmallDot, kSquareHybridPatterns>;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_1x1_SML = Diffuse<2, kSmallDot, kSquareHybridPatterns>;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_1x1_ML = Diffuse<2, kMediumDot, kSquareHybridPatterns>;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_1x1_L = Diffuse<2, kLargeDot, kSquareHybridPatterns>;
constexpr auto DQMBinarizeHybridEDIn8BitOut1Bit_2x1 = DQMBinarizeHybridEDAllEDOnlyIn8BitOut1Bit_2x1;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_2x1_SML = DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_2x1_SML;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_2x1_ML = DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_2x1_ML;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_2x1_L = DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_2x1_L;
constexpr auto DQMBinarizeHybridEDIn8BitOut1Bit_4x1 = DQMBinarizeHybridEDAllEDOnlyIn8BitOut1Bit_4x1;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_4x1_SML = DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_4x1_SML;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_4x1_ML = DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_4x1_ML;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_4x1_L = DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_4x1_L;
constexpr auto DQMBinarizeHybridEDIn8BitOut1Bit_1x2 = DQMBinarizeHybridEDAllEDOnlyIn8BitOut1Bit_1x2;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_1x2_SML = DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x2_SML;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_1x2_ML = DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x2_ML;
constexpr auto DQMBinarizeHybridEDIn8BitOut2Bit_1x2_L = DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x2_L;
// clang-format on

struct KernelRow {
  DotCode smallest_dot;
  PixelShape shape;
  DiffusionKernel kernel;
};

constexpr KernelRow HybridEDFuncTableOut1bit[] = {
    {kSmallDot, k1x1, DQMBinarizeHybridEDIn8BitOut1Bit_1x1},
    {kSmallDot, k2x1, DQMBinarizeHybridEDIn8BitOut1Bit_2x1},
    {kSmallDot, k4x1, DQMBinarizeHybridEDIn8BitOut1Bit_4x1},
    {kSmallDot, k1x2, DQMBinarizeHybridEDIn8BitOut1Bit_1x2},
};

constexpr KernelRow HybridEDFuncTableOut2bit[] = {
    {kSmallDot, k1x1, DQMBinarizeHybridEDIn8BitOut2Bit_1x1_SML},
    {kSmallDot, k2x1, DQMBinarizeHybridEDIn8BitOut2Bit_2x1_SML},
    {kSmallDot, k4x1, DQMBinarizeHybridEDIn8BitOut2Bit_4x1_SML},
    {kSmallDot, k1x2, DQMBinarizeHybridEDIn8BitOut2Bit_1x2_SML},
    {kMediumDot, k1x1, DQMBinarizeHybridEDIn8BitOut2Bit_1x1_ML},
    {kMediumDot, k2x1, DQMBinarizeHybridEDIn8BitOut2Bit_2x1_ML},
    {kMediumDot, k4x1, DQMBinarizeHybridEDIn8BitOut2Bit_4x1_ML},
    {kMediumDot, k1x2, DQMBinarizeHybridEDIn8BitOut2Bit_1x2_ML},
    {kLargeDot, k1x1, DQMBinarizeHybridEDIn8BitOut2Bit_1x1_L},
    {kLargeDot, k2x1, DQMBinarizeHybridEDIn8BitOut2Bit_2x1_L},
    {kLargeDot, k4x1, DQMBinarizeHybridEDIn8BitOut2Bit_4x1_L},
    {kLargeDot, k1x2, DQMBinarizeHybridEDIn8BitOut2Bit_1x2_L},
};

constexpr KernelRow HybridEDAllEDOnlyFuncTableOut1bit[] = {
    {kSmallDot, k1x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut1Bit_1x1},
    {kSmallDot, k2x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut1Bit_2x1},
    {kSmallDot, k4x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut1Bit_4x1},
    {kSmallDot, k1x2, DQMBinarizeHybridEDAllEDOnlyIn8BitOut1Bit_1x2},
};

constexpr KernelRow HybridEDAllEDOnlyFuncTableOut2bit[] = {
    {kSmallDot, k1x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x1_SML},
    {kSmallDot, k2x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_2x1_SML},
    {kSmallDot, k4x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_4x1_SML},
    {kSmallDot, k1x2, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x2_SML},
    {kMediumDot, k1x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x1_ML},
    {kMediumDot, k2x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_2x1_ML},
    {kMediumDot, k4x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_4x1_ML},
    {kMediumDot, k1x2, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x2_ML},
    {kLargeDot, k1x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x1_L},
    {kLargeDot, k2x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_2x1_L},
    {kLargeDot, k4x1, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_4x1_L},
    {kLargeDot, k1x2, DQMBinarizeHybridEDAllEDOnlyIn8BitOut2Bit_1x2_L},
};

std::span<const KernelRow> TableOf(int bit_per_color, bool hybrid) {
  if (bit_per_color == 1) {
    return hybrid ? HybridEDFuncTableOut1bit : HybridEDAllEDOnlyFuncTableOut1bit;
  }
  if (bit_per_color == 2) {
    return hybrid ? HybridEDFuncTableOut2bit : HybridEDAllEDOnlyFuncTableOut2bit;
  }
  return {};
}

}  // namespace

DiffusionKernel ChooseDiffusionKernel(int ht_type, int bit_per_color, PixelShape shape,
                                      DotCode smallest_dot) {
  for (const KernelRow& row : TableOf(bit_per_color, ht_type == DQM_HT_HYBRID)) {
    if (row.shape == shape && (bit_per_color == 1 || row.smallest_dot == smallest_dot)) {
      return row.kernel;
    }
  }
  return nullptr;
}

}  // namespace kvcg

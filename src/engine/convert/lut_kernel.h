// The one kernel behind every LUT worker. It converts 2 x 2 blocks:
//
//   A B   A flat block, whose pixels are close in colour, is looked up once, from its means, and is
//   C D   smoothed into the flat block before it. Any other block is looked up pixel by pixel.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "engine/convert/block_random.h"
#include "engine/convert/color_cvt_job.h"
#include "engine/convert/convert_avx2.h"
#include "engine/convert/ink_run.h"
#include "engine/convert/lut_kind.h"
#include "engine/convert/node.h"
#include "engine/convert/pattern_hold.h"
#include "engine/convert/white_print.h"
#include "platform/cpu.h"

namespace kvcg {

enum class Walk {
  kNormal,   // a block gives four output positions
  kExpand,   // identical, stretched lines: the normal walk with every block known to be flat
  kReduceH,  // half width: a block gives one position on each line, and is never smoothed
};

// What a worker may add to the plain conversion.
enum class Stage {
  kUser,        // marked pixels take their inks from the user colour table
  kWhitePrint,  // see white_print.h
  kUnderWhite,  // blank paper gets no clear ink
  kPatternD,    // see pattern_hold.h
};

template <class Lut, int kWords, Walk kWalk, Stage... kStages>
class LutKernel {
 public:
  LutKernel(const ColorCvtJob& job, int ink_count)
      : m_job(job),
        m_ink_count(ink_count),
        m_grid_positions(job.luts.by_class[0]->pre_table.data()),
        m_nodes{job.luts.by_class[0]->nodes.data(), job.luts.by_class[1]->nodes.data()},
        m_clear_position(DQMGetIntermClearPos(job.band)),
        m_decoded_means(DQMGetReductionMethod(job.band) == ReductionMethod::kDecodedMean),
        m_random(job.seed),
        m_hold(job.luts) {}

  void ConvertRun(const PixelRun& pixels, InkRun& out) {
    for (int i = 0; i < pixels.size; i += 2, m_random.NextBlock()) {
      const auto at = [&](int line, int column) {
        return Pixel{pixels.colors[line][i + column], pixels.intents[line][i + column]};
      };
      const Block block = {at(0, 0), at(0, 1), at(1, 0), at(1, 1)};
      const uint32_t offset = m_random.GridOffset(pixels.first + i);

      if (kWalk == Walk::kExpand || IsFlat(block)) {
        const Inks inks = ConvertFlat(block, offset);
        PutLine(out, 0, i, inks, inks);
        PutLine(out, 1, i, inks, inks);
      } else {
        m_previous_class = kNotFlat;
        m_hold.Release();
        ConvertPair(block.a, block.b, offset, out, 0, i);
        ConvertPair(block.c, block.d, offset, out, 1, i);
      }
    }
  }

 private:
  using Inks = Node<kWords>;

  struct Pixel {
    int lut_class() const { return IntentClass(intent); }

    Color color;
    uint8_t intent;
  };
  struct Block {
    Pixel a, b, c, d;
  };

  static constexpr int kNotFlat = -1;

  template <Stage kStage>
  static constexpr bool kHas = (... || (kStage == kStages));

  static bool Within(Color x, Color y, uint32_t limits) {
    bool within = true;
    for (int c = 0; c < Lut::kComponents; ++c) {
      within &= std::abs(Component(x, c) - Component(y, c)) <= Component(limits, c);
    }
    return within;
  }

  // Three comparisons stand for the block's six.
  static bool IsFlat(const Block& block) {
    const auto& [a, b, c, d] = block;
    if (kHas<Stage::kUser> && ((a.intent | b.intent | c.intent | d.intent) & kIntentUserColor)) {
      return false;
    }
    const int in_class_1 = a.lut_class() + b.lut_class() + c.lut_class() + d.lut_class();
    return (in_class_1 == 0 || in_class_1 == 4) && Within(a.color, d.color, kFlatLimits) &&
           Within(b.color, a.color, kFlatLimits) && Within(b.color, c.color, kFlatLimits);
  }

  // The mean of the nodes at offsets `base`, `base` + 256 / kSamples, and so on.
  template <int kSamples>
  Inks Lookup(Color color, int lut_class, uint32_t base, uint32_t rounding) const {
    std::array<Inks, kSamples> nodes;
    for (int s = 0; s < kSamples; ++s) {
      const uint32_t offset = base + s * kGridCell / kSamples;
      const uint32_t index = NodeIndex<Lut>(m_grid_positions, color, offset);
      nodes[s] = LoadNode<kWords>(m_nodes[lut_class], index);
      if constexpr (kHas<Stage::kWhitePrint>) {
        ApplyWhitePrint(m_job.white_print, Record(lut_class), color, m_ink_count, nodes[s]);
      }
    }
    return Mean(nodes, rounding);
  }

  template <int kSamples>
  Inks DitheredLookup(Color color, int lut_class, uint32_t offset) const {
    return Lookup<kSamples>(color, lut_class, offset / kSamples,
                            m_random.SamplesRounding(kSamples));
  }

  Inks ConvertFlat(const Block& block, uint32_t offset) {
    ByteSums sums(m_random.MeansRounding());
    for (const Pixel& pixel : {block.a, block.b, block.c, block.d}) sums.Add(pixel.color);
    const Color means = sums.DividedBy(4);
    const int lut_class = block.a.lut_class();

    Inks inks = DitheredLookup<Lut::kFlatSamples>(means, lut_class, offset);
    if constexpr (kWalk != Walk::kReduceH) inks = Smooth(inks, block.a);
    if constexpr (kHas<Stage::kPatternD>) {
      const Color key = kWalk == Walk::kReduceH ? means : block.a.color;
      m_hold.Apply(inks, means, key, lut_class, [&](uint32_t base) {
        return Lookup<Lut::kFlatSamples>(means, lut_class, base, 0);
      });
    }
    return Cleared(inks, {means, block.a.intent});
  }

  Inks Smooth(const Inks& inks, const Pixel& first) {
    const bool alike = first.lut_class() == m_previous_class &&
                       Within(first.color, m_previous_color, kSmoothingLimits);
    m_previous_inks =
        alike ? Mean(std::array{m_previous_inks, inks}, m_random.SmoothingRounding()) : inks;
    m_previous_color = first.color;
    m_previous_class = first.lut_class();
    return m_previous_inks;
  }

  Inks ConvertPixel(const Pixel& pixel, uint32_t offset) const {
    if (kHas<Stage::kUser> && (pixel.intent & kIntentUserColor)) {
      return LoadNode<kWords>(m_job.luts.user_colors->nodes.data(),
                              Component(pixel.color, Lut::kComponents - 1));
    }
    return Cleared(DitheredLookup<Lut::kPixelSamples>(pixel.color, pixel.lut_class(), offset),
                   pixel);
  }

  // One line of a block that is not flat.
  void ConvertPair(const Pixel& left, const Pixel& right, uint32_t offset, InkRun& out, int line,
                   int column) const {
    std::array pair = {ConvertPixel(left, offset), ConvertPixel(right, offset)};
    if constexpr (kWalk == Walk::kReduceH) {
      pair[0] = m_decoded_means ? DecodedMean(pair, left, right) : Mean(pair, 0);
    }
    PutLine(out, line, column, pair[0], pair[1]);
  }

  Inks DecodedMean(const std::array<Inks, 2>& pair, const Pixel& left, const Pixel& right) const {
    const QRSL2LutColorData& first = Record(left.lut_class());
    const QRSL2LutColorData& second = Record(right.lut_class());
    Inks mean{};
    for (int ink = 0; ink < m_ink_count; ++ink) {
      SetInk(
          mean, ink,
          DQMGetMeanInkValueDecodeEncode(NodeInk(pair[0].data(), ink), NodeInk(pair[1].data(), ink),
                                         first.decode, second.decode, first.encode));
    }
    return mean;
  }

  // Takes out the inks that are not printed. Smoothing and the hold never see this.
  Inks Cleared(Inks inks, const Pixel& pixel) const {
    if constexpr (kHas<Stage::kWhitePrint>) KeepPrintedPlanes(m_job.white_print, inks);
    if constexpr (kHas<Stage::kUnderWhite>) {
      const bool blank =
          pixel.color == 0 && !(pixel.intent & (kIntentUserColor | kIntentKeepsClearInk));
      if (blank && m_clear_position >= 0 && m_clear_position < m_ink_count) {
        SetInk(inks, m_clear_position, 0);
      }
    }
    return inks;
  }

  static void PutLine(InkRun& out, int line, int column, const Inks& left, const Inks& right) {
    if constexpr (kWalk == Walk::kReduceH) {
      out.Set(line, column / 2, left);
    } else {
      out.Set(line, column, left);
      out.Set(line, column + 1, right);
    }
  }

  const QRSL2LutColorData& Record(int lut_class) const { return *m_job.luts.by_class[lut_class]; }

  const ColorCvtJob& m_job;
  const int m_ink_count;
  const uint32_t* const m_grid_positions;
  const std::array<const uint32_t*, 2> m_nodes;
  const int m_clear_position;
  const bool m_decoded_means;

  BlockRandom m_random;
  PatternHold<Lut> m_hold;
  // The block before: its class or kNotFlat, its pixel A, and its inks after smoothing.
  int m_previous_class = kNotFlat;
  Color m_previous_color = 0;
  Inks m_previous_inks{};
};

// Ink counts with the same node size share their code.
template <class Lut, int kWords, Walk kWalk, Stage... kStages>
[[gnu::noinline, gnu::flatten]] void ConvertBand(const ColorCvtJob& job, int ink_count) {
  if constexpr (std::is_same_v<Lut, Lut3D> && kWalk != Walk::kReduceH && sizeof...(kStages) == 0) {
    if (UseAvx2() && !job.source.layout.has_intents()) return ConvertPlain3DAvx2(job, ink_count);
  }
  LutKernel<Lut, kWords, kWalk, kStages...> kernel(job, ink_count);
  ConvertRuns(job, ink_count, kernel);
}

// A ColorCvtColorFunc.
template <class Lut, int kInks, Walk kWalk, Stage... kStages>
void Convert(const ColorCvtJob& job) {
  ConvertBand<Lut, DQMGetLutUnitSizeU32(kInks), kWalk, kStages...>(job, kInks);
}

}  // namespace kvcg

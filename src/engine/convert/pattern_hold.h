// Pattern dither. In a light, even tint the noise of the dithered lookup would break up the regular
// dot pattern, so over a run of one colour two inks are sampled once and then held.
#pragma once

#include <array>
#include <cstdint>

#include "engine/convert/color_cvt_job.h"
#include "engine/convert/node.h"
#include "engine/convert/pixel_run.h"

namespace kvcg {

template <class Lut>
class PatternHold {
 public:
  explicit PatternHold(const LutSet& luts) : m_luts(luts) {}

  // Applies the hold to a flat block's inks. The next block continues it if its means equal `key`.
  // `sample` looks the means up at a given offset, without rounding.
  template <class Sampler>
  void Apply(std::span<uint32_t> inks, Color means, Color key, int lut_class, Sampler sample) {
    if (!Qualifies(inks, kHeldInks[0], lut_class) && !Qualifies(inks, kHeldInks[1], lut_class)) {
      return Release();
    }
    if (lut_class != m_class || means != m_key) {
      m_step >>= Lut::kHoldStepShift;
      m_held = {sample(m_step)[0]};
    }
    for (const int ink : kHeldInks) {
      if (Qualifies(inks, ink, lut_class)) SetInk(inks, ink, NodeInk(m_held.data(), ink));
    }
    m_key = key;
    m_class = lut_class;
  }

  void Release() { m_class = kNothingHeld; }

 private:
  // By LUT position, whichever inks the ink set has there.
  static constexpr std::array<int, 2> kHeldInks = {0, 2};
  static constexpr int kNothingHeld = -1;

  bool Qualifies(std::span<const uint32_t> inks, int ink, int lut_class) const {
    const uint32_t value = NodeInk(inks.data(), ink);
    return value != 0 && value <= m_luts.by_class[lut_class]->pattern_dither_upper[ink];
  }

  const LutSet& m_luts;
  uint32_t m_step = Lut::kHoldStep;
  Node<1> m_held{};
  Color m_key = 0;
  int m_class = kNothingHeld;
};

}  // namespace kvcg

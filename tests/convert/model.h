// A slow, plain model of the LUT conversion: one ink at a time, straight from the input bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/data/color_cvt_param.h"
#include "engine/data/lut_data.h"

namespace kvcg::test {

struct Pixel {
  std::vector<int> c;
  int intent = 0;

  // Intents 1, 5 and 0x11 give 1; 0, 2, 3 and 4 give 0.
  int lut() const { return intent % 4 == 1 ? 1 : 0; }
};
using Line = std::vector<Pixel>;

// The pointers are not owned: LUTs, user colours and white print must outlive the Model. Null, or
// -1 for cleared_ink, switches a feature off.
struct ModelSetup {
  int components;
  int inks;
  int scale;
  std::array<const QRSL2LutColorData*, 2> luts;
  const QRSL2LutUserData* user = nullptr;
  const ColorCvtWPrintParam* white = nullptr;
  bool hold = false;
  int cleared_ink = -1;
  bool decoded_mean = false;
};

// [line][ink][position], with the intents as one more ink; -1 where nothing is written.
using Planes = std::array<std::vector<std::vector<int>>, 2>;

// Carries random state and the history of flat blocks from one 2x2 block to the next, so blocks
// must be visited from left to right, and a fresh Model is needed for each band.
class Model {
 public:
  Model(const ModelSetup& setup, uint32_t seed)
      : m(setup), m_seed(seed), m_step(setup.components == 3 ? 192 : 64), m_base(Bits(25, 7) * 2) {}

  Planes Convert(const Line& top, const Line& bottom, int start, int end, int stride) {
    for (auto& line : m_out) line.assign(m.inks + 1, std::vector<int>(stride, -1));
    if (m.scale == DQM_EXPANSION_HALF) {
      // Each output column takes two input columns, so start and end are expected to be even.
      for (int x = start / 2; x < end / 2; ++x, Step()) {
        Half(x, {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]});
      }
    } else {
      // One random step for each pair of output columns, whatever the block turns out to be.
      for (int x = start * m.scale; x < end * m.scale; x += 2, Step()) {
        const int left = x / m.scale;
        // From scale 2 on, both columns show the same input pixel. At scale 1 the last pixel of an
        // odd count is doubled, which writes one position past end, so the stride must have room
        // for it.
        const int right = m.scale == 1 && x != end - 1 ? left + 1 : left;
        Full(x, {top[left], top[right], bottom[left], bottom[right]});
      }
    }
    return m_out;
  }

 private:
  using Inks = std::vector<int>;
  using Block = std::array<Pixel, 4>;

  // The shift is done before the mask: Bits(25, 7) gives the top seven bits, 0 to 127.
  int Bits(int first, int count) const { return m_seed >> first & ((1 << count) - 1); }
  void Step() { m_seed = m_seed * 69069 + 62003; }

  // Blocks alternate between a fresh even offset from 0 to 254 and the same one moved by 128, half
  // a node: 20 is followed by 148, 200 by 72. A band that starts on a flipped block uses the value
  // from the constructor.
  int Offset(bool flipped) {
    if (!flipped) m_base = Bits(25, 7) * 2;
    return flipped ? m_base ^ 0x80 : m_base;
  }

  Inks Unpack(const Vector<uint32_t>& table, size_t node) const {
    // Inks 1 and 2 of each word are swapped in place: ink 1 lies in bits 16 to 23. With six inks a
    // node takes two words, and ink 5 is in bits 16 to 23 of the second.
    constexpr int kShifts[] = {0, 16, 8, 24};
    Inks inks;
    for (int k = 0; k < m.inks; ++k) {
      inks.push_back(table.at(node * ((m.inks + 3) / 4) + k / 4) >> kShifts[k % 4] & 255);
    }
    return inks;
  }

  static int Encode(const QRSL2LutColorData& lut, int64_t amount) {
    // The cap keeps the index at 255 or below, so the entry after it, at most 256, is the last one
    // read.
    amount = std::min<int64_t>(amount, 65535);
    const int low = lut.encode[amount / 256];
    const int high = lut.encode[amount / 256 + 1];
    // Interpolates, then rounds from 32nds: entries 320 and 640 with remainder 128 give (320 + 160
    // + 16) / 32 = 15.
    return (low + amount % 256 * (high - low) / 256 + 16) / 32;
  }

  void WhiteStage(const Pixel& pixel, Inks& inks) const {
    const ColorCvtWPrintParam& w = *m.white;
    const QRSL2LutColorData& lut = *m.luts[pixel.lut()];
    std::vector<int64_t> v;
    for (const int ink : inks) v.push_back(lut.decode[ink]);
    if (w.info_flags & 1) {
      int64_t sum = 0;
      // White fills what the other inks leave of white_total. Each contribution is capped on its
      // own before it is summed.
      for (int k = 0; k < m.inks; ++k) {
        if (k != w.white_pos) sum += std::min<int64_t>(v[k] * w.white_weight[k], w.white_cap[k]);
      }
      const int64_t scaled = std::max<int64_t>(w.white_total - sum, w.white_min) * w.white_scale;
      v[w.white_pos] =
          (std::clamp<int64_t>(scaled, w.white_clamp_low, w.white_clamp_high) + 2048) / 4096;
    }
    const int lightness = *std::max_element(pixel.c.begin(), pixel.c.end());
    // Comes after the white amount is set, so that the white curve works on the new value.
    // Lightness is the largest component.
    if (const int r = w.reduction_lightness; (w.info_flags & 2) && lightness <= r) {
      for (int k = 0; k < m.inks; ++k) {
        const auto& curve = k == w.white_pos ? w.white_curve : w.color_curve;
        // Stretches 0..r over the 256 curve entries with rounding: lightness 100 with r 200 gives
        // (25500 + 100) / 200 = 128.
        const int factor = r > 0 ? curve[(lightness * 255 + r / 2) / r] : 0;
        v[k] = (v[k] * factor + 2048) / 4096;
      }
    }
    for (int k = 0; k < m.inks; ++k) inks[k] = Encode(lut, v[k]);
  }

  // Looks the pixel up once for each offset and averages the inks. The rounding is added once to
  // the sum, so it must stay below the number of offsets: inks 10 and 11 give 10 with rounding 0
  // and 11 with 1.
  Inks Average(const Pixel& pixel, const std::vector<int>& offsets, int rounding) const {
    Inks sum(m.inks, rounding);
    for (const int offset : offsets) {
      size_t node = 0;
      for (const int value : pixel.c) {
        // Pre-table values count 256ths of a node, so the offset decides between neighbours: 300
        // with offset 20 gives node 1, with 220 node 2.
        node = node * (m.components == 3 ? 64 : 32) + (m.luts[0]->pre_table[value] + offset) / 256;
      }
      Inks inks = Unpack(m.luts[pixel.lut()]->nodes, node);
      // Runs on each lookup before averaging; since it is not linear, running it on the average
      // would give other inks.
      if (m.white != nullptr && m.white->info_flags != 0) WhiteStage(pixel, inks);
      for (int k = 0; k < m.inks; ++k) sum[k] += inks[k];
    }
    for (int& ink : sum) ink /= static_cast<int>(offsets.size());
    return sum;
  }

  // The callers keep t below 128 here and below 64 in Four, so the largest offset stays under 256,
  // one node.
  Inks Two(const Pixel& p, int t, int r) const { return Average(p, {t, t + 128}, r); }
  Inks Four(const Pixel& p, int t, int r) const {
    return Average(p, {t, t + 64, t + 128, t + 192}, r);
  }

  bool IsUser(const Pixel& pixel) const { return m.user != nullptr && (pixel.intent & 4); }

  bool IsFlat(const Block& block) const {
    const auto& [a, b, c, d] = block;
    for (const Pixel& pixel : block) {
      if (IsUser(pixel) || pixel.lut() != a.lut()) return false;
    }
    for (int i = 0; i < m.components; ++i) {
      // Compares three pairs only, top left with bottom right and top right with both left pixels.
      // The bottom pair is not compared and may differ by up to 75.
      if (abs(a.c[i] - d.c[i]) > 25 || abs(b.c[i] - a.c[i]) > 25 || abs(b.c[i] - c.c[i]) > 25) {
        return false;
      }
    }
    return true;
  }

  Inks Finish(const Pixel& pixel, Inks inks) const {
    // Four zeros are needed, so a pixel of three components is never blank.
    const bool blank = std::count(pixel.c.begin(), pixel.c.end(), 0) == 4;
    // Intents with bit 4 or 0x10 keep the ink: 0 and 0x41 are cleared, 5 and 0x11 are not.
    if (m.cleared_ink >= 0 && blank && (pixel.intent & 0x14) == 0) inks[m.cleared_ink] = 0;
    for (int k = 0; m.white != nullptr && k < m.inks; ++k) {
      const bool white = k == m.white->white_pos;
      if (m.white->output_mode == (white ? WPrintMode::kColorOnly : WPrintMode::kWhiteOnly)) {
        inks[k] = 0;
      }
    }
    return inks;
  }

  // A block that is not flat ends the history, so the next flat block is neither smoothed nor held
  // from before it. User colours skip dithering and Finish.
  Inks Single(const Pixel& pixel, int d) {
    m_previous.reset();
    m_holding = false;
    if (IsUser(pixel)) return Unpack(m.user->nodes, pixel.c.back());
    return Finish(pixel,
                  m.components == 3 ? Average(pixel, {d}, 0) : Two(pixel, d / 2, Bits(22, 1)));
  }

  void Hold(const Pixel& mean, Inks& inks) {
    const auto& upper = m.luts[mean.lut()]->pattern_dither_upper;
    const bool first = inks[0] != 0 && inks[0] <= static_cast<int>(upper[0]);
    const bool third = inks[2] != 0 && inks[2] <= static_cast<int>(upper[2]);
    // m_holding is true only after a flat block that set m_previous, so testing it first guards
    // the dereference.
    if ((first || third) &&
        !(m_holding && m_previous->c == mean.c && m_previous->lut() == mean.lut())) {
      // Each new hold shrinks the step for the rest of the band: 192, 96, 48 and so on for three
      // components, 64, 16, 4 for four.
      m_step /= m.components == 3 ? 2 : 4;
      m_held = m.components == 3 ? Two(mean, m_step, 0) : Four(mean, m_step, 0);
    }
    m_holding = first || third;
    if (first) inks[0] = m_held[0];
    if (third) inks[2] = m_held[2];
  }

  Inks Flat(const Block& block, int d, bool half) {
    const Pixel& a = block[0];
    Pixel mean = a;
    for (int i = 0; i < m.components; ++i) {
      // Two random bits replace fixed rounding: a sum of 10 gives 2 or 3. The mean keeps the
      // intent of the top left pixel.
      mean.c[i] = (a.c[i] + block[1].c[i] + block[2].c[i] + block[3].c[i] + Bits(23, 2)) / 4;
    }
    Inks inks = m.components == 3 ? Two(mean, d / 2, Bits(22, 1)) : Four(mean, d / 4, Bits(21, 2));

    bool smooth = !half && m_previous && m_previous->lut() == a.lut();
    for (int i = 0; smooth && i < m.components; ++i) {
      smooth = abs(a.c[i] - m_previous->c[i]) <= (i == 2 ? 20 : 8);
    }
    for (int k = 0; smooth && k < m.inks; ++k) inks[k] = (inks[k] + m_inks[k] + Bits(20, 1)) / 2;
    // Saved before Hold and Finish, so held or zeroed inks do not enter the next average.
    m_inks = inks;
    if (m.hold) Hold(mean, inks);
    // Must follow Hold, which compares against the previous block. Full width remembers the top
    // left pixel, half width the mean.
    m_previous = half ? mean : a;
    return Finish(mean, inks);
  }

  void Put(int line, int x, const Inks& inks, int intent) {
    for (int k = 0; k < m.inks; ++k) m_out[line][k].at(x) = inks[k];
    m_out[line][m.inks][x] = intent;
  }

  void Full(int x, const Block& block) {
    const int d = Offset(x & 2);
    // An empty result means not flat; a flat one has at least one ink. The four pixels then go
    // through Single with the same offset, and each keeps its own intent in both cases.
    const Inks flat = IsFlat(block) ? Flat(block, d, false) : Inks();
    for (int i = 0; i < 4; ++i) {
      Put(i / 2, x + i % 2, flat.empty() ? Single(block[i], d) : flat, block[i].intent);
    }
  }

  void Half(int x, const Block& block) {
    const int d = Offset(x & 1);
    const Inks flat = IsFlat(block) ? Flat(block, d, true) : Inks();
    for (int line = 0; line < 2; ++line) {
      const Pixel& left = block[2 * line];
      Put(line, x, flat.empty() ? Merged(left, block[2 * line + 1], d) : flat, left.intent);
    }
  }

  Inks Merged(const Pixel& left, const Pixel& right, int d) {
    Inks a = Single(left, d);
    const Inks b = Single(right, d);
    const QRSL2LutColorData& lut = *m.luts[left.lut()];
    for (int k = 0; k < m.inks; ++k) {
      // Each side is decoded with its own LUT, but the mean is encoded with that of the left
      // pixel, whose intent is also the one written.
      a[k] = m.decoded_mean
                 ? Encode(lut, (lut.decode[a[k]] + m.luts[right.lut()]->decode[b[k]]) / 2)
                 : (a[k] + b[k]) / 2;
    }
    return a;
  }

  const ModelSetup m;
  uint32_t m_seed;
  int m_step;
  int m_base;
  // Empty until a flat block has been seen and after each Single; m_inks means something only
  // while this is set.
  std::optional<Pixel> m_previous;
  Inks m_inks;
  Inks m_held;
  bool m_holding = false;
  Planes m_out;
};

}  // namespace kvcg::test

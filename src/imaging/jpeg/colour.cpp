/*
 * Converts the pixels of one MCU with a single template, instantiated for each sample type, colour
 * order and sampling. Every pixel is read through the range table of the setup, transformed, and
 * stored in its luma block; some pixels also supply chroma. MakeRangeTable builds the table that
 * the setup must hold before a converter runs.
 */
#include "imaging/jpeg/colour.h"

#include <type_traits>

namespace kvcg::jpeg {
namespace {

using Order = SDataPattern::Order;

template <class Sample, Order kOrder, int kAcross, int kDown>
Mcu<Sample> ConvertMcu(const ColourSetup& setup, const uint8_t* pixels, size_t pitch) {
  // Only the floating-point path uses this shift. With subsampling the added half stays in the
  // samples, so white gives a luma of about 127.5 instead of 127.
  constexpr const auto& kShift = kAcross * kDown == 1 ? kLevelShift : kRoundingLevelShift;
  Mcu<Sample> mcu;
  // Luma blocks from this count on stay unset and must not be read.
  mcu.luma_blocks = kAcross * kDown;
  const auto convert = [&](auto transform) {
    for (int y = 0; y < kDown * kBlockSide; ++y) {
      for (int x = 0; x < kAcross * kBlockSide; ++x) {
        const auto value = transform(setup.Read(pixels + y * pitch + x * setup.pixel_size, kOrder));
        // In a 2 x 2 MCU, the pixel at x = 10, y = 8 goes to luma block 1 * 2 + 1 = 3, at place 2.
        // Its chroma goes to place 4 * 8 + 5 = 37.
        Block<Sample>& luma = mcu.luma[y / kBlockSide * kAcross + x / kBlockSide];
        luma[y % kBlockSide * kBlockSide + x % kBlockSide] = static_cast<Sample>(value[kY]);
        if (x % kAcross != 0 || y % kDown != 0) continue;
        const int place = y / kDown * kBlockSide + x / kAcross;
        mcu.cb[place] = static_cast<Sample>(value[kCb]);
        mcu.cr[place] = static_cast<Sample>(value[kCr]);
      }
    }
  };
  // Fractions survive only when both the samples and the transform are floating point. Otherwise
  // even float samples hold whole numbers.
  if (std::is_floating_point_v<Sample> && setup.float_transform) {
    convert([&](Rgb colour) { return FloatTransform(colour, kShift); });
  } else {
    convert([&](Rgb colour) { return setup.WholeTransform(colour); });
  }
  return mcu;
}

}  // namespace

// The extern declarations in the header give these constants external linkage, which constexpr
// alone would not. In the names, H211 has two luma blocks down and W211 two across.
constexpr Converter<int16_t> RgbToYuv111 = ConvertMcu<int16_t, Order::kRgb, 1, 1>;
constexpr Converter<int16_t> BgrToYuv111 = ConvertMcu<int16_t, Order::kBgr, 1, 1>;
constexpr Converter<int16_t> RgbToYuvH211 = ConvertMcu<int16_t, Order::kRgb, 1, 2>;
constexpr Converter<int16_t> BrgToYuvH211 = ConvertMcu<int16_t, Order::kBgr, 1, 2>;
constexpr Converter<int16_t> RgbToYuvW211 = ConvertMcu<int16_t, Order::kRgb, 2, 1>;
constexpr Converter<int16_t> BgrToYuvW211 = ConvertMcu<int16_t, Order::kBgr, 2, 1>;
constexpr Converter<int16_t> RgbToYuv411 = ConvertMcu<int16_t, Order::kRgb, 2, 2>;
constexpr Converter<int16_t> BgrToYuv411 = ConvertMcu<int16_t, Order::kBgr, 2, 2>;

constexpr Converter<float> RgbToYuv111_Float = ConvertMcu<float, Order::kRgb, 1, 1>;
constexpr Converter<float> BgrToYuv111_Float = ConvertMcu<float, Order::kBgr, 1, 1>;
constexpr Converter<float> RgbToYuvH211_Float = ConvertMcu<float, Order::kRgb, 1, 2>;
constexpr Converter<float> BrgToYuvH211_Float = ConvertMcu<float, Order::kBgr, 1, 2>;
constexpr Converter<float> RgbToYuvW211_Float = ConvertMcu<float, Order::kRgb, 2, 1>;
constexpr Converter<float> BgrToYuvW211_Float = ConvertMcu<float, Order::kBgr, 2, 1>;
constexpr Converter<float> RgbToYuv411_Float = ConvertMcu<float, Order::kRgb, 2, 2>;
constexpr Converter<float> BgrToYuv411_Float = ConvertMcu<float, Order::kBgr, 2, 2>;

// Pulls samples towards 128 by the given number of quarters: at three quarters, 64 becomes 128 -
// 48 = 80. Four quarters leave them unchanged, and that covers every mode but the two named ones.
RangeTable MakeRangeTable(uint32_t range_mode) {
  RangeTable table;
  const auto fill = [&](int quarters, uint8_t black, uint8_t white) {
    for (int sample = 0; sample < 256; ++sample)
      table[sample] = 128 + (sample - 128) * quarters / 4;
    // The ends are set apart from the scale. At half range the formula would turn 0 into 64, but
    // the table gives 32, while sample 1 becomes 65.
    table.front() = black;
    table.back() = white;
  };
  if (range_mode == SDataPattern::kHalfRange) {
    fill(2, 0x20, 0xDF);
  } else {
    fill(range_mode == SDataPattern::kThreeQuarterRange ? 3 : 4, 0x00, 0xFF);
  }
  return table;
}

}  // namespace kvcg::jpeg

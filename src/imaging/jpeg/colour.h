// Turns the pixels of one MCU into level-shifted Y, Cb and Cr blocks.
#pragma once

#include <array>
#include <cstddef>

#include "imaging/jpeg/block.h"
#include "imaging/jpeg/data_pattern.h"

namespace kvcg::jpeg {

// Every colour sample is read through this.
using RangeTable = std::array<uint8_t, 256>;
RangeTable MakeRangeTable(uint32_t range_mode);

struct Rgb {
  int r, g, b;
};

// Indexed by Component.
template <class T>
using YCbCr = std::array<T, 3>;

// The weights of R, G and B.
inline constexpr YCbCr<std::array<float, 3>> kFloatWeights = {
    {{0.299f, 0.587f, 0.114f}, {-0.1687f, -0.3313f, 0.5f}, {0.5f, -0.4187f, -0.0813f}}};
inline constexpr YCbCr<float> kLevelShift = {-128, 0, 0};
// With the half that rounds a value which is then truncated.
inline constexpr YCbCr<float> kRoundingLevelShift = {-127.5f, 0.5f, 0.5f};

// Single-precision products, summed in this order: both decide output bytes.
inline YCbCr<float> FloatTransform(Rgb colour, const YCbCr<float>& shift) {
  YCbCr<float> out;
  for (const Component c : {kY, kCb, kCr}) {
    const auto& weight = kFloatWeights[c];
    out[c] = colour.r * weight[0] + colour.g * weight[1] + colour.b * weight[2] + shift[c];
  }
  return out;
}

inline YCbCr<int> FixedTransform(Rgb colour) {
  return {(306 * colour.r + 601 * colour.g + 117 * colour.b - 131072 + 512) >> 10,
          (-173 * colour.r - 339 * colour.g + 512 * colour.b + 512) >> 10,
          (512 * colour.r - 429 * colour.g - 83 * colour.b + 512) >> 10};
}

struct ColourSetup {
  RangeTable range{};
  size_t pixel_size = 0;
  bool float_transform = false;

  Rgb Read(const uint8_t* pixel, SDataPattern::Order order) const {
    const int red = order == SDataPattern::Order::kBgr ? 2 : 0;
    return {range[pixel[red]], range[pixel[1]], range[pixel[2 - red]]};
  }

  // The transform of the integer converters.
  YCbCr<int> WholeTransform(Rgb colour) const {
    if (!float_transform) return FixedTransform(colour);
    const YCbCr<float> value = FloatTransform(colour, kRoundingLevelShift);
    return {static_cast<int>(value[kY]), static_cast<int>(value[kCb]),
            static_cast<int>(value[kCr])};
  }
};

template <class Sample>
struct Mcu {
  int luma_blocks;
  std::array<Block<Sample>, 4> luma;  // left to right, then top to bottom
  Block<Sample> cb;
  Block<Sample> cr;
};

// `pixels` is the first colour byte of the MCU's top left pixel. Subsampled chroma comes from the
// top left pixel of each group; it is not averaged.
template <class Sample>
using Converter = Mcu<Sample> (*)(const ColourSetup& setup, const uint8_t* pixels, size_t pitch);

extern const Converter<int16_t> RgbToYuv111, BgrToYuv111;
extern const Converter<int16_t> RgbToYuvH211, BrgToYuvH211;
extern const Converter<int16_t> RgbToYuvW211, BgrToYuvW211;
extern const Converter<int16_t> RgbToYuv411, BgrToYuv411;
extern const Converter<float> RgbToYuv111_Float, BgrToYuv111_Float;
extern const Converter<float> RgbToYuvH211_Float, BrgToYuvH211_Float;
extern const Converter<float> RgbToYuvW211_Float, BgrToYuvW211_Float;
extern const Converter<float> RgbToYuv411_Float, BgrToYuv411_Float;

}  // namespace kvcg::jpeg

// Converters between pixel layouts: of one line in place, or of a block of lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/pixel_format.h"

namespace kvcg {

// Narrows `lines` x `width` pixels of 16-bit samples in host order, at any alignment, with a random
// dither that all channels of a pixel share. `dst` may be `src`.
void Nch16to8(const void* src, uint8_t* dst, size_t width, size_t lines, int channels,
              uint32_t& seed);

// Weaves one line of `planes` together, in samples of `sample_bytes` (1 or 2).
void InterleavePlanes(std::span<const uint8_t* const> planes, size_t pixels, int sample_bytes,
                      uint8_t* line);

// The converter that only narrows 16-bit samples; the others go on from there.
class CBMPFormat {
 public:
  explicit CBMPFormat(int channels) : m_nCh(channels) {}
  virtual ~CBMPFormat() = default;

  void SetFormat(bool b16BitColorMode, bool bPlanarFormat);

  // Converts an interleaved line in place. The grey converters hand each X to `x_line`, if given.
  void Convert(uint8_t* line, size_t pixels, uint8_t* x_line = nullptr);

  // Converts a line that stays as it is: one pointer, or one per channel when the format is planar.
  // `line` needs room for the source's pixels.
  void ConvertCopy(const uint8_t* const* source, uint8_t* line, size_t pixels,
                   uint8_t* x_line = nullptr);

  // Converts a block into packed rows, padded with white to `dst_width` pixels. Only the RHV2
  // converters have this form.
  virtual void Convert(const uint8_t* src, size_t width, size_t src_pitch, size_t lines,
                       uint8_t* dst, size_t dst_width);

  // What the line form does once the samples are 8 bits wide.
  virtual void Rearrange(uint8_t* line, size_t pixels, uint8_t* x_line) const;

 private:
  uint32_t m_seed = 0;
  bool m_b16BitColorMode = false;
  int m_nCh;
  bool m_bPlanarFormat = false;
};

// Moves each component to its place in `kTo`, packing the line if that is the smaller pixel and
// spreading it if it is the larger; the line then needs room for the larger. An X that `kFrom`
// lacks is 0.
template <PixelFormat kFrom, PixelFormat kTo>
class ReorderConverter final : public CBMPFormat {
 public:
  ReorderConverter() : CBMPFormat(LayoutOf(kFrom).size) {}
  void Rearrange(uint8_t* line, size_t pixels, uint8_t* x_line) const override;
};

// Packs one grey byte per pixel, 0 for black and 255 for paper, and puts one byte of paper after
// them.
template <PixelFormat kFrom>
class GrayConverter final : public CBMPFormat {
 public:
  GrayConverter() : CBMPFormat(LayoutOf(kFrom).size) {}
  void Rearrange(uint8_t* line, size_t pixels, uint8_t* x_line) const override;
};

enum class Rhv2Pixel { kRgbx, kGrayRgbx, kKx };

template <Rhv2Pixel kTo>
class Rhv2Converter final : public CBMPFormat {
 public:
  explicit Rhv2Converter(bool clear_x) : CBMPFormat(4), m_clear_x(clear_x) {}

  using CBMPFormat::Convert;
  void Convert(const uint8_t* src, size_t width, size_t src_pitch, size_t lines, uint8_t* dst,
               size_t dst_width) override;

 private:
  bool m_clear_x;
};

using CBGRtoRGB = ReorderConverter<kPixelBgr, kPixelRgb>;
using CRGBXtoXRGB = ReorderConverter<kPixelRgbx, kPixelXrgb>;
using CBGRXtoXRGB = ReorderConverter<kPixelBgrx, kPixelXrgb>;
using CRGBXtoRGB = ReorderConverter<kPixelRgbx, kPixelRgb>;
using CBGRtoRGBX = ReorderConverter<kPixelBgr, kPixelRgbx>;
using CXRGBtoRGBX = ReorderConverter<kPixelXrgb, kPixelRgbx>;
using CBGRXtoRGBX = ReorderConverter<kPixelBgrx, kPixelRgbx>;
using CRGBto8BITGRAY = GrayConverter<kPixelRgb>;
using CBGRto8BITGRAY = GrayConverter<kPixelBgr>;
using CXRGBto8BITGRAY = GrayConverter<kPixelXrgb>;
using CRGBXto8BITGRAY = GrayConverter<kPixelRgbx>;
using CBGRXto8BITGRAY = GrayConverter<kPixelBgrx>;
using CCMYKto8BITGRAY = GrayConverter<kPixelCmyk>;
using CRGBXtoRGBXforRHV2 = Rhv2Converter<Rhv2Pixel::kRgbx>;
using CRGBXtoGrayRGBXforRHV2 = Rhv2Converter<Rhv2Pixel::kGrayRgbx>;
using CRGBXtoKXforRHV2 = Rhv2Converter<Rhv2Pixel::kKx>;

}  // namespace kvcg

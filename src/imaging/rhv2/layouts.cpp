/*
 * Converts lines of pixels to and from the byte layouts that RHV2 codes. FindLineFormat picks a
 * row of kFormats, whose Prepare first reorders the bytes or changes the colours, then narrows
 * single components. Restore applies the inverse step and widens the samples again, but kYuv and
 * the bits shifted out do not come back exactly.
 */
#include "imaging/rhv2/layouts.h"

#include <algorithm>

#include "imaging/rhv2/planes.h"
#include "platform/arithmetic.h"

namespace kvcg {

// Two neighbouring pixels share an averaged u and v, stored in both, while each keeps its own luma
// and fourth byte. Bytes after the last whole pair are not written. Two pixels of (200, 100, 50)
// give y 112, u 103 and v 178.
void Rhv2YuvConv(Bytes src, MutableBytes dst) {
  for (size_t pair = 0; pair + 8 <= src.size(); pair += 8) {
    int u = 0, v = 0;
    for (const size_t at : {pair, pair + 4}) {
      const int r = src[at], g = src[at + 1], b = src[at + 2];
      u += ((b - g) >> 1) + 128;
      v += ((r - g) >> 1) + 128;
      dst[at] = (r + 2 * g + b) >> 2;
      dst[at + 3] = src[at + 3];
    }
    dst[pair + 1] = dst[pair + 5] = u >> 1;
    dst[pair + 2] = dst[pair + 6] = v >> 1;
  }
}

// That pair comes back as (200, 100, 49), since the shifts drop low bits. Chroma is read from the
// first pixel only. Sums may leave the range of a byte, hence Saturate.
void Rhv2YuvDeconv(Bytes src, MutableBytes dst) {
  for (size_t pair = 0; pair + 8 <= src.size(); pair += 8) {
    const int u = src[pair + 1] - 128, v = src[pair + 2] - 128;
    for (const size_t at : {pair, pair + 4}) {
      const int y = src[at];
      dst[at] = Saturate<uint8_t>(y - (u >> 1) + ((3 * v) >> 1));
      dst[at + 1] = Saturate<uint8_t>(y - (u >> 1) - (v >> 1));
      dst[at + 2] = Saturate<uint8_t>(y + ((3 * u) >> 1) - (v >> 1));
      dst[at + 3] = src[at + 3];
    }
  }
}

namespace rhv2 {
namespace {

using enum LineFormat::Step;
using enum PartCoding;

// In the order of Rhv2Layout. A bit plane among other components needs planes: the last part of a
// line in pixel order would hold colour samples, of which only bit 0 would be kept.
constexpr LineFormat kFormats[] = {
    {.components = 4},
    {.components = 4, .step = kLessGreen},
    {.components = 4, .step = kYuv},
    {.components = 4, .coding = kStored},
    {.components = 1},
    {.components = 1, .reduced = 1},
    {.components = 1, .coding = kStored},
    {.components = 1, .reduced = 1, .coding = kStored},
    {.components = 1, .last_is_bit = true},
    {.components = 1, .coding = kBitPlane},
    {.components = 5, .last_is_bit = true},
    {.components = 5, .reduced = 4, .last_is_bit = true},
    {.components = 5, .step = kPlanes, .coding = kStored, .last_coding = kBitPlane},
    {.components = 5, .step = kPlanes, .reduced = 4, .coding = kStored, .last_coding = kBitPlane},
    {.components = 4, .step = kPlanes},
    {.components = 3, .step = kPlanes},
};

// Adds `sign` times (128 + G) to R and to B.
void AddGreen(Bytes from, MutableBytes to, int sign) {
  std::copy(from.begin(), from.end(), to.begin());
  for (size_t at = 0; at < to.size(); at += 4) {
    // Wraps modulo 256 and leaves green alone, so +1 undoes -1: R 10 with G 20 becomes 118, and
    // 118 + 148 = 266 is 10 again.
    to[at] += sign * (128 + to[at + 1]);
    to[at + 2] += sign * (128 + to[at + 1]);
  }
}

template <class Change>
void ChangeComponent(MutableBytes bytes, size_t components, bool planar, size_t c, Change change) {
  const size_t width = bytes.size() / components;
  // With 5 components and a width of 100, component 4 lies at 400 + x in planes and at 5 * x + 4
  // in pixel order.
  for (size_t x = 0; x < width; ++x) change(bytes[planar ? c * width + x : x * components + c]);
}

}  // namespace

const LineFormat* FindLineFormat(Rhv2Layout layout) {
  const size_t index = static_cast<size_t>(layout);
  return index < std::size(kFormats) ? &kFormats[index] : nullptr;
}

void LineFormat::Prepare(Bytes pixels, MutableBytes line, unsigned sample_bits) const {
  switch (step) {
    case kCopy:
      std::copy(pixels.begin(), pixels.end(), line.begin());
      break;
    case kPlanes:
      SplitPlanes(pixels, components, line);
      break;
    case kLessGreen:
      AddGreen(pixels, line, -1);
      break;
    case kYuv:
      Rhv2YuvConv(pixels, line);
      break;
  }
  const bool planar = step == kPlanes;
  for (size_t c = 0; c < reduced; ++c) {
    // At 4 sample bits 0xB7 becomes 0x0B, which Restore turns into 0xB0.
    ChangeComponent(line, components, planar, c, [&](uint8_t& v) { v >>= 8 - sample_bits; });
  }
  if (last_is_bit) {
    ChangeComponent(line, components, planar, components - 1, [](uint8_t& v) { v &= 1; });
  }
}

void LineFormat::Restore(Bytes line, MutableBytes pixels, unsigned sample_bits) const {
  switch (step) {
    case kCopy:
      std::copy(line.begin(), line.end(), pixels.begin());
      break;
    case kPlanes:
      MergePlanes(line, components, pixels);
      break;
    case kLessGreen:
      AddGreen(line, pixels, +1);
      break;
    case kYuv:
      Rhv2YuvDeconv(line, pixels);
      break;
  }
  for (size_t c = 0; c < reduced; ++c) {
    // MergePlanes has already interleaved the pixels, hence false. The shift follows the step in
    // both directions, which works because no row of kFormats sets reduced with kLessGreen or
    // kYuv; kCopy and kPlanes only move bytes.
    ChangeComponent(pixels, components, false, c, [&](uint8_t& v) { v <<= 8 - sample_bits; });
  }
}

}  // namespace rhv2
}  // namespace kvcg

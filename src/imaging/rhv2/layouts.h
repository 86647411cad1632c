// How a row of pixels becomes an RHV2 line, which is then cut into one part for each component.
#pragma once

#include <cstdint>

#include "platform/bytes.h"

namespace kvcg {

// Objects use kGrey, kFourPlanes and kThreePlanes. A line is in pixel order unless it has planes;
// "reduced" samples keep only their top bits, and a "bit" is bit 0 of a byte.
enum class Rhv2Layout : uint32_t {
  kFour,
  kFourLessGreen,  // R - 128 - G, G, B - 128 - G, X
  kFourYuv,        // needs an even width
  kFourStored,
  kGrey,
  kGreyReduced,
  kGreyStored,
  kGreyReducedStored,
  kBit,
  kBitPlane,
  kFourAndBit,
  kFourReducedAndBit,
  kFourStoredAndBitPlane,
  kFourReducedStoredAndBitPlane,
  kFourPlanes,
  kThreePlanes,
};

// Pairs of RGBX pixels to Y0 U V X0 Y1 U V X1 and back, for as many whole pairs as `src` has.
void Rhv2YuvConv(Bytes src, MutableBytes dst);
void Rhv2YuvDeconv(Bytes src, MutableBytes dst);

namespace rhv2 {

enum class PartCoding {
  kModes,     // predicted, with prefix codes
  kStored,    // the bytes as they are
  kBitPlane,  // bit 0 of each byte, eight to a byte, the first at the top
};

struct LineFormat {
  enum class Step { kCopy, kPlanes, kLessGreen, kYuv };

  PartCoding CodingOf(size_t part) const { return part + 1 == components ? last_coding : coding; }

  // `pixels` and `line` have the same length.
  void Prepare(Bytes pixels, MutableBytes line, unsigned sample_bits) const;
  void Restore(Bytes line, MutableBytes pixels, unsigned sample_bits) const;

  size_t components;
  Step step = Step::kCopy;
  size_t reduced = 0;  // so many components, from the first, keep only their top bits
  bool last_is_bit = false;
  PartCoding coding = PartCoding::kModes;
  PartCoding last_coding = coding;
};

// Null for an unknown layout.
const LineFormat* FindLineFormat(Rhv2Layout layout);

}  // namespace rhv2
}  // namespace kvcg

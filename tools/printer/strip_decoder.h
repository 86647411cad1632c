// Turns the data of one language-3 image object back into pixels, as the printer does.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/bytes.h"
#include "tools/printer/image.h"

namespace kvcg::tools {

// The data breaks a rule of its format.
struct BadStrip : std::runtime_error {
  using runtime_error::runtime_error;
};

enum class StripCoding { kJpeg8, kJpeg12, kRhv2 };

struct Strip : Image {
  StripCoding coding = StripCoding::kRhv2;
};

// Takes the rows of an image object as they are decoded: `rows` holds the object's coded rows
// `first` to `first` + rows.height - 1, counted from its top (the "mkim" J row), with no pixels
// where they are not kept.
using DecodedRows = std::function<void(int64_t first, const Image& rows)>;

// Decodes the data of one image object as its "dsnd" commands bring it, holding only the bytes not
// yet decoded and what the coding refers back to, and hands on the rows as soon as they are
// decoded. Throws BadStrip.
class StripDecoder {
 public:
  virtual ~StripDecoder() = default;
  // The next bytes of the object's data, in order.
  virtual void Take(Bytes data) = 0;
  // The data is all there: throws where it is incomplete.
  virtual void Finish() = 0;
  virtual StripCoding coding() const = 0;
  // Known once the first rows are handed on; 0 before.
  virtual int channels() const = 0;
};

// `width` is the object's "mkim" W; columns beyond it, such as a JPEG's white extension, are
// dropped. Unless `keep_pixels`, rows come with their size and channels alone, checked but never
// built.
std::unique_ptr<StripDecoder> Rhv2Decoder(int width, bool keep_pixels, DecodedRows rows);
std::unique_ptr<StripDecoder> JpegDecoder(int width, bool keep_pixels, DecodedRows rows);

// Either of the two, as the data's first two bytes tell: FF D8 starts a JPEG stream, anything else
// (no data included) RHV2.
std::unique_ptr<StripDecoder> ImageObjectDecoder(int width, bool keep_pixels, DecodedRows rows);

// The whole-object forms collect the rows that the decoders hand on. `data` is the payloads of all
// the object's "dsnd" commands, joined, and `width` its "mkim" W. Pixel (0, 0) of the result lies
// at "mkim" X and J, and the printer shows rows Y to Y + H - 1. No data gives no rows. Unless
// `keep_pixels`, the result has its size and channels but no pixels.
Strip DecodeStrip(Bytes data, int width, bool keep_pixels = true);

// One JPEG stream.
Strip DecodeJpegStrip(Bytes data, int width);

// Any number of RHV2 objects, one below the other.
Strip DecodeRhv2Strip(Bytes data, int width, bool keep_pixels = true);

}  // namespace kvcg::tools

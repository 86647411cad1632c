// Turns the data of one language-3 image object back into pixels, as the printer does.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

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
  // The next bytes of the object's data, in order. Returns how many it took: all, unless it
  // stopped (StopAt), when it takes only those that the rows before its stop need, and the rest
  // are for a Take after a later stop.
  virtual size_t Take(Bytes data) = 0;
  // Decodes no row from coded row `end` on until told a later one: a decoder that holds rows past
  // `end` in one unit of its coding hands that unit on and then goes back to its start, so that
  // the next rows it hands on begin at or above `end`. Where bytes are held that the new stop
  // lets it decode, Take({}) decodes them.
  virtual void StopAt(int64_t end) = 0;
  // Whether it reached its stop, with more rows to come.
  virtual bool stopped() const = 0;
  // Stopped, a decoder may let go of what its data holds before the bytes it took last: a later
  // reading of the data, on its way to them, gives back the bytes from `at` on that it took
  // before, and the decoder takes again what its next rows need.
  virtual void Recall(size_t /*at*/, Bytes /*data*/) {}
  // The data is all there: throws where it is incomplete.
  virtual void Finish() = 0;
  virtual StripCoding coding() const = 0;
  // Known once the first rows are handed on; 0 before.
  virtual int channels() const = 0;
  // What it holds, about, in bytes.
  virtual size_t held() const = 0;
};

// Where a decoder needs whole units of its coding, the bytes after the last whole unit wait in
// `pending` for the next. Feeds `data` to `decode`, after what is pending, and returns how many
// bytes of it were taken: all, unless the decoder stopped, when those that it did not decode are
// not taken. `decode` decodes what it can of the bytes it is given and returns how many it took.
template <class Decode, class Stopped>
size_t TakeAfterPending(std::vector<uint8_t>& pending, Bytes data, Decode decode, Stopped stopped) {
  if (pending.empty()) {
    const size_t used = decode(data);
    if (stopped()) return used;
    pending.assign(data.begin() + used, data.end());
    return data.size();
  }
  const size_t before = pending.size();
  pending.insert(pending.end(), data.begin(), data.end());
  const size_t used = decode(Bytes(pending));
  const bool stop = stopped();
  if (stop) {
    // What was pending stays so; of `data`, only what was decoded is taken.
    pending.resize(before);
    pending.erase(pending.begin(), pending.begin() + std::min(used, before));
  } else {
    pending.erase(pending.begin(), pending.begin() + used);
  }
  // Bytes that waited long for the rest of a unit, as a header of many lines does, give their room
  // back once decoded.
  if (pending.capacity() > 2 * pending.size() + (64 << 10)) pending.shrink_to_fit();
  return stop ? std::max(used, before) - before : data.size();
}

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

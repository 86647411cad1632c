/*
 * Builds the block in one buffer that gets its full size at creation: a header, then a curve of
 * 16-bit values for each ink, in the order of the ink list. Curves can be set in any order, since
 * each finds its slot by ink. The finishing call writes the header and moves the buffer out, so it
 * has to come last.
 */
#include "calibration/formats/calibration_table.h"

#include "calibration/formats/block.h"
#include "platform/byte_order.h"

namespace kvcg::calibration {
namespace {

constexpr uint32_t kFormatTag = 400;
constexpr size_t kHeaderSize = 128;

constexpr size_t CurveOffset(size_t slot) {
  return kHeaderSize + slot * kLevels * sizeof(uint16_t);
}

}  // namespace

CBDataFormatGenerator CDGCreateCBDataFormatGenerator(Heap& heap, Bytes inks) {
  Expect(!inks.empty() && inks.size() <= kMaxOutputInks);
  return {inks, Vector<uint8_t>(CurveOffset(inks.size()), heap)};
}

void CDGSetCBCorrectData(CBDataFormatGenerator& writer, uint8_t ink, const ToneCurve& curve) {
  const auto slot = PositionOf(ink, writer.inks);
  if (!slot) throw kErrNoCurveForInk;
  uint8_t* field = &writer.block[CurveOffset(*slot)];
  for (const double value : curve) {
    CDG_Uint16ToLe(field, std::min<uint16_t>(Round<uint16_t>(value), kFullScale));
    field += sizeof(uint16_t);
  }
}

Vector<uint8_t> CDGGetCBFormatData(CBDataFormatGenerator&& writer) {
  uint8_t* field = writer.block.data();
  const auto put = [&](std::initializer_list<size_t> words) {
    for (const size_t word : words) {
      CDG_Uint32ToLe(field, static_cast<uint32_t>(word));
      field += sizeof(uint32_t);
    }
  };
  put({writer.block.size(), 0, kFormatTag, 0, kLevels, kMaxOutputInks, writer.inks.size(), 0});
  // An index entry is two words, the curve's offset and its ink. After the eight words above (32
  // bytes), twelve entries of 8 bytes end exactly at kHeaderSize, so the ink limit set at creation
  // keeps the index clear of the first curve.
  for (size_t slot = 0; slot < writer.inks.size(); ++slot) {
    put({CurveOffset(slot), writer.inks[slot]});
  }
  return std::move(writer.block);
}

}  // namespace kvcg::calibration

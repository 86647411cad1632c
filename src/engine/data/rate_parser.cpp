// An entry is an ink code and, for each column, the offset of a line or 0.
#include "engine/data/rate_parser.h"

#include "engine/data/error_slot.h"
#include "platform/arithmetic.h"
#include "platform/byte_reader.h"

namespace kvcg {
namespace {

enum : int {
  kErrRateMagic = 4651,
  kErrRateVersion = 4652,
  kErrRateForm = 4653,
  kErrRateColumn = 4654,
  kErrVerticalLine = 4655,
};

constexpr std::string_view kMagic = "\xA9\x81\x55\x27\x40\xAA\x35\x4A";
constexpr size_t kEntries = 32;
constexpr size_t kLineSize = 8;

}  // namespace

RateResParser DQMCreateRateResParser(Bytes block) try {
  ByteReader in(block);
  RequireOrRecord(in.Match(kMagic), kErrRateMagic);
  RequireOrRecord(in.U16() == 1, kErrRateVersion);
  in.Seek(16);
  // Braced initialisers are evaluated left to right, so the three reads follow the order of the
  // header fields. Reordering the struct's members would misread the block.
  const RateResParser rates{block, in.I16(), in.U8(), in.U8()};
  RequireOrRecord(in.U8() == 1, kErrRateForm);

  in.Seek(kEntries);
  // Proves that every line offset leaves room for 8 bytes, so lookups can follow it. An offset of
  // 0 passes too, since the header is longer than a line.
  for (int entry = 0; entry < rates.entry_count; ++entry) {
    in.Skip(2);
    for (int column = 0; column < rates.column_count; ++column) in.At(in.I16()).Require(kLineSize);
  }
  return rates;
} catch (const Truncated&) {
  throw kRefused;
}

// A column out of range records an error; an ink or line that the block lacks gives nothing,
// silently.
std::optional<TwoPointLine> DQMGetRateData2Point(const RateResParser& rates, int ink_code,
                                                 int dot) {
  if (dot < 0 || dot >= rates.column_count) {
    DQMSetErrorInfo(kErrRateColumn);
    return std::nullopt;
  }
  ByteReader in = ByteReader(rates.block).At(kEntries);
  for (int entry = 0; entry < rates.entry_count; ++entry) {
    const int key = in.I16();
    // Sub steps over the whole row of offsets, even for another ink, which leaves the reader at
    // the next entry.
    const int offset = in.Sub(2 * rates.column_count).At(2 * dot).I16();
    if (key != ink_code) continue;
    if (offset == 0) break;
    in.Seek(offset);
    return TwoPointLine{in.I16(), in.I16(), in.I16(), in.I16()};
  }
  return std::nullopt;
}

// The line runs through both points and on beyond them. With (0, 128), (200, 64) and id 100, y is
// 96, and 96 * 256 + 0x8000 = 57344, or 0.875.
int DQMGetCorrectValue(const RateResParser& rates, int ink_code, int dot, int id) {
  const std::optional<TwoPointLine> line = DQMGetRateData2Point(rates, ink_code, dot);
  if (!line || id < 0 || id > 255) return -1;
  // Equal x values would make the divisor below, x1 - x0, zero.
  if (line->x0 == line->x1) {
    DQMSetErrorInfo(kErrVerticalLine);
    return -1;
  }
  const int64_t after = id - line->x0;
  const int64_t before = line->x1 - id;
  return Saturate<int>((after * line->y1 + before * line->y0) * 256 / (after + before) + 0x8000);
}

}  // namespace kvcg

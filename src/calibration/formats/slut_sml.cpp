/*
 * Reads one ink's dot-size resource into tables, and answers queries for weights, rates,
 * correction ids and correction factors. The parser takes the dimensions first, since the sizes of
 * the tables follow from them, then goes to each table through an offset in the header. The
 * queries recompute a value's place from the same dimensions, so these must stay as parsed.
 */
#include "calibration/formats/slut_sml.h"

#include "calibration/formats/block.h"

namespace kvcg::calibration {
namespace {

constexpr uint32_t kVersion = 2;
constexpr size_t kValueSize = sizeof(uint16_t);
constexpr size_t kValuesPerLine = 4;

// A rate is read as 16 bits, whatever the distance from one to the next.
Bytes ReadRates(ByteReader in, const SlutSmlResParser& sml) {
  // The last rate needs its full 16 bits even where the distance is smaller or larger. Two dot
  // sizes in 3 gradations at a distance of 4 take 5 * 4 + 2 = 22 bytes. Without the test for zero,
  // count - 1 would wrap around.
  const size_t count = sml.gradations * sml.dot_count;
  return in.Take(count == 0 ? 0 : (count - 1) * sml.rate_width + kValueSize);
}

void ReadIdOffsets(ByteReader in, SlutSmlResParser& sml) {
  sml.merge_count = in.U8();
  // A stored width of 0 counts as 1.
  sml.id_offset_width = std::max<size_t>(in.U8(), 1);
  // Offsets wider than 16 bits are left unread. The empty table then makes
  // CDG_DQMGetSlutCorrectIdOffset answer nothing, although merge_count is set.
  if (sml.id_offset_width > kValueSize) return;
  sml.id_offsets = in.Take(sml.merge_count, sml.dot_count, sml.id_offset_width);
}

void ReadCoefficients(ByteReader in, SlutSmlResParser& sml) {
  sml.coefficient_lines = in.U8() != 0;
  in.Skip(1);
  sml.coefficients =
      in.Take(sml.dot_count, sml.coefficient_lines ? kValuesPerLine : kLevels, kValueSize);
}

ChangeTable ReadChangeTable(ByteReader in) {
  const uint16_t gradations = in.U16();
  const uint8_t bits = in.U8();
  in.Skip(1);
  return {gradations, bits, in.Take(kLevels, kValueSize)};
}

// Maps 128 to a factor of 1, and 0 to 0.5.
double Factor(double value) { return 0.5 + value / 256; }

double FactorOnLine(ByteReader line, int id) {
  const int x0 = line.U16();
  const int y0 = line.U16();
  const int x1 = line.U16();
  const int y1 = line.U16();
  // A line may be stored from either end. One through two points of one id holds no factor, as
  // an empty table holds none; only a generator that asks it for one fails on it.
  Expect(x1 != x0);
  // The cast comes before the division to keep the fraction. For points (20, 100) and (40, 140),
  // id 30 gives 2 * 10 + 100 = 120, a factor of 0.96875. The clamp holds ids beyond the points to
  // factors from 0.5 to just under 1.5.
  const double slope = static_cast<double>(y1 - y0) / (x1 - x0);
  return Factor(std::clamp(slope * (id - x0) + y0, 0.0, 255.0));
}

}  // namespace

SlutSmlResParser CDG_DQMCreateSlutSmlResParser(Bytes block) {
  ByteReader in(block);
  Expect(in.U32() == kVersion);
  SlutSmlResParser sml;
  sml.dot_count = AtMost(kMaxDotSizes, in.U8());
  sml.rate_width = in.U8();
  in.Skip(2);
  sml.max_value = in.U16();
  sml.gradations = in.U16();
  sml.rates = ReadRates(in.At(in.U32()), sml);
  // For the three optional tables an offset of 0 means that there is none. The header's own reader
  // stays in the header, so the dot weights are read right after the third offset.
  if (const uint32_t offset = in.U32()) ReadIdOffsets(in.At(offset), sml);
  if (const uint32_t offset = in.U32()) ReadCoefficients(in.At(offset), sml);
  if (const uint32_t offset = in.U32()) sml.change = ReadChangeTable(in.At(offset));
  for (size_t dot = 0; dot < sml.dot_count; ++dot) sml.dot_weights[dot] = in.U16();
  return sml;
}

int CDG_DQMGetSlutSmlDotWeight(const SlutSmlResParser& sml, size_t dot) {
  return dot < sml.dot_count ? sml.dot_weights[dot] : 0;
}

int CDG_DQMGetSlutSmlGenerateRate(const SlutSmlResParser& sml, size_t dot, size_t gradation) {
  if (dot >= sml.dot_count || gradation >= sml.gradations) return 0;
  // All dot sizes of one gradation lie together. With 2 dot sizes and a distance of 2, dot size 1
  // of gradation 3 is at byte (3 * 2 + 1) * 2 = 14.
  return ByteReader(sml.rates).At((gradation * sml.dot_count + dot) * sml.rate_width).U16();
}

std::array<uint32_t, kLevels> CDG_DQMGetSlutSMLChgData(const ChangeTable& change) {
  ByteReader in(change.values);
  std::array<uint32_t, kLevels> values;
  for (uint32_t& value : values) value = in.U16();
  return values;
}

std::optional<size_t> CDG_DQMGetSlutCorrectIdOffset(const SlutSmlResParser& sml, size_t n,
                                                    size_t dot) {
  if (n >= sml.merge_count || dot >= sml.dot_count || sml.id_offsets.empty()) return std::nullopt;
  // Unlike the rates, the ids of one dot size lie together: with 3 ids of one byte each, id 2 of
  // dot size 1 is at byte 5.
  ByteReader in = ByteReader(sml.id_offsets).At((dot * sml.merge_count + n) * sml.id_offset_width);
  return sml.id_offset_width == kValueSize ? in.U16() : in.U8();
}

double CDG_DQMGetSlutCorrectCoeff(const SlutSmlResParser& sml, size_t dot, uint8_t id) {
  if (dot >= sml.dot_count) return 0;
  if (sml.coefficients.empty()) return 1;
  const ByteReader table(sml.coefficients);
  if (sml.coefficient_lines) return FactorOnLine(table.At(dot * kValuesPerLine * kValueSize), id);
  // The id needs no range check, because 8 bits cannot pass the 256 values of a dot size.
  return Factor(table.At((dot * kLevels + id) * kValueSize).U16());
}

}  // namespace kvcg::calibration

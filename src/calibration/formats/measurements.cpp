/*
 * Decodes two kinds of measured curve, each with a parser that slices the block into views and a
 * getter that computes one curve on request. The raster kind rebuilds its values from stored
 * changes of slope, and the IMS kind averages several passes with weights chosen by the heads in
 * use. The parsers check counts but not the length of the curve data, so a short block shows up
 * only when a curve is read. The views point into the block, which must outlive the parser.
 */
#include "calibration/formats/measurements.h"

#include <numeric>

#include "calibration/formats/block.h"

namespace kvcg::calibration {
namespace {

constexpr size_t kCountsAt = 14;
constexpr size_t kMaxBases = 16;

constexpr size_t kMaxHeadGroups = 8;
enum GroupKind { kMeasuredGroup = 0, kIdentityGroup = 1 };

constexpr size_t kPreCorrectListsAt = 135;
constexpr size_t kMaxPasses = 16;  // the length of a row of weights
constexpr size_t kMaxWeightRows = 16;
constexpr size_t kPointSize = 3;

struct CodeCounts {
  size_t inks;
  size_t bases;
  size_t micros;
};

CodeCounts ReadCounts(ByteReader& in) {
  // Braces make the reads run from left to right, which the order of the fields in the block
  // requires. The other braced returns here rely on the same rule.
  return {AtMost(kMaxOutputInks, in.U8()), AtMost(kMaxBases, in.U8()),
          AtMost(kMaxDotSizes, in.U8())};
}

MeasuredCodes ReadCodes(ByteReader& in, CodeCounts counts) {
  return {in.Take(counts.inks), in.Take(counts.bases), in.Take(counts.micros)};
}

// There are two blocks of curves: one for the first head group, and one for all the others.
ByteReader StoredCurve(const RCHeadCorrectParser& parser, const RCHeadCorrectRequest& request) {
  const MeasuredCodes& codes = parser.codes;
  // With 4 inks, 3 bases and 2 micros, group 3, ink 1, base 2, micro 0 gives 1, then 1 * 4 + 1 =
  // 5, 5 * 3 + 2 = 17 and 17 * 2 + 0 = 34. A curve takes one byte per level.
  size_t curve = request.group == 0 ? 0 : 1;
  curve = curve * codes.inks.size() + PositionOrFirst(request.ink, codes.inks);
  curve = curve * codes.bases.size() + PositionOrFirst(request.base, codes.bases);
  curve = curve * codes.micros.size() + PositionOrFirst(request.micro, codes.micros);
  return ByteReader(parser.curves).At(curve * parser.levels.size());
}

// An unused byte, the offset of the second point, and then changes of slope.
void DecodeSlopes(ByteReader in, int slope_divisor, CurvePoints& points) {
  const ToneCurve& x = points.x;
  ToneCurve& y = points.y;
  in.Skip(1);
  // For levels 0, 16, 32 and an offset of -8, y[1] is 256 - 8 = 248 and the slope 15.5. A next
  // byte of 16 with a divisor of 32 raises the slope to 16, so y[2] is 248 + 16 * 16 = 504. Needs
  // at least two points.
  y[1] = kLevelUnit * x[1] + in.I8();
  double slope = y[1] / (x[1] - x[0]);
  for (size_t k = 2; k < points.count; ++k) {
    slope += static_cast<double>(in.I8()) / slope_divisor;
    y[k] = y[k - 1] + (x[k] - x[k - 1]) * slope;
  }
}

ByteReader PassWeights(const IMSPreCorrectParser& parser, Bytes head_in_use) {
  uint8_t mask = 0;
  for (size_t head = 0; head < std::min(parser.head_count, head_in_use.size()); ++head) {
    // Heads 0 and 2 in use give mask 5. The mask must be listed exactly; unlike an ink code, it
    // does not fall back to the first entry.
    if (head_in_use[head] != 0) mask |= 1 << head;
  }
  const auto row = PositionOf(mask, parser.head_masks);
  if (!row) throw kErrNoWeightsForHeads;
  return ByteReader(parser.weights).At(*row * kMaxPasses);
}

// The size_t start value keeps the sum from wrapping at the width of a byte.
size_t Sum(Bytes counts) { return std::accumulate(counts.begin(), counts.end(), size_t{0}); }

}  // namespace

RCHeadCorrectParser CDG_RCCreateHeadCorrectParser(Bytes block) {
  ByteReader in = OpenBlock(block, "RCHC").At(kCountsAt);
  const size_t groups = AtMost(kMaxHeadGroups, in.U8());
  const CodeCounts counts = ReadCounts(in);
  const size_t levels = AtMost(kLevels, in.U16());
  const int slope_divisor = in.U8();
  // DecodeSlopes divides by this.
  Expect(slope_divisor != 0);
  return {in.Take(groups), in.Take(groups), ReadCodes(in, counts),
          in.Take(levels), slope_divisor,   in.Rest()};
}

CurvePoints CDG_RCGetHeadCorrectData(const RCHeadCorrectParser& parser,
                                     const RCHeadCorrectRequest& request) {
  if (request.group >= parser.group_kinds.size()) throw kErrBadHeadGroup;
  CurvePoints points;
  points.count = parser.levels.size();
  std::copy(parser.levels.begin(), parser.levels.end(), points.x.begin());
  switch (parser.group_kinds[request.group]) {
    case kIdentityGroup:
      for (size_t k = 0; k < points.count; ++k) points.y[k] = kLevelUnit * points.x[k];
      return points;
    case kMeasuredGroup:
      // A single level has no second point to take a slope from, so its y stays 0.
      if (points.count >= 2) {
        DecodeSlopes(StoredCurve(parser, request), parser.slope_divisor, points);
      }
      return points;
    default:
      throw kErrBadHeadGroup;
  }
}

IMSPreCorrectParser CDG_CreateIMSPreCorrectParser(Bytes block) {
  ByteReader in = OpenBlock(block, "ICCR").At(kCountsAt);
  const size_t heads = AtMost(kMaxHeads, in.U8());
  const size_t passes = AtMost(kMaxPasses, in.U8());
  const size_t weight_rows = AtMost(kMaxWeightRows, in.U8());
  const CodeCounts counts = ReadCounts(in);
  in.Seek(kPreCorrectListsAt);
  return {heads,
          passes,
          ReadCodes(in, counts),
          in.Take(counts.micros),
          in.Take(weight_rows),
          in.Take(weight_rows, kMaxPasses),
          in.Rest()};
}

CurvePoints CDG_GetIMSPreCorrectData(const IMSPreCorrectParser& parser,
                                     const IMSPreCorrectRequest& request) {
  const MeasuredCodes& codes = parser.codes;
  ByteReader weights = PassWeights(parser, request.head_in_use);
  const size_t micro = PositionOrFirst(request.micro, codes.micros);
  // Without micro values there is no count to index, so that case is treated as having no levels.
  const size_t levels = codes.micros.empty() ? 0 : parser.level_counts[micro];
  if (levels == 0) throw kErrNoMeasuredLevels;

  // A pass is ordered by base value, then by micro value, then by ink.
  const size_t points_per_base = codes.inks.size() * Sum(parser.level_counts);
  const size_t points_per_pass = codes.bases.size() * points_per_base;
  // With 4 inks, 2 bases and level counts 8 and 16, a base spans 4 * 24 = 96 points and a pass
  // 192. Base 1, micro 1, ink 2 starts at 96 + 4 * 8 + 2 * 16 = 160, which is byte 480 of the
  // first pass and byte 1056 in the second.
  const size_t first_point = PositionOrFirst(request.base, codes.bases) * points_per_base +
                             codes.inks.size() * Sum(parser.level_counts.first(micro)) +
                             PositionOrFirst(request.ink, codes.inks) * levels;

  CurvePoints points;
  points.count = levels + 1;  // the origin is not stored
  int weight_sum = 0;
  for (size_t pass = 0; pass < parser.pass_count; ++pass) {
    const int weight = weights.I8();
    weight_sum += weight;
    ByteReader in =
        ByteReader(parser.passes).At((pass * points_per_pass + first_point) * kPointSize);
    for (size_t k = 1; k <= levels; ++k) {
      points.x[k] = in.U8();
      // y collects the weighted sum, while x is overwritten by each pass. Weights 3 and 1 on
      // values 1600 and 1640 add up to 6440, which the division below turns into 1610.
      points.y[k] += in.U16() * weight;
    }
    if (points.x[levels] != kTopLevel) throw kErrLastLevelNotFull;
  }
  // Weights are signed, so 1 and -1 cancel out; a block with no passes also ends here.
  if (weight_sum == 0) throw kErrZeroWeightSum;
  for (double& y : points.y) y /= weight_sum;
  return points;
}

}  // namespace kvcg::calibration

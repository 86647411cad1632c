// The six dither kernels against the formula, and values worked out by hand.
#include "engine/halftone/dither.h"

#include <gmock/gmock.h>

#include <numeric>

#include "engine/halftone/threshold_walk.h"
#include "platform/cpu.h"
#include "tests/halftone/fixture.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;

// Two overloads under one name let the template below reach the 8-bit or the 16-bit entry point by
// the type of its inks.
void Binarize(const BinarizeDither& dither, const LinePass& pass, const uint8_t* inks) {
  DQMBinarizeDither(dither, pass, inks);
}
void Binarize(const BinarizeDither& dither, const LinePass& pass, const uint16_t* inks) {
  DQMBinarizeDither16bit(dither, pass, inks);
}

// Each round draws a matrix, levels, inks and a range, and runs the dither twice: once with the
// code the processor allows, once with portable code only. Both must match the model in dots and
// counts.
template <class Quantity>
void ExpectModel(ColorCvtMode mode, int bits, bool skips_blank_groups, int row_shift = 0) {
  const BinarizeDither dither = DQMCreateBinarizeDither(mode, sizeof(Quantity), bits);
  Random random(bits);
  for (int round = 0; round < 300; ++round) {
    // Lines of any width, in a band padded to whole bytes of 1-bit dots.
    const int width = random.Between(1, random.OneIn(4) ? 2400 : 240);
    const int line_bytes = (width * bits + 7) / 8;
    const PlainMatrix plain = RandomMatrix(random);
    const DthMatrix matrix = plain.Stored();
    // Some quantities lie beyond the last row.
    const int last_row = sizeof(Quantity) == 1 || row_shift != 0 ? 255 : 600;
    // This yields from last_row + 1 rows down to 9 fewer than last_row. Inks go up to last_row, so
    // with the shorter tables the largest must be held to the final row.
    const auto levels = RandomLevels(random, bits, last_row - random.Between(-1, 9));
    // With a shift of 8 the whole 16-bit range is used, and 0xFFFF >> 8 is again row 255.
    const int largest = row_shift != 0 ? 0xFFFF : last_row;
    const auto inks = RandomInks<Quantity>(random, (width + 7) / 8 * 8, largest);
    const auto [start, end] = RandomRange(random, width);
    const int y = random.Between(0, 1 << 30);
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << start << " to " << end);

    // One byte more than the line, which the kernels are not given; it must come back unchanged.
    const std::vector<uint8_t> before = random.Noise(line_bytes + 1);
    std::vector<uint8_t> expected = before;
    DotCounts expected_counts{};
    DitherModel{plain, levels, bits, skips_blank_groups, row_shift}.Run(
        inks.data(), start, end, y, expected, expected_counts.data());

    std::vector<uint8_t> dots[2] = {before, before};
    DotCounts counts[2] = {};
    for (int portable = 0; portable < 2; ++portable) {
      // The optional lives for one turn of the loop, so the restriction is lifted again before the
      // next round.
      std::optional<PortableCodeOnly> scope;
      if (portable) scope.emplace();
      const MutableBytes line = MutableBytes(dots[portable]).first(line_bytes);
      Binarize(dither,
               {line, counts[portable], start, end - start, matrix, plain.offset, levels, y},
               inks.data());
    }
    ASSERT_EQ(dots[0], expected);
    ASSERT_EQ(dots[1], expected);
    ASSERT_EQ(counts[0], expected_counts);
    ASSERT_EQ(counts[1], expected_counts);
  }
}

TEST(Dither, EqualsTheFormula) {
  for (const int bits : {1, 2}) {
    ExpectModel<uint8_t>(ColorCvtMode::kLut3D, bits, true);
    ExpectModel<uint8_t>(ColorCvtMode::kMGZT, bits, false);
    // Plain 16-bit inks are read by their upper byte; a direct photo's tables have a row for each
    // 16-bit quantity, and like the 8-bit photo kernels these dither blank groups too.
    ExpectModel<uint16_t>(ColorCvtMode::kDirect, bits, true, 8);
    ExpectModel<uint16_t>(ColorCvtMode::kDirectMGZT, bits, false);
  }
}

// Pixels 5 to 9 are dithered with ink 1, whose levels are 3000, 2000 and 1000. The four thresholds
// give the codes 2, 1, 3 and 0; the last is 0 because 3000 does not exceed 3000.
TEST(Dither, ALevelMustExceedItsThreshold) {
  const DthMatrix matrix = PlainMatrix{{4, 1, 0, 0}, {}, {1500, 2999, 500, 3000}}.Stored();
  const uint32_t levels[] = {0, 0, 0, 3000, 2000, 1000};
  const std::vector<uint8_t> inks(16, 1);
  uint8_t dots[] = {0xFF, 0xFF, 0xFF, 0xFF};
  DotCounts counts{};
  DQMBinarizeDither(DQMCreateBinarizeDither(ColorCvtMode::kLut3D, 1, kTwoBitsSplit),
                    {dots, counts, 5, 5, matrix, {}, levels, 0}, inks.data());
  // In the second byte pixel 4 lies before the range and keeps its old 11. In the third, pixels 10
  // and 11 lie past it and are cleared.
  EXPECT_THAT(dots, ElementsAre(0xFF, 0b11'01'11'00, 0b10'01'00'00, 0xFF));
  // Code 0 is left out, as pixels outside the range can be counted there.
  EXPECT_THAT(std::span(counts).subspan(1, 3), ElementsAre(2, 1, 1));
}

TEST(Dither, TilesAreShifted) {
  PlainMatrix plain{{4, 4, 2, 1}, {}, std::vector<uint16_t>(16)};
  std::iota(plain.thresholds.begin(), plain.thresholds.end(), 0);
  // Reads seven thresholds from pixel x on, enough to cross two edges of the 4-pixel tile.
  const auto walk = [&](int x, int y, DthOffset offset) {
    const DthMatrix matrix = plain.Stored();
    DotCounts counts;
    std::vector<uint16_t> thresholds(7);
    ThresholdWalk({{}, counts, 0, 0, matrix, offset, {}, y}, x).Read(thresholds);
    // Stored thresholds carry a constant addition, which is taken off to get back the plain values
    // 0 to 15.
    for (uint16_t& threshold : thresholds) threshold -= kThresholdAddition;
    return thresholds;
  };
  EXPECT_THAT(walk(8, 5, {}), ElementsAre(14, 15, 0, 1, 2, 3, 4));
  // The pattern repeats after 16 pixels and 8 lines, to the left and upwards too.
  EXPECT_EQ(walk(8, 5, {-33, -15}), walk(8, 5, {15, 1}));
}

TEST(Dither, RefusesOtherDepthsAndSizes) {
  EXPECT_THROW(DQMCreateBinarizeDither(ColorCvtMode::kLut3D, 1, 66), int);
  EXPECT_THROW(DQMCreateBinarizeDither(ColorCvtMode::kLut3D, 3, 2), int);
}

}  // namespace
}  // namespace kvcg::test

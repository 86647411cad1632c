// The diffusion kernels against the plain model; kernel choice and the error lines.
#include <gmock/gmock.h>

#include "engine/halftone/hybrid_ed.h"
#include "tests/halftone/diffusion_model.h"
#include "tests/halftone/fixture.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;
using enum PixelShape;

// Pixel 0 lies this many entries into an error line. The model writes back from entry -30, so the
// margin must not be smaller than 30.
constexpr int kMargin = BinarizeHybridED::kMargin;

// Kernel and model start from equal dots and errors and must leave equal dots, counts and errors.
// The error lines are carried through the five lines of a round, so the kernel also works on
// errors it has produced itself.
void ExpectModel(DiffusionKernel kernel, int bits, DotCode dot, const TapTable& taps) {
  Random random(bits + dot);
  for (int round = 0; round < 12; ++round) {
    const int width = round == 0 ? 1120 : random.Between(1, 240);
    const int line_bytes = (width * bits + 7) / 8;
    const PlainMatrix plain = RandomMatrix(random);
    const DthMatrix matrix = plain.Stored();
    const auto levels = RandomLevels(random, bits, 256);
    std::vector<int32_t> errors(width + 2 * kMargin);
    // The last round makes the sums wrap.
    for (int32_t& error : errors) error = round == 11 ? INT_MAX : random.Between(-9000, 9000);
    std::vector<int32_t> expected_errors = errors;

    for (int y = 0; y < 5; ++y) {
      // The inks are padded to a multiple of 8 pixels, so there are quantities to read up to the
      // end of the last byte of 1-bit dots.
      const auto inks = RandomInks<uint8_t>(random, (width + 7) / 8 * 8, 255);
      const auto [start, end] = RandomRange(random, width);
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << start << " to " << end);
      // With a guard byte after the line.
      std::vector<uint8_t> dots = random.Noise(line_bytes + 1);
      // Both sides start from the same noise, so a byte that only one of them clears or leaves
      // alone shows up as a difference.
      std::vector<uint8_t> expected = dots;
      const auto line = [&](std::vector<uint8_t>& bytes) {
        return MutableBytes(bytes).first(line_bytes);
      };
      DotCounts counts{}, expected_counts{};
      DiffusionModel{plain, levels, bits, static_cast<int>(dot), taps}.Run(
          inks.data(), start, end, y, line(expected), expected_counts.data(),
          &expected_errors[kMargin]);
      kernel({line(dots), counts, start, end - start, matrix, plain.offset, levels, y}, inks.data(),
             &errors[kMargin], kDiffusionCurves);
      // The comparisons cover the guard byte and both margins of the error line, where shares land
      // that leave the range.
      ASSERT_EQ(dots, expected);
      ASSERT_EQ(counts, expected_counts);
      ASSERT_EQ(errors, expected_errors);
    }
  }
}

TEST(Diffusion, EveryKernelEqualsTheModel) {
  const std::pair<int, DotCode> kinds[] = {
      {1, kSmallDot}, {2, kSmallDot}, {2, kMediumDot}, {2, kLargeDot}};
  for (const int type : {DQM_HT_ERROR_DIFFUSION, DQM_HT_HYBRID}) {
    // Only square pixels have a table for each type. The other three shapes must behave the same
    // under both.
    const std::pair<PixelShape, const TapTable&> shapes[] = {
        {k1x1, type == DQM_HT_HYBRID ? kSquareHybrid : kSquare},
        {k2x1, kWide2},
        {k4x1, kWide4},
        {k1x2, kTall2}};
    for (const auto& [shape, taps] : shapes) {
      for (const auto& [bits, dot] : kinds) {
        SCOPED_TRACE(testing::Message() << "type " << type << " shape " << static_cast<int>(shape)
                                        << " bits " << bits << " dot " << dot);
        ExpectModel(ChooseDiffusionKernel(type, bits, shape, dot), bits, dot, taps);
      }
    }
  }
}

// Pixel 6 is the whole range. Its level of 100 exceeds the threshold of 50 and gives the amount
// 400, so the second curve applies and a dot is placed, leaving 400 - 16320 = -15920. An amount of
// 400 with a dot selects row 3 of kSquareHybrid.
TEST(Diffusion, OneRareDotWorkedByHand) {
  const DthMatrix matrix = PlainMatrix{{1, 1, 0, 0}, {}, {50}}.Stored();
  // Three levels per quantity: ink 1 reads 100, 0, 0, so only the first size can exceed the
  // threshold.
  const uint32_t levels[] = {0, 0, 0, 100, 0, 0};
  const std::vector<uint8_t> inks(16, 1);
  std::array<uint8_t, 4> dots{};
  std::array<int32_t, 16 + 2 * kMargin> errors{};
  DotCounts counts{};
  ChooseDiffusionKernel(DQM_HT_HYBRID, 2, k1x1, kSmallDot)(
      {dots, counts, 6, 1, matrix, {}, levels, 0}, inks.data(), &errors[kMargin], kDiffusionCurves);
  EXPECT_THAT(dots, ElementsAre(0, 0b00'00'01'00, 0, 0));
  // What would go to the two pixels after the range is dropped.
  EXPECT_THAT(
      std::span(errors).subspan(kMargin - 1, 15),
      ElementsAre(0, -498, -498, -498, -498, -995, -1990, -1990, 0, 0, -995, -995, -498, -498, 0));
}

TEST(Diffusion, CurvesPassThroughKnownPoints) {
  // Each entry is curve, index, value. Index 50 lies between (16, 16) and (126, 159): 6622 / 110 =
  // 60.2, rounded to 60, times 64 is 3840.
  const int points[][3] = {{0, 0, 16320},    {0, 1, 0},       {0, 16, 1024},   {0, 50, 3840},
                           {0, 126, 10176},  {0, 160, 12992}, {0, 200, 16320}, {0, 224, 12736},
                           {0, 254, 15296},  {0, 255, 0},     {1, 0, -16320},  {1, 160, -16320},
                           {1, 161, -16064}, {1, 192, -8128}, {1, 200, -6080}, {1, 224, 0},
                           {1, 255, 0}};
  for (const auto& [curve, index, value] : points)
    EXPECT_EQ(kDiffusionCurves[curve][index], value) << index;
  // The points above are fixed numbers, so they also catch a breakpoint that is wrong in the
  // kernel's table and the model alike.
  EXPECT_EQ(kDiffusionCurves, kPlainCurves);
}

class HybridSetup : public testing::Test {
 protected:
  // Two rows of three rates: the first stays 0 and `last_row` is appended as the second, so the
  // list must have three values.
  static SmlTable Table(std::initializer_list<uint32_t> last_row) {
    SmlTable table{2, 3, {}, Vector<uint32_t>(3, SystemHeap())};
    table.rates.insert(table.rates.end(), last_row);
    return table;
  }

  std::optional<BinarizeHybridED> Create(int across = 720, int down = 720,
                                         ColorCvtMode mode = ColorCvtMode::kLut3D) {
    m_halftone.h_resolution = across;
    m_halftone.v_resolution = down;
    // Only the third table has a rate for the middle size, so a kernel for medium dots shows that
    // this table was consulted and not its neighbours.
    return DQMCreateBinarizeHybridED(m_halftone, mode, 2, {&m_large, &m_large, &m_third, &m_large},
                                     m_band, m_random, SystemHeap());
  }

  DQM_HALFTONE_INFO m_halftone = {1, 0, 0, 0, DQM_HT_HYBRID, 0, 0, 2, 0, 1, 1};
  const SmlTable m_large = Table({0, 0, 9});
  SmlTable m_third = Table({0, 9, 9});
  const IntermediateData m_band = DQMCreateIntermediateData(1, 7, 1, false, {}, -1, SystemHeap());
  RandNum m_random;
};

TEST_F(HybridSetup, PicksTheKernelByShapeAndSmallestDot) {
  // The ratio of the resolutions decides, and it need not be exact: 500 by 999 is just short of 1
  // to 2 and stays square, while 1000 by 400 counts as k2x1.
  const std::tuple<int, int, PixelShape> shapes[] = {
      {720, 720, k1x1}, {500, 999, k1x1}, {1000, 400, k2x1}, {1440, 360, k4x1}, {720, 1440, k1x2}};
  for (const auto& [across, down, shape] : shapes) {
    EXPECT_EQ(Create(across, down).value().kernel,
              ChooseDiffusionKernel(DQM_HT_HYBRID, 2, shape, kMediumDot));
  }
  // With one bit the same tables lead to the small dot. The setting stays in force for the
  // refusals below.
  m_halftone.bit_per_color = 1;
  EXPECT_EQ(Create().value().kernel, ChooseDiffusionKernel(DQM_HT_HYBRID, 1, k1x1, kSmallDot));

  // One expression covers three refusals and passes only if all are empty: a resolution of 0, a
  // ratio of 3 to 1 and one of 4 to 3.
  EXPECT_FALSE(Create(600, 0) || Create(900, 300) || Create(1200, 900));
  EXPECT_FALSE(Create(720, 720, ColorCvtMode::kMGZT));
  // A last row without any rate names no dot size, so there is no kernel to pick.
  m_third = Table({0, 0, 0});
  EXPECT_FALSE(Create());
}

TEST_F(HybridSetup, ALineThatDoesNotFollowIsSeededAnew) {
  BinarizeHybridED ed = Create().value();
  ed.errors[0][kMargin] = 77;
  EXPECT_EQ(*DQMGetHybridEDErrorBuffer(ed, m_random, 0, 0), 77);
  DQMSetHybridEDVPostion(ed, 0);
  EXPECT_EQ(*DQMGetHybridEDErrorBuffer(ed, m_random, 1, 0), 77);

  DQMGetHybridEDErrorBuffer(ed, m_random, 5, 0);
  // The loop below reads 68 entries, which take 2 full words of 32 bits and 4 bits of a third.
  ASSERT_EQ(ed.errors[0].size(), 68u);
  uint32_t words[3] = {DQMGetRandNum(m_random, 2 * 1031 + 5)};
  for (int i = 1; i < 3; ++i) words[i] = words[i - 1] * 69069 + 62003;
  // Each bit gives one entry, lowest bit first, margins included: entry 40 is bit 8 of the second
  // word, and a set bit means 16, a clear one -16.
  for (int i = 0; i < 68; ++i) EXPECT_EQ(ed.errors[0][i], words[i / 32] >> i % 32 & 1 ? 16 : -16);
}

TEST_F(HybridSetup, ASecondPassStartsDampedAndTakesOver) {
  BinarizeHybridED ed = Create().value();
  int32_t* const first = DQMGetHybridEDErrorBuffer(ed, m_random, 0, 0);
  std::copy_n(std::array{100, 4, 0, -100}.begin(), 4, first);
  DQMSwitchHybridEDErrorBuff(ed, 2);
  int32_t* const second = DQMGetHybridEDErrorBuffer(ed, m_random, 0, 1);
  // Positive errors turn into minus a fifth, cut towards 0, so 100 becomes -20 and 4 becomes 0.
  // Negative ones are kept.
  EXPECT_THAT(std::span(second, 4), ElementsAre(-20, 0, 0, -100));
  EXPECT_EQ(DQMGetHybridEDErrorBuffer(ed, m_random, 0, 0), first);
  // After a switch to 1, pass 0 receives the buffer that pass 1 had. Switching to 2 hands it the
  // first one again.
  DQMSwitchHybridEDErrorBuff(ed, 1);
  EXPECT_EQ(DQMGetHybridEDErrorBuffer(ed, m_random, 0, 0), second);
  SwitchHybridEDErrorBuff(ed, 2);
  EXPECT_EQ(DQMGetHybridEDErrorBuffer(ed, m_random, 0, 0), first);

  EXPECT_THROW(DQMSwitchHybridEDErrorBuff(ed, 3), int);
  EXPECT_THROW(DQMGetHybridEDErrorBuffer(ed, m_random, 0, 2), int);
}

TEST(LineRandom, KnownWords) {
  RandNum random = DQMCreateRandNum();
  EXPECT_EQ(DQMGetRandNum(random, 0), 0xE82F2E4F);
  EXPECT_EQ(DQMGetRandNum(random, 0xFFFFFFFF), 0x3562007Au);
  DQMGetRandNum(random, 1);
  // The four words kept in the generator are checked too, not only the number returned.
  EXPECT_THAT(random.words, ElementsAre(0x80576524, 0x306E5B2A, 0x748735BE, 0xB89DC331));
}

}  // namespace
}  // namespace kvcg::test

// The binariser as a whole: tones, counts, switching, banding correction and text enhancement.
#include <gmock/gmock.h>

#include "engine/data/error_slot.h"
#include "engine/data/ink_tables.h"
#include "engine/halftone/binarize_controller.h"
#include "engine/halftone/text_enhance.h"
#include "tests/halftone/fixture.h"

namespace kvcg::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using enum ColorCvtMode;

constexpr int kWidth = 256;
constexpr int kMatrixSide = 16;

// The last `used` sizes share the level's 16 x quantity evenly.
SmlTable LinearTable(int sizes, int used) {
  SmlTable table{256, sizes, {}, Vector<uint32_t>(256 * sizes, SystemHeap())};
  for (int size = 0; size < sizes; ++size) {
    table.dot_weights[size] = 10 * (size + 1);
    for (int level = 0; level < 256 && size >= sizes - used; ++level)
      table.Row(level)[size] = 16 * level / used;
  }
  return table;
}

// Every threshold 0, 16, ... 4064 occurs; `floor` raises the lower ones.
DthForms EvenMatrix(int floor) {
  PlainMatrix plain{{kMatrixSide, kMatrixSide, 0, 0}, {}, {}};
  for (int i = 0; i < 256; ++i)
    plain.thresholds.push_back(std::clamp(i * 101 % 256 * 16, floor, 4079));
  return {plain.Stored()};
}

// A binariser with its data and band record.
struct Job {
  struct Options {
    int output_type = 1;
    int ht_type = DQM_HT_DITHER;
    int bits = 2;
    ColorCvtMode mode = kLut3D;
    int used_sizes = 1;
    int areas = 1;  // area 0 has the whole matrix; area a has no threshold below 1024 x a
  };

  explicit Job(const Options& options)
      : halftone{options.output_type, 0, 0, 0, options.ht_type, 720, 720, options.bits, 0, 1, 1},
        colors(DQMCreateClrMgr(options.output_type, options.bits)),
        band(DQMCreateIntermediateData(colors.output.count, kWidth,
                                       options.mode == kDirectMGZT ? 2 : 1, false, {}, -1,
                                       SystemHeap())),
        binarizer(DQMCreateBinarizeController(halftone, options.mode, kWidth, band.element_size,
                                              colors)) {
    QRSL2SmlData tables(SystemHeap());
    for (const int sizes : colors.dot_levels)
      tables.push_back(LinearTable(sizes, std::min(sizes, options.used_sizes)));
    QRSL2SmlDataMgr& manager = data.intents[0].sml[0].emplace(std::move(tables), colors);
    if (IsMonochromePhoto(options.mode))
      manager.mgzt = DQMCreateQRSL2SmlMGZTData(manager.data, options.mode == kMGZT);

    QRSL2DthDataMgr dither{Vector<DthForms>(SystemHeap()), Vector<DthArea>(SystemHeap())};
    for (int area = 0; area < options.areas; ++area) {
      dither.dithers.push_back(EvenMatrix(1024 * area));
      dither.areas.emplace_back().dithers.fill(area);
    }
    data.intents[0].dither = std::move(dither);
    DQMSetBinarizeData(binarizer, data);
    if (options.ht_type != DQM_HT_DITHER)
      DQMSetHybridEDBinarize(binarizer, halftone, band, random, SystemHeap());
    DQMSetWritingArea(band, 0, kWidth);
    DQMSetErrorInfo(0);
  }

  void Fill(int plane, int quantity) {
    std::fill_n(&band.inks[2 * plane * band.stride], 2 * band.stride, quantity);
  }

  // [line][halftone index]
  std::vector<std::vector<uint8_t>> Run(int y, int line_count = 1) {
    std::vector dots(line_count * colors.halftone.count,
                     std::vector<uint8_t>(kWidth * binarizer.bits / 8));
    std::vector<uint8_t*> lines;
    for (auto& line : dots) lines.push_back(line.data());
    any_dot = DQMBinarize(binarizer, band, random, lines.data(), line_count, y, gray_lut);
    return dots;
  }

  std::vector<uint64_t> Counts() {
    std::vector<uint64_t> counts(3 * kMaxOutputInks);
    counts.resize(DQMGetBnrzCtrlDotCounter(binarizer, counts));
    return counts;
  }

  // The large dots of each ink, per 256 pixels, in one row of tiles.
  std::vector<uint64_t> Tones(int first_line = 0) {
    for (int y = 0; y < kMatrixSide; ++y) Run(first_line + y);
    const auto counts = Counts();
    std::vector<uint64_t> tones;
    for (size_t i = 2; i < counts.size(); i += 3)
      tones.push_back(counts[i] / (kWidth / kMatrixSide));
    return tones;
  }

  void Switch(std::vector<int32_t> list, SwitchPosMode mode = SwitchPosMode::kNewPage) {
    DQMSetHtSwitchPos(binarizer, list.empty() ? nullptr : list.data(), mode, SystemHeap());
  }

  DQM_HALFTONE_INFO halftone;
  ClrMgr colors;
  IntermediateData band;
  BinarizeController binarizer;
  QRSL2Data data;
  RandNum random;
  const QRSL2LutMGZTData* gray_lut = nullptr;
  bool any_dot = false;
};

// The code that a refused step leaves in the error slot, or -1 if it is not refused.
template <class Step>
int RecordedBy(Step step) {
  DQMSetErrorInfo(0);
  try {
    step();
  } catch (int) {
    return DQMGetErrorInfo();
  }
  return -1;
}

constexpr int kTypes[] = {DQM_HT_DITHER, DQM_HT_ERROR_DIFFUSION, DQM_HT_HYBRID};

TEST(Binarizer, FlatTonesKeepTheirMeanAndCountsEqualTheDots) {
  for (const int type : kTypes) {
    for (const int bits : {1, 2}) {
      Job job({.ht_type = type, .bits = bits, .used_sizes = 2});
      const int quantities[] = {0, 20, 128, 240};
      for (int ink = 0; ink < 4; ++ink) job.Fill(ink, quantities[ink]);
      std::vector<uint64_t> seen(12);
      for (int y = 0; y < 128; ++y) {
        const auto dots = job.Run(y);
        for (int ink = 0; ink < 4; ++ink) {
          for (int x = 0; x < kWidth; ++x) {
            if (const int code = DotAt(dots[ink], bits, x)) ++seen[3 * ink + code - 1];
          }
        }
      }
      EXPECT_TRUE(job.any_dot);
      EXPECT_EQ(job.Counts(), seen);
      EXPECT_THAT(job.Counts(), Each(0u));
      for (int ink = 0; ink < 4; ++ink) {
        const double dots = seen[3 * ink] + seen[3 * ink + 1] + seen[3 * ink + 2];
        EXPECT_NEAR(dots / (128 * kWidth), quantities[ink] / 255.0, 0.006) << "type " << type;
      }
    }
  }
}

TEST(Binarizer, TwoLinesAtOnceEqualTwoCalls) {
  for (const int type : kTypes) {
    Job both({.ht_type = type, .used_sizes = 3}), single({.ht_type = type, .used_sizes = 3});
    const auto noise = Random(type).Noise(both.band.inks.size());
    both.band.inks.assign(noise.begin(), noise.end());
    single.band.inks.assign(noise.begin(), noise.end());
    auto expected = single.Run(6);
    std::rotate(single.band.inks.begin(), single.band.inks.begin() + single.band.stride,
                single.band.inks.end());
    for (const auto& line : single.Run(7)) expected.push_back(line);
    EXPECT_EQ(both.Run(6, 2), expected);
  }
}

TEST(Binarizer, ColorsReadTheirLutPlaneAndAbsentLinesAreSkipped) {
  Job job({.output_type = 3});
  job.Run(0);
  EXPECT_FALSE(job.any_dot);
  for (int plane = 0; plane < 6; ++plane) job.Fill(plane, 10 * plane + 10);
  job.band.valid[4][0] = false;
  EXPECT_THAT(job.Tones(), ElementsAre(10, 30, 0, 60, 20, 40));

  uint8_t* const none[6] = {};
  EXPECT_FALSE(DQMBinarize(job.binarizer, job.band, job.random, none, 1, 0, nullptr));
  for (const int line_count : {0, 3}) {
    EXPECT_THROW(DQMBinarize(job.binarizer, job.band, job.random, none, line_count, 0, nullptr),
                 int);
  }
  EXPECT_THROW(job.Run(-1), int);
  EXPECT_THROW(job.Run(INT_MAX, 2), int);
}

TEST(Binarizer, AnInkOfFiveSizesIsSplitOverTwoColors) {
  Job job({.output_type = 11, .bits = kTwoBitsSplit, .used_sizes = 5});
  job.Fill(0, 100);
  for (int y = 0; y < kMatrixSide; ++y) job.Run(y);
  // Per tile 20 dots of each size. The upper colour's large dots stand for the last three sizes.
  const auto counts = job.Counts();
  EXPECT_THAT(std::span(counts).first(3), ElementsAre(16 * 20, 16 * 20, 0));
  EXPECT_THAT(std::span(counts).subspan(12, 3), ElementsAre(16 * 20, 16 * 20, 16 * 60));
}

TEST(Binarizer, MonochromePhotosGoThroughTheirFinerTables) {
  Job gray({.output_type = 3, .mode = kMGZT});
  QRSL2LutMGZTData lut{Vector<uint32_t>(256 * 6, SystemHeap())};
  for (int plane = 0; plane < 6; ++plane) lut.data[plane] = (10 * plane + 10) << 8;
  EXPECT_THROW(gray.Run(0), int);
  gray.gray_lut = &lut;
  gray.Fill(1, 255);
  EXPECT_THAT(gray.Tones(), ElementsAre(10, 30, 50, 60, 20, 40));

  Job direct({.output_type = 3, .mode = kDirectMGZT});
  std::fill_n(direct.band.inks16.begin(), kWidth, 40 << 8 | 0x80);
  EXPECT_THAT(direct.Tones(), ElementsAre(41, 0, 0, 0, 0, 0));
}

TEST(Binarizer, RefusesWhatItCannotHalftone) {
  for (const int type : {1, 2, 4}) EXPECT_EQ(RecordedBy([&] { Job({.ht_type = type}); }), 0);
  EXPECT_EQ(RecordedBy([] { Job({.output_type = 11, .bits = kTwoBitsSplit, .mode = kMGZT}); }),
            8401);
  EXPECT_EQ(
      RecordedBy([] { Job({.output_type = 11, .ht_type = DQM_HT_HYBRID, .bits = kTwoBitsSplit}); }),
      8402);
  EXPECT_EQ(RecordedBy([] { Job({.ht_type = DQM_HT_HYBRID, .mode = kMGZT}); }), 0);
  EXPECT_EQ(DQMGetBinarizeMode(25, DQM_HT_HYBRID, 4), BinarizeMode::kHybridED);
  EXPECT_EQ(DQMGetBinarizeMode(25, DQM_HT_HYBRID, 5), BinarizeMode::kNone);
  // An ink set with more inks than its LUT is set up, but fails every band.
  for (const int output_type : {25, 26, 28}) {
    for (const int type : kTypes) {
      Job job({.output_type = output_type, .ht_type = type});
      EXPECT_EQ(RecordedBy([&] { job.Run(0); }), 0) << output_type;
    }
  }
  // With a LUT of all its inks, such a set dithers, but cannot error-diffuse the colours that its
  // diffusion row leaves out.
  const OutputTypeRow seven_inks[] = {{25, {7, {1, 2, 3, 0, 4, 5, 17}}}};
  ASSERT_TRUE(DQMSetExtraOutputTypeTable(InkTable::kBase, seven_inks));
  ASSERT_TRUE(DQMSetExtraOutputTypeTable(InkTable::kLut, seven_inks));
  for (const int type : kTypes) {
    Job job({.output_type = 25, .ht_type = type});
    EXPECT_EQ(RecordedBy([&] { job.Run(0); }), type == DQM_HT_DITHER ? -1 : 0) << type;
  }
  DQMResetExtraOutputTypeTable();

  Job job({});
  DQM_DATA_SHIFT_FUNC hook = {[](void*, void*) { return 0; }, nullptr};
  DQMSetDataShiftBinarize(job.binarizer, &hook);
  hook.context = &job;
  EXPECT_THROW(DQMSetDataShiftBinarize(job.binarizer, &hook), int);
}

TEST(DataShift, EveryLineHasOnePassAtItsOwnPositionAndTheFullRate) {
  DataShift shift = DQMCreateDataShift();
  EXPECT_FALSE(DQMIsDataShiftCorrection(shift));
  DQMSetErrorInfo(0);
  // Line, head: position and rate.
  const auto pass = [&](int line, int head) {
    return std::pair(DQMGetUseNozzleNumber(shift, line, 3, head),
                     DQMGetUseSmlRate(shift, line, 3, head));
  };
  EXPECT_EQ(DQMGetUseHeadNum(shift, 5000, 3), 1);
  EXPECT_EQ(pass(5000, 0), std::pair(5000, 255));
  EXPECT_EQ(pass(5000, 1), std::pair(-1, 0));
  EXPECT_EQ(DQMGetUseHeadNum(shift, INT_MAX, 0), 1);
  EXPECT_EQ(pass(INT_MAX, 0), std::pair(INT_MAX, 255));
  EXPECT_EQ(DQMGetErrorInfo(), 0);

  EXPECT_EQ(DQMGetUseHeadNum(shift, -1, 0), 0);
  EXPECT_EQ(DQMGetErrorInfo(), 10105);  // a line that the state has no answers for
  EXPECT_EQ(DQMGetUseNozzleNumber(shift, -1, 0, 0), -1);
  EXPECT_THROW(DQMDataShiftGetCorrection(shift, -1), int);

  DQM_DATA_SHIFT_FUNC hook = {[](void*, void*) { return 0; }, nullptr};
  DQMSetDataShiftDataShift(shift, &hook);
  hook.context = &shift;
  EXPECT_THROW(DQMSetDataShiftDataShift(shift, &hook), int);
  EXPECT_EQ(shift, DQMCreateDataShift());
  DQMSetErrorInfo(0);
}

TEST(DotCounter, AddsUpIn64BitsPerColorAndSize) {
  CountDot counter = DQMCreateCountDot();
  const DotCounts most = {7, 0xFFFFFFFF, 1, 0, 0, 0, 2};
  DQMAddDotCounter(counter, most, 11);
  DQMAddDotCounter(counter, most, 11);
  EXPECT_THAT(DQMGetDotCounter(counter, 11), ElementsAre(0x1FFFFFFFEu, 2, 0, 0, 0, 4));
  EXPECT_THAT(DQMGetDotCounter(counter, 10), Each(0u));
  EXPECT_THROW(DQMAddDotCounter(counter, most, 12), std::out_of_range);
  EXPECT_THROW(DQMGetDotCounter(counter, 12), std::out_of_range);
  DQMClearDotCounter(counter);
  EXPECT_THAT(DQMGetDotCounter(counter, 11), Each(0u));
}

TEST(Switching, LinesTakeTheMatrixOfTheirArea) {
  // Areas 0 to 2 print this tone, area 3 does not; only area 0 prints the lighter one.
  Job job({.areas = 4});
  job.Fill(0, 150);
  job.Fill(1, 50);
  const auto expect_areas = [&] {
    EXPECT_THAT(job.Tones(84), ElementsAre(150, 50, 0, 0));
    EXPECT_THAT(job.Tones(100), ElementsAre(150, 0, 0, 0));
    EXPECT_THAT(job.Tones(200), Each(0u));
  };
  const auto replace = SwitchPosMode::kReplace;
  job.Switch({}, replace);
  EXPECT_EQ(RecordedBy([&] { job.Switch({1, 5}, replace); }), 0);
  job.Switch({3, 1, 2, 3});
  job.Switch({3, 100, 200, 200}, replace);
  expect_areas();

  EXPECT_EQ(RecordedBy([&] { job.Switch({4, 1, 2, 3, 4}); }), 8301);
  EXPECT_EQ(RecordedBy([&] { job.Switch({2, 50, 40}); }), 8302);
  EXPECT_EQ(RecordedBy([&] { job.Switch({0, -1}); }), 8302);
  EXPECT_EQ(RecordedBy([&] { job.Switch({3, 1, 2, 1}, replace); }), 8302);
  EXPECT_EQ(RecordedBy([&] { job.Switch({2, 1, 2}, replace); }), 8303);
  EXPECT_EQ(RecordedBy([&] { job.Switch({}, replace); }), 0);
  job.Switch({});
  expect_areas();

  job.Switch({-7, 0});
  EXPECT_THAT(job.Tones(200), ElementsAre(150, 50, 0, 0));
  EXPECT_NO_THROW(Job({.areas = 1}).Switch({3, 100, 200, 200}));
}

// Halves cyan from line 16 on, and has no curve for anything else.
struct Corrector {
  static uint32_t Answer(void* context, BRSCORES_GET_CORRECTION_INFO* request) {
    Corrector& self = *static_cast<Corrector*>(context);
    for (int level = 0; level < 256; ++level) self.curve[level] = level * self.sixteenths;
    for (int i = 0; i < request->Count; ++i) {
      const auto [ink, line] = request->Pairs[i];
      self.asked.push_back(100 * line + ink);
      if (self.fills_slots) {
        request->Curves[i] = ink == kInkCyan && line >= 16 ? self.curve.data() : nullptr;
      }
    }
    request->Count += self.extra_pairs;
    return self.result;
  }

  uint32_t sixteenths = 8;
  int extra_pairs = 0;
  int result = 0;
  bool fills_slots = true;
  std::array<uint32_t, 256> curve;
  std::vector<int> asked;
};

TEST(BandingCorrection, BendsTheTonesOfItsLinesAndInksOnly) {
  Job job({});
  for (int ink = 0; ink < 4; ++ink) job.Fill(ink, 100);
  EXPECT_THAT(job.Tones(16), Each(100u));
  Corrector corrector;
  const DQM_BRS_FUNC brs = {Corrector::Answer, &corrector};
  DQMSetBrsBinarize(job.binarizer, &brs);

  job.Run(3, 2);
  EXPECT_THAT(corrector.asked, ElementsAre(301, 302, 303, 300, 401, 402, 403, 400));
  job.Counts();
  EXPECT_THAT(job.Tones(16), ElementsAre(50, 100, 100, 100));
  EXPECT_THAT(job.Tones(0), Each(100u));
  corrector.sixteenths = 4;  // other values at the same address
  EXPECT_THAT(job.Tones(16), ElementsAre(25, 100, 100, 100));
  // The curves of the line before are not taken for the slots that were left alone.
  corrector.fills_slots = false;
  EXPECT_THAT(job.Tones(16), Each(100u));
  corrector.fills_slots = true;
  DQMSetBrsBinarize(job.binarizer, nullptr);
  EXPECT_THAT(job.Tones(16), Each(100u));
}

TEST(BandingCorrection, ABadAnswerFailsTheBand) {
  Job job({});
  Corrector corrector;
  const DQM_BRS_FUNC brs = {Corrector::Answer, &corrector};
  DQMSetBrsBinarize(job.binarizer, &brs);
  corrector.extra_pairs = 1;
  EXPECT_EQ(RecordedBy([&] { job.Run(0); }), 10001);
  corrector.extra_pairs = -1;
  EXPECT_EQ(RecordedBy([&] { job.Run(0); }), 0);
  corrector.result = 6;
  EXPECT_EQ(RecordedBy([&] { job.Run(0); }), 10001);
}

TEST(LevelTables, FollowTheRateAndTheHeadCount) {
  Job job({.used_sizes = 3});
  job.data.intents[0].sml[1].emplace(QRSL2SmlData(4, LinearTable(3, 1), SystemHeap()), job.colors);
  DQMSetBinarizeData(job.binarizer, job.data);
  const auto last_row = [&](SmlSource source, int rate) {
    const SmlTable& table = DQMGetRnrzSmlTable(job.binarizer.every_color.runtime_sml, kInkYellow,
                                               source, rate, kLut3D, nullptr, job.colors);
    return std::vector(table.Row(255), table.Row(255) + 3);
  };
  EXPECT_THAT(last_row({0, 0}, 255), ElementsAre(4080, 2720, 1360));
  EXPECT_THAT(last_row({0, 1}, 255), Each(4080u));
  EXPECT_THAT(last_row({0, 1}, 128), Each(2048u));
  EXPECT_THAT(last_row({1, 1}, 255), ElementsAre(4080, 2720, 1360));

  job.data.intents[0].sml[1]->data[2].dot_weights[0] = 1;
  EXPECT_THROW(DQMSetBinarizeData(job.binarizer, job.data), int);
}

TEST(TextEnhance, PutsOneMediumBlackDotOnBlackAndWhitePairs) {
  Job job({.output_type = 18});  // its black is the matte one, at index 3
  // Pairs: outside the range, an edge each way, black, white, and nearly an edge.
  const uint16_t other[] = {0, 0xFFFF, 0, 0xFFFF, 0xFF00, 0x00FF, 0, 0, 0xFFFF, 0xFFFF, 0, 0xFFFF};
  uint16_t first[12];
  std::copy_n(other, 12, first);
  first[10] = 0x0100;
  for (const TextEnhanceSetup setup : {TextEnhanceSetup{3, kLut3D, 1, 1, 2},
                                       {3, kLut3D, 1, 2, 1},
                                       {0, kLut3D, 1, 1, 2},
                                       {3, kLut4D, 1, 1, 2}}) {
    const auto line = [&](const uint16_t* values) {
      return reinterpret_cast<const uint8_t*>(values) + (setup.input_element_size == 1);
    };
    const void* const lines[] = {line(first), line(other), line(other)};
    uint8_t cyan[] = {0xFF, 0xFF}, black[] = {0xFF, 0xFF};
    uint8_t* const dots[] = {cyan, nullptr, nullptr, black, nullptr};
    DQMTextEnhance(setup, job.binarizer, {lines, nullptr, 10, 2, 1, 0}, dots);
    const bool on = setup.setting == 3 && setup.mode == kLut3D;
    EXPECT_THAT(cyan, ElementsAre(on ? 0b11'00'00'11 : 0xFF, 0xFF));
    EXPECT_THAT(black, ElementsAre(on ? 0b11'10'10'11 : 0xFF, 0xFF));
  }
  // A one-ink set, whose black comes first.
  const Job mono({.output_type = 0});
  const void* const lines[] = {first, other, other};
  uint8_t black[] = {0xFF, 0xFF};
  uint8_t* const dots[] = {black};
  DQMTextEnhance({3, kLut3D, 1, 1, 2}, mono.binarizer, {lines, nullptr, 10, 2, 1, 0}, dots);
  EXPECT_THAT(black, ElementsAre(0b11'10'10'11, 0xFF));
  EXPECT_THROW(
      DQMTextEnhance({3, kLut3D, 1, 1, 2}, mono.binarizer, {lines, nullptr, 10, 2, 1, 0}, nullptr),
      int);

  EXPECT_FALSE(IsTextEdge07Condition(job.halftone, job.colors));
  job.halftone.h_expansion = DQM_EXPANSION_HALF;
  EXPECT_TRUE(IsTextEdge07Condition(job.halftone, job.colors));
  EXPECT_FALSE(IsTextEdge07Condition(job.halftone, DQMCreateClrMgr(3, 2)));
}

}  // namespace
}  // namespace kvcg::test

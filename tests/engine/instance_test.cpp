// The engine through its entry points: life cycle, refusals, and the ink that a job lays down.
#include <gmock/gmock.h>

#include <functional>

#include "kvcg/brs.h"
#include "platform/block_length.h"
#include "tests/engine/engine_host.h"
#include "tests/support/data.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using Change = std::function<void(EngineHost&)>;

// The share of full coverage with the largest dot that an ink's dots amount to.
double InkOf(const std::vector<uint64_t>& counts, int ink) {
  // Three counts belong to each ink: small, medium and large dots, weighted as in the sample's dot
  // sizes. A square of medium dots alone gives 70 / 120, about 0.58, and one of large dots gives
  // 1.
  return (35.0 * counts[3 * ink] + 70.0 * counts[3 * ink + 1] + 120.0 * counts[3 * ink + 2]) /
         (120 * EngineHost::kWidth * EngineHost::kWidth);
}

TEST(Instance, TakesItsStepsInOrderOnly) {
  EngineHost host;
  signed char codes[12];
  int32_t sizes[12];
  const int32_t zero = 0;
  ASSERT_EQ(host.Create(), 0);
  // Creation without tables fetches no resource; that is left to the start of the job.
  EXPECT_EQ(host.fetches, 0);
  EXPECT_EQ(DQM_StartPage(host.handle, nullptr), 603);
  EXPECT_EQ(DQM_ResetSwitchingPos(host.handle, nullptr), 502);
  // The return value is the number of inks, so 0 means that the order is not known yet, not that
  // the call succeeded.
  EXPECT_EQ(DQM_GetOutputColorOrder(host.handle, codes), 0);
  EXPECT_EQ(DQM_GetOutputBufferSize(host.handle, sizes), 1004);

  ASSERT_EQ(DQM_StartJob(host.handle), 0);
  // From here on the job is fixed: a second start is refused, and so is any change of a value,
  // even one that would switch text enhancement off.
  EXPECT_EQ(DQM_StartJob(host.handle), 20204);
  EXPECT_EQ(DQM_SetValue(host.handle, DQM_KEY_TEXT_ENHANCE, &zero), 20105);
  ASSERT_EQ(DQM_GetOutputColorOrder(host.handle, codes), 4);
  EXPECT_THAT(std::span(codes, 4), ElementsAreArray(kCmyk));
  EXPECT_EQ(DQM_GetOutputBufferSize(host.handle, sizes), 0);
  // 64 pixels at two bits each take 16 bytes.
  EXPECT_EQ(sizes[3], EngineHost::kWidth / 4);
  uint8_t* tables = nullptr;
  // The instance was created without the flag for the printer's tables, so it has none to give.
  // `sizes` merely serves as the place for the size.
  EXPECT_EQ(DQM_GetSlut(host.handle, &tables, sizes), 1402);
  host.Delete();

  // An instance for the printer's tables alone has them right after creation, without a job, and
  // even without options. In return it takes no job, value or page.
  ASSERT_EQ(A_KvhtDQM_CreateInstance(&host.handle, &host.image, &host.halftone, nullptr,
                                     &host.callbacks, DQM_CREATE_SLUT),
            0);
  EXPECT_EQ(DQM_StartJob(host.handle), 20202);
  EXPECT_EQ(DQM_SetValue(host.handle, DQM_KEY_TEXT_ENHANCE, &zero), 20103);
  EXPECT_EQ(DQM_StartPage(host.handle, nullptr), 602);
  EXPECT_EQ(DQM_GetSlut(host.handle, &tables, sizes), 0);
}

TEST(Instance, TakesBandingCorrectionButNoDataShiftHook) {
  EngineHost host;
  // The context alone decides in a running job: with one the hook is refused, and the same hook
  // passes once its context is null. Before the job starts both kinds of hook are refused.
  DQM_DATA_SHIFT_FUNC hook = {[](void*, void*) { return 0; }, &host};
  const DQM_BRS_FUNC brs = {[](void*, BRSCORES_GET_CORRECTION_INFO_tag*) { return 0u; }, &host};
  EXPECT_EQ(DQM_SetDataShiftFunc(nullptr, &hook), 401);
  EXPECT_EQ(DQM_SetBRSFunc(nullptr, &brs), 301);
  ASSERT_EQ(host.Create(), 0);
  EXPECT_EQ(DQM_SetDataShiftFunc(host.handle, &hook), 403);
  EXPECT_EQ(DQM_SetBRSFunc(host.handle, &brs), 303);
  ASSERT_EQ(DQM_StartJob(host.handle), 0);
  EXPECT_EQ(DQM_SetDataShiftFunc(host.handle, &hook), 402);
  hook.context = nullptr;
  EXPECT_EQ(DQM_SetDataShiftFunc(host.handle, &hook), 0);
  EXPECT_EQ(DQM_SetDataShiftFunc(host.handle, nullptr), 0);
  EXPECT_EQ(DQM_SetBRSFunc(host.handle, &brs), 0);
  EXPECT_EQ(DQM_SetBRSFunc(host.handle, nullptr), 0);
}

TEST(Instance, NamesTheStepThatFailedAndItsCause) {
  // Static, so that the lambdas in the table can name these blocks without a capture and the
  // pointers that they put into the options stay valid through the start.
  static const Block kOddPrinterId = Hex("41 01 00");
  static const Block kThreeInkColors = Hex("03 00 0100 010203");
  static const Block kNoInkColors = Hex("00 00 0100");
  static const Block kTooManyColors = [] {
    Block colors = Hex("03 00 2C01");  // 300 entries
    // The block is as long as its 300 entries of three inks need, so that the count is refused and
    // not the length.
    colors.resize(4 + 3 * 300);
    return colors;
  }();
  // Gives the second intent a mode that differs from the first in one field. The two may not name
  // different rates or dithers, though the second may name no rates at all.
  const auto second_mode = [](int tools::IndexMode::*field) {
    return [field](EngineHost& host) {
      tools::IndexMode second = EngineHost::Mode(4);
      second.*field = 77;
      host.SetModes({EngineHost::Mode(), second});
      host.option.intchg_intent_type = 4;
    };
  };
  // Spoils the second ink only, so that the check has to look beyond the first.
  const auto dot_sizes = [](std::function<void(tools::DotSizeInk&)> change) {
    return [change](EngineHost& host) {
      std::vector<tools::DotSizeInk> inks = ThreeDotSizes();
      change(inks[1]);
      host.blocks[tools::kSampleThreeDotSizes] = tools::DotSizeBlock(inks);
    };
  };
  // The inner lambda copies its arguments, since it runs after this call has returned. Its LUT
  // gives every node zero ink, as only its form matters here.
  const auto lut = [](Ints inks, int points, Ints double_gamma) {
    return [=](EngineHost& host) {
      const auto blank = [&](const Ints&) { return Ints(inks.size()); };
      host.blocks[tools::kSampleStandardLut] =
          LutWith({tools::ColorLutChunk(3, inks, tools::EvenGrid(points), blank)}, double_gamma);
    };
  };
  // The index's mode and the job name the same halftone type, so that the start gets past the
  // index and fails, if at all, at the diffusion.
  const auto diffusion = [](int element_size, int type) {
    return [=](EngineHost& host) {
      tools::IndexMode mode = EngineHost::Mode();
      mode.halftone = type;
      host.SetModes({mode});
      host.image = {104, element_size, 1, 0, EngineHost::kWidth};
      host.halftone.ht_type = type;
    };
  };
  // `code` names the step that failed and `cause` the finer reason. A code with cause 0 is a
  // failure that gives no finer reason.
  const struct {
    Change change;
    int code;
    int cause;
  } cases[] = {
      {[](EngineHost& h) { h.callbacks.string_to_int = nullptr; }, 20002, 9021},
      {[](EngineHost& h) { h.callbacks.release = nullptr; }, 20003, 9022},
      {[](EngineHost& h) { h.option.printer_id = kOddPrinterId.data(); }, 20005, 9051},
      {[](EngineHost& h) { h.callbacks.get_resource = nullptr; }, 20205, 9023},
      {[](EngineHost& h) { h.halftone.media_type = 9; }, 20205, 4151},
      {[](EngineHost& h) { h.option.intchg_intent_type = 9; }, 20205, 4153},
      {[](EngineHost& h) {
         // Two equal modes both fit the job, and neither is preferred.
         h.SetModes({h.Mode(), h.Mode()});
       },
       20205, 4152},
      {second_mode(&tools::IndexMode::rate), 20205, 4154},
      {[](EngineHost& h) {
         tools::IndexMode first = EngineHost::Mode();
         first.rate = 40;
         h.blocks[40] = tools::RateBlock({{1, {{{0, 0, 255, 255}}}}});
         h.SetModes({first, EngineHost::Mode(4)});  // the second without rates
         h.option.intchg_intent_type = 4;
       },
       0, 0},
      {second_mode(&tools::IndexMode::dither), 20205, 4154},
      {[](EngineHost& h) { h.halftone.output_type = 21; }, 20205, 9012},
      {[](EngineHost& h) { h.blocks.erase(tools::kSampleDither); }, 20205, 0},
      {[](EngineHost& h) { h.blocks[991] = Hex("'none'"); }, 20205, 4751},
      {[](EngineHost& h) { h.image.element_size = 3; }, 20206, 9001},
      {[](EngineHost& h) { h.image.input_type = 103; }, 20206, 9002},
      {[](EngineHost& h) { h.image.input_type = 106; }, 20206, 9003},
      {[](EngineHost& h) { h.halftone.h_expansion = 3; }, 20206, 9011},
      {[](EngineHost& h) { h.image.h_size_max = INT32_MAX, h.halftone.h_expansion = 8; }, 20206, 0},
      {[](EngineHost& h) { h.image.input_type = 104, h.option.clear_flag = 3; }, 20206, 0},
      {[](EngineHost& h) { h.option.multi_duty[2] = 4097; }, 20207, 6151},
      {[](EngineHost& h) { h.option.color_adjust.contrast = 51; }, 20207, 9031},
      {[](EngineHost& h) { h.option.color_adjust.gamma = 49; }, 20207, 9032},
      {[](EngineHost& h) { h.halftone.output_type = 0, h.option.color_adjust.saturation = 1; },
       20207, 9033},
      {[](EngineHost& h) { h.halftone.output_type = 3; }, 20207, 6351},
      {lut({0, 1, 2, 3}, 2, {100, 100}), 20207, 6352},
      {lut(kCmyk, 33, {100, 100}), 20207, 6354},
      {[](EngineHost& h) { h.image.input_type = 4; }, 20207, 6366},
      {lut(kCmyk, 2, {100, -1}), 20207, 6368},
      {lut(kCmyk, 2, {100, 0}), 20207, 0},
      {lut(kCmyk, 2, {100, 150}), 20207, 0},
      {[](EngineHost& h) { h.option.user_spec_color = kThreeInkColors.data(); }, 20207, 6551},
      {[](EngineHost& h) { h.option.user_spec_color = kNoInkColors.data(); }, 20207, 6551},
      {[](EngineHost& h) { h.option.user_spec_color = kTooManyColors.data(); }, 20207, 5451},
      {dot_sizes([](auto& ink) { ink.code = 9; }), 20207, 6751},
      {[](EngineHost& h) {
         h.blocks[tools::kSampleThreeDotSizes] = tools::DotSizeBlock(ThreeDotSizes(), 8);
       },
       20207, 6752},
      {dot_sizes([](auto& ink) {
         // A weight is needed for each of the three sizes.
         ink.weights = {35, 70};
       }),
       20207, 6754},
      {dot_sizes([](auto& ink) {
         // Weights have to rise with the dot's size.
         ink.weights = {70, 35, 120};
       }),
       20207, 6755},
      {dot_sizes([](auto& ink) {
         // This also breaks the rise from 35, but the cause is that of a weight of 0.
         ink.weights = {35, 0, 120};
       }),
       20207, 6756},
      {dot_sizes([](auto& ink) {
         ink.double_gamma = {200, 100};
       }),
       20207, 6758},
      {dot_sizes([](auto& ink) { ink.rates = [](int) {
                                   // The three rates add up to 4081, one more than the 4080 pixels
                                   // that can take a dot.
                                   return Ints{4000, 80, 1};
                                 }; }), 20207, 0},
      {dot_sizes([](auto& ink) { ink.rates = [](int l) {
                                   // More ink at a lighter level is refused: the rate falls from
                                   // 255 at level 0 to 0 at level 255.
                                   return Ints{255 - l, 0, 0};
                                 }; }), 20207,
       6852},
      {[](EngineHost& h) { h.image.input_type = 104, h.flags = 3; }, 20208, 0},
      // Diffusion takes 8-bit inks only, so 16-bit ones are refused before the first band.
      {diffusion(2, DQM_HT_ERROR_DIFFUSION), 20211, 0},
      {diffusion(2, DQM_HT_HYBRID), 20211, 0},
      {diffusion(1, DQM_HT_HYBRID), 0, 0},
      {[](EngineHost& h) { h.halftone.h_expansion = DQM_EXPANSION_HALF, h.flags = 0; }, 20218, 0},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(&expected - cases);
    EngineHost host;
    // The index is cut down to one mode first, and `change` runs after that, so that a case can
    // replace it with modes of its own.
    host.SetModes({host.Mode()});
    expected.change(host);
    EXPECT_EQ(host.Start(), expected.code);
    // Read after each start, so a cause left over from the case before would show in a row that
    // expects 0.
    EXPECT_EQ(DQM_GetErrorInfo(nullptr), expected.cause);
  }
}

TEST(Instance, RefusesAnOptionBlockThatIsShorterThanItSays) {
  EngineHost host;
  const Block table = CalibrationTable(0, 100);
  // The option is a bare pointer without a length. The note tells the engine that only 200 bytes
  // of the table are there, fewer than the table claims, so creation refuses it before reading on.
  const BlockLengthNote note(Bytes(table).first(200));
  host.option.calib_table = table.data();
  EXPECT_EQ(host.Create(), 20005);
}

TEST(Instance, PrintsUncalibratedWithATableThatItRefuses) {
  EngineHost host;
  Block table = CalibrationTable(1, 50);
  table[32] = 129;  // the curve ends one byte behind the block
  host.option.calib_table = table.data();
  // Unlike a block that is too short, a table with a bad curve does not stop the job. The start
  // succeeds and leaves only a cause behind, and cyan prints in full, not at the table's 50
  // percent.
  ASSERT_EQ(host.Start(), 0);
  EXPECT_EQ(DQM_GetErrorInfo(nullptr), 5255);
  EXPECT_EQ(InkOf(host.Print({0, 255, 255}), 0), 1);
}

TEST(Instance, ChecksEachValue) {
  // `code` is what setting the value returns, `start_code` what the start returns afterwards. A
  // refused value leaves no trace, so the job still starts. Values that are fine by themselves but
  // do not suit the job pass at first and fail at the start, such as a duty for DQM_KEY_DUTY_1
  // here.
  const struct {
    int key;
    Ints value;
    int code;
    int start_code;
  } cases[] = {
      {DQM_KEY_REDUCTION_METHOD, {2}, 20123, 0},
      {DQM_KEY_REDUCTION_METHOD, {1}, 20124, 0},
      {DQM_KEY_TEXT_ENHANCE, {0}, 0, 0},  // off, even where edges could not be enhanced
      {DQM_KEY_TEXT_ENHANCE, {1}, 20121, 0},
      {DQM_KEY_TEXT_ENHANCE, {3}, 20122, 0},
      {DQM_KEY_PATTERN_DITHER_0, {255, 255}, 0, 0},
      {DQM_KEY_PATTERN_DITHER_0, {9, 300}, 20112, 0},
      {DQM_KEY_PATTERN_DITHER_1, {0, 0, 1}, 20118, 0},
      {DQM_KEY_UNDER_WHITE, {1}, 20115, 0},
      {DQM_KEY_DUTY_0, {512, 512, 512, 512}, 0, 0},
      {DQM_KEY_DUTY_1, {512, 512, 512, 512}, 0, 20220},
      {DQM_KEY_WPRINT_OUTPUT, {3}, 20109, 0},
      {DQM_KEY_WPRINT_OUTPUT, {2}, 0, 20217},
      {DQM_KEY_WPRINT_OUTPUT, {1}, 0, 20206},  // there is no white ink
      {DQM_KEY_WPRINT_WHITE, {32769}, 20110, 0},
      {DQM_KEY_WPRINT_WHITE, {4096}, 0, 20217},
      {DQM_KEY_WPRINT_REDUCTION, {3}, 20111, 0},
      {DQM_KEY_ADDITIONAL_LUT_1, {0}, 20120, 0},
      {18, {0}, 20106, 0},
  };
  for (auto [key, value, code, start_code] : cases) {
    SCOPED_TRACE(key);
    EngineHost host;
    // The engine takes a bare pointer and reads as many numbers as the key calls for, so the short
    // lists are filled up with zeros to be long enough for each key.
    value.resize(32);
    ASSERT_EQ(host.Create(), 0);
    EXPECT_EQ(DQM_SetValue(host.handle, key, value.data()), code);
    EXPECT_EQ(DQM_StartJob(host.handle), start_code);
  }

  // A duty given as one factor for every ink is not replaced ink by ink.
  EngineHost host;
  DQM_SetDutyFactorValue(&host.option, 768);
  ASSERT_EQ(host.Create(), 0);
  const Ints duty(12, 512);
  EXPECT_EQ(DQM_SetValue(host.handle, DQM_KEY_DUTY_0, duty.data()), 20107);
  EXPECT_EQ(DQM_SetValue(host.handle, DQM_KEY_DUTY_1, duty.data()), 20108);
}

TEST(Instance, FreesEverythingWhicheverAllocationFails) {
  EngineHost host;
  const Block calibration = CalibrationTable(1, 90);
  // The mode, the calibration and both flags together make creation build many tables, so that the
  // loop below meets many allocations.
  host.SetModes({{.halftone = 5, .lut = 10, .sml = 21, .dither = 30, .dither_offset = 31}});
  host.blocks[tools::kSampleStandardLut] = LutWith(
      {tools::MonoLutChunk({0, 255}, std::identity()), tools::ValueChunk("mdbg", {100, 100})});
  host.halftone.output_type = DQM_OUTPUT_MONO;
  host.halftone.ht_type = DQM_HT_ERROR_DIFFUSION;
  host.option.calib_table = calibration.data();
  for (int n = 0;; ++n) {
    // The counter is the number of allocations that still succeed. It drops below 0 once one has
    // failed; if it has not, creation had enough, and the loop ends. Each round before that fails
    // one allocation later than the last.
    EngineHost::allocations_left = n;
    const int code = DQM_CreateInstance(&host.handle, &host.image, &host.halftone, &host.option,
                                        &host.callbacks, DQM_CREATE_QRSL2 | DQM_CREATE_SLUT);
    if (EngineHost::allocations_left >= 0) {
      EXPECT_EQ(code, 0);
      break;
    }
    ASSERT_TRUE(code == 201 || code == 202) << n;
    // The caller gets no handle to delete, so creation has to release by itself what it had
    // allocated until then.
    ASSERT_EQ(host.handle, nullptr);
    ASSERT_EQ(EngineHost::live_blocks, 0) << n;
  }
}

TEST(Instance, LaysDownTheInkOfItsTablesWithEveryHalftoneType) {
  const Ints expected = tools::SampleInks({32, 96, 160});
  for (const int type : {DQM_HT_DITHER, DQM_HT_ERROR_DIFFUSION, DQM_HT_HYBRID}) {
    EngineHost host;
    host.halftone.ht_type = type;
    ASSERT_EQ(host.Start(), 0);
    const std::vector<uint64_t> counts = host.Print({32, 96, 160});
    for (int ink = 0; ink < 4; ++ink) {
      // Small and medium dots count by their weight, so the three types may mix sizes differently
      // and still have to agree on the total ink.
      EXPECT_NEAR(InkOf(counts, ink), expected[ink] / 255.0, 0.02) << type << ", ink " << ink;
    }
  }
}

TEST(Instance, ServesEveryKindOfInput) {
  EngineHost host;
  host.halftone.output_type = DQM_OUTPUT_MONO;
  host.halftone.bit_per_color = 1;
  ASSERT_EQ(host.Start(), 0);
  // Gray 105 is 255 - 105 = 150 of black, and with one dot size the first count is the whole of
  // it: 4096 * 150 / 255, about 2409 dots.
  EXPECT_NEAR(host.Print({105, 105, 105}, 1)[0], 4096 * 150 / 255, 8);

  host.image.input_type = DQM_INPUT_CMYK;
  host.halftone = {1, 1, 0, tools::kSampleCmykSubType, 3, 600, 600, 2, 0, 1, 1};
  ASSERT_EQ(host.Start(), 0);
  EXPECT_THAT(host.Convert({9, 70, 200, 255}), ElementsAre(9, 70, 200, 255));

  // Planes come in LUT order, C c M m Y K, and dots in output order.
  host.image.input_type = DQM_INPUT_INKS + 6;
  host.halftone = {3, 1, 0, tools::kSampleSixInkSubType, 3, 600, 600, 2, 0, 1, 1};
  ASSERT_EQ(host.Start(), 0);
  // The light cyan plane is the second of the input but the fifth ink of the output, hence index
  // 4. 102 of 255 is 0.4.
  EXPECT_NEAR(InkOf(host.Print({0, 102, 0, 0, 0, 0}, 6), 4), 0.4, 0.005);

  host.image.input_type = DQM_INPUT_RGB;
  host.halftone = {1, 1, DQM_INTENT_MGZT, 0, 3, 600, 600, 2, 0, 1, 1};
  ASSERT_EQ(host.Start(), 0);
  const Ints gray = tools::SampleInks({90, 90, 90});
  // A photo converts to 16-bit inks, an 8-bit quantity being shifted up by eight bits.
  EXPECT_THAT(host.Convert({90, 90, 90}),
              ElementsAre(gray[0] << 8, gray[1] << 8, gray[2] << 8, gray[3] << 8));
  EXPECT_NEAR(InkOf(host.Print({90, 90, 90}), 3), gray[3] / 255.0, 0.005);

  // A second intent without a photo table of its own prints with the first's.
  host.blocks[tools::kSampleVividLut] =
      LutWith({tools::ColorLutChunk(3, kCmyk, {0, 255}, [](const Ints&) { return Ints(4, 9); })});
  host.option.intchg_intent_type = 6;
  host.image.intent_offset = 1;
  ASSERT_EQ(host.Start(), 0);
  EXPECT_EQ(host.Convert({90, 90, 90}, 4, 1), host.Convert({90, 90, 90}, 4, 0));
}

// Halftones a flat square of one quantity on the first of six ink planes of direct input, a photo
// or plain inks, and returns that ink's small, medium and large dots. A calibration curve may lift
// level 0 of every ink to `floor`.
std::vector<uint64_t> PrintDirect(int intent, int element_size, int quantity, int floor = 0,
                                  const Change& change = {},
                                  const DQM_BRS_FUNC* banding = nullptr) {
  EngineHost host;
  const Block calibration = CalibrationTable(0, 100, 6, floor);
  // The table is passed only with a floor, so that a floor of 0 prints without calibration.
  if (floor != 0) host.option.calib_table = calibration.data();
  host.image = {DQM_INPUT_INKS + 6, element_size, 1, 0, EngineHost::kWidth};
  host.halftone = {3, 1, intent, tools::kSampleSixInkSubType, DQM_HT_DITHER, 600, 600, 2, 0, 1, 1};
  // Runs last before the start, so that a case can override whatever is set above.
  if (change) change(host);
  EXPECT_EQ(host.Start(), 0);
  // Banding correction is taken only once the job has started.
  if (banding != nullptr) {
    EXPECT_EQ(DQM_SetBRSFunc(host.handle, banding), 0);
  }
  // There is room for 16-bit quantities; 8-bit ones use the first half. The other five planes stay
  // 0.
  std::vector<std::vector<uint8_t>> planes(6, std::vector<uint8_t>(2 * EngineHost::kWidth));
  for (int x = 0; x < EngineHost::kWidth; ++x) {
    if (element_size == 1) planes[0][x] = static_cast<uint8_t>(quantity);
    if (element_size == 2) StoreLe<uint16_t>(&planes[0][2 * x], static_cast<uint16_t>(quantity));
  }
  std::vector<const void*> lines;
  for (const auto& plane : planes) lines.push_back(plane.data());
  std::vector<std::vector<uint8_t>> dots(6, std::vector<uint8_t>(EngineHost::kWidth));
  std::vector<uint8_t*> dot_lines;
  for (auto& line : dots) dot_lines.push_back(line.data());
  const int32_t no_switching[] = {0, 0};
  EXPECT_EQ(DQM_StartPage(host.handle, no_switching), 0);
  for (int y = 0; y < EngineHost::kWidth; ++y) {
    EXPECT_EQ(DQM_Halftone(host.handle, dot_lines.data(), nullptr, lines.data(), nullptr,
                           EngineHost::kWidth, 0, 1, y),
              0);
  }
  // Six inks with three sizes each; the first three counts belong to the plane that was filled.
  std::vector<uint64_t> counts(18);
  EXPECT_EQ(DQM_GetDotCount64(host.handle, counts.data()), 0);
  return {counts.begin(), counts.begin() + 3};
}

std::vector<uint64_t> PrintDirectPhoto(int element_size, int quantity, int floor = 0,
                                       const Change& change = {},
                                       const DQM_BRS_FUNC* banding = nullptr) {
  return PrintDirect(DQM_INTENT_MGZT, element_size, quantity, floor, change, banding);
}

// Banding correction that answers every ink of every line with one curve, in sixteenths of a level.
struct OneCurve {
  // 16 sixteenths leave a level as it is and 8 halve it: level 200 becomes 1600, which is 100.
  explicit OneCurve(int sixteenths_per_level) {
    for (int level = 0; level < 256; ++level) curve[level] = level * sixteenths_per_level;
  }
  static uint32_t Answer(void* context, BRSCORES_GET_CORRECTION_INFO* request) {
    for (int i = 0; i < request->Count; ++i) {
      request->Curves[i] = static_cast<OneCurve*>(context)->curve.data();
    }
    return 0;
  }
  // The returned hook points to this object, which therefore has to outlive the job that uses it
  // and must not be moved.
  DQM_BRS_FUNC function() { return {Answer, this}; }
  std::array<uint32_t, 256> curve;
};

// The dot-size tables of a direct photo are widened to 16-bit quantities. Those above the darkest
// level print as it does, full ink, and an 8-bit quantity q as the 16-bit q << 8, also where
// calibration puts ink at 0.
TEST(Instance, DirectPhotosPrintEveryQuantityOnTheTablesScale) {
  const std::vector<uint64_t> darkest = PrintDirectPhoto(2, 255 << 8);
  EXPECT_THAT(darkest, ElementsAre(0, 0, EngineHost::kWidth * EngineHost::kWidth));
  // 65280 is the darkest level; the 255 quantities above it have no row of their own in the table.
  for (const int quantity : {(255 << 8) + 1, 65534, 65535}) {
    EXPECT_EQ(PrintDirectPhoto(2, quantity), darkest) << quantity;
  }
  for (const int floor : {0, 30}) {
    for (const int quantity : {0, 1, 64, 200, 255}) {
      EXPECT_EQ(PrintDirectPhoto(1, quantity, floor), PrintDirectPhoto(2, quantity << 8, floor))
          << quantity << ", floor " << floor;
    }
  }
  // Makes sure that the floor does put ink at 0, or the comparisons with floor 30 would prove no
  // more than those without.
  const std::vector<uint64_t> lifted = PrintDirectPhoto(2, 0, 30);
  EXPECT_GT(lifted[0] + lifted[1] + lifted[2], 0u);
}

// Every line of a direct photo is corrected afresh from the plain tables: a curve that halves each
// level prints an even level as its half, band after band. The quantities above the darkest level,
// 255 << 8, print its own row, also where the last two rows of the source differ.
TEST(Instance, DirectPhotosTakeBandingCorrectionAndTheirDarkestRow) {
  OneCurve halving(8);
  const DQM_BRS_FUNC halve = halving.function();
  // Even levels only, as their halves are whole levels: 200 << 7 is 100 << 8. Had the curve been
  // applied to tables that were already corrected, a later band would print a quarter.
  for (const int level : {2, 64, 128, 200, 254}) {
    EXPECT_EQ(PrintDirectPhoto(2, level << 8, 0, {}, &halve), PrintDirectPhoto(2, level << 7))
        << level;
  }

  // Small dots up to the level before the darkest, and only large ones there.
  const Change steep = [](EngineHost& host) {
    std::vector<tools::DotSizeInk> inks = ThreeDotSizes({1, 4, 2, 5, 3, 0});
    for (auto& ink : inks) {
      ink.rates = [](int level) { return level < 255 ? Ints{16 * level, 0, 0} : Ints{0, 0, 4080}; };
    }
    host.blocks[tools::kSampleThreeDotSizes] = tools::DotSizeBlock(inks);
  };
  OneCurve unchanged(16);
  const DQM_BRS_FUNC identity = unchanged.function();
  // An identity curve has to print as no correction does, so that the rows rebuilt for each line
  // are widened just as those built at the start.
  for (const DQM_BRS_FUNC* banding : {static_cast<const DQM_BRS_FUNC*>(nullptr), &identity}) {
    // The widened row of 255 << 8 lies 255/256 of the way from level 254 to 255: 16 small and 4064
    // large of 4080.
    const std::vector<uint64_t> darkest = PrintDirectPhoto(2, 255 << 8, 0, steep, banding);
    EXPECT_NEAR(darkest[0], 16, 4);
    // Small and large dots together cover each pixel: 16 + 4064 is the whole of 4080.
    EXPECT_EQ(darkest[0] + darkest[2], EngineHost::kWidth * EngineHost::kWidth);
    EXPECT_EQ(PrintDirectPhoto(1, 255, 0, steep, banding), darkest);
    for (const int quantity : {(255 << 8) + 1, (255 << 8) + 128, 65534, 65535}) {
      EXPECT_EQ(PrintDirectPhoto(2, quantity, 0, steep, banding), darkest) << quantity;
    }
    const std::vector<uint64_t> below = PrintDirectPhoto(2, 254 << 8, 0, steep, banding);
    EXPECT_EQ(below[2], 0u);
    // Level 254 is met exactly, without a share of the last row: 16 * 254 = 4064 small dots of
    // 4080, and no large ones.
    EXPECT_NEAR(below[0], 4096 * 4064 / 4080, 16);
  }
}

// Plain 16-bit inks are read on their own scale: each quantity prints as the 8-bit quantity of its
// upper byte, so that 254 << 8 is not full ink and 1 to 255 print as 0, even where calibration puts
// ink at 0.
TEST(Instance, DirectInksPrintEveryQuantityOnItsOwnScale) {
  for (const int floor : {0, 30}) {
    for (const int quantity : {0, 1, 64, 128, 200, 254, 255}) {
      const std::vector<uint64_t> bytes = PrintDirect(0, 1, quantity, floor);
      EXPECT_EQ(PrintDirect(0, 2, quantity << 8, floor), bytes) << quantity << ", floor " << floor;
      // The lower byte is dropped, not rounded: 0x80FF prints as 0x80 does.
      EXPECT_EQ(PrintDirect(0, 2, quantity << 8 | 0xFF, floor), bytes) << quantity;
    }
  }
  // Half ink on the 16-bit scale still prints small dots and few large ones, so it was not taken
  // for full ink.
  const std::vector<uint64_t> half = PrintDirect(0, 2, 32768);
  EXPECT_GT(half[0], 0u);
  EXPECT_LT(half[2], EngineHost::kWidth * EngineHost::kWidth / 2);

  // A duty factor scales a LUT, which direct inks do not pass through: they print as without it.
  for (const int factor : {512, 2048}) {
    const Change duty = [=](EngineHost& h) {
      EXPECT_EQ(DQM_SetDutyFactorValue(&h.option, factor), 0);
    };
    EXPECT_EQ(PrintDirect(0, 1, 128, 0, duty), PrintDirect(0, 1, 128)) << factor;
    EXPECT_EQ(PrintDirectPhoto(1, 128, 0, duty), PrintDirectPhoto(1, 128)) << factor;
  }
}

// Halftones lines of six direct inks whose first ink has quantity 200 in every other group of four
// pixels, whole or in calls of `call` pixels, each line after a line of full ink that leaves its
// quantities in the engine's ink lines. Level 0 is lifted, so that a group without ink that is
// dithered gets dots. Returns the dot lines, line after line and ink after ink.
std::vector<std::vector<uint8_t>> HalftoneInCalls(int intent, int element_size, int bits,
                                                  int call) {
  EngineHost host;
  // The floor of 30 makes blank pixels visible: a blank group that is skipped stays empty, while
  // one that is dithered by mistake gets dots.
  const Block calibration = CalibrationTable(0, 100, 6, 30);
  host.option.calib_table = calibration.data();
  host.image = {DQM_INPUT_INKS + 6, element_size, 1, 0, EngineHost::kWidth};
  host.halftone = {3, 1, intent, tools::kSampleSixInkSubType, DQM_HT_DITHER, 600, 600, bits,
                   0, 1, 1};
  EXPECT_EQ(host.Start(), 0);
  // Only the first ink has `quantity`, in pixels 0 to 3 of each eight; all other pixels and planes
  // get `empty`. With both arguments equal the planes are flat.
  const auto planes_of = [&](int quantity, int empty) {
    std::vector<std::vector<uint8_t>> planes(6, std::vector<uint8_t>(2 * EngineHost::kWidth));
    for (size_t ink = 0; ink < planes.size(); ++ink) {
      for (int x = 0; x < EngineHost::kWidth; ++x) {
        const int q = ink == 0 && x % 8 < 4 ? quantity : empty;
        if (element_size == 1) planes[ink][x] = static_cast<uint8_t>(q);
        if (element_size == 2) StoreLe<uint16_t>(&planes[ink][2 * x], static_cast<uint16_t>(q));
      }
    }
    return planes;
  };
  const int full = element_size == 1 ? 255 : 65535;
  const auto full_planes = planes_of(full, full);
  const auto line_planes = planes_of(element_size == 1 ? 200 : 200 << 8, 0);
  const auto pointers = [](const auto& planes) {
    std::vector<const void*> lines;
    for (const auto& plane : planes) lines.push_back(plane.data());
    return lines;
  };
  const int32_t no_switching[] = {0, 0};
  EXPECT_EQ(DQM_StartPage(host.handle, no_switching), 0);
  std::vector<std::vector<uint8_t>> printed;
  for (int y = 0; y < 8; ++y) {
    std::vector<std::vector<uint8_t>> dots(6, std::vector<uint8_t>(EngineHost::kWidth));
    std::vector<uint8_t*> dot_lines;
    for (auto& line : dots) dot_lines.push_back(line.data());
    // Both passes use line `y` and the same dot lines, so what is kept at the end is the second
    // pass. The temporary list of pointers lives until the call returns.
    EXPECT_EQ(DQM_Halftone(host.handle, dot_lines.data(), nullptr, pointers(full_planes).data(),
                           nullptr, EngineHost::kWidth, 0, 1, y),
              0);
    for (int x = 0; x < EngineHost::kWidth; x += call) {
      // The last call takes what is left: 64 pixels in calls of 5 end with one of 4.
      const int n = std::min(call, EngineHost::kWidth - x);
      EXPECT_EQ(DQM_Halftone(host.handle, dot_lines.data(), nullptr, pointers(line_planes).data(),
                             nullptr, n, x, 1, y),
                0);
    }
    printed.insert(printed.end(), dots.begin(), dots.end());
  }
  return printed;
}

// A pixel's dot depends on the pixels of the call alone: what the ink lines still hold past its
// end does not make a blank group there print, so a line prints the same whole and in pieces.
TEST(Instance, DirectInksPrintALineTheSameInCallsOfAFewPixels) {
  // The braces turn the constant into an int, so that both elements of the list have one type.
  for (const int intent : {0, int{DQM_INTENT_MGZT}}) {
    for (const int element_size : {1, 2}) {
      for (const int bits : {1, 2}) {
        const auto whole = HalftoneInCalls(intent, element_size, bits, EngineHost::kWidth);
        size_t dots = 0;
        for (const auto& line : whole)
          dots += std::ranges::count_if(line, [](uint8_t b) { return b != 0; });
        // Two blank results would be equal as well, so some dots have to be there.
        EXPECT_GT(dots, 0u);
        // None of these is a multiple of four, so the calls begin and end within the groups of
        // four pixels.
        for (const int call : {3, 5, 6}) {
          EXPECT_EQ(HalftoneInCalls(intent, element_size, bits, call), whole)
              << "intent " << intent << ", " << element_size << " bytes, " << bits
              << " bits, calls of " << call;
        }
      }
    }
  }
}

TEST(Instance, SwitchesInkPlanesOffByTheClearFlag) {
  // C M Y K R V and the clear ink, whose plane comes last.
  const Ints inks = {1, 2, 3, 0, 8, 9, 10};
  const struct {
    int flag;
    bool colors;
    bool clear;
  } cases[] = {{0, true, true}, {2, true, false}, {4, false, true}};
  // Each plane gets the same ink, so a count of 0 can only come from the flag. Cyan, the first
  // ink, stands for the colours.
  for (const auto& expected : cases) {
    EngineHost host;
    host.blocks[tools::kSampleThreeDotSizes] = tools::DotSizeBlock(ThreeDotSizes(inks));
    host.blocks[tools::kSampleDitherOffsets] =
        tools::DitherOffsetBlock(std::vector(7, std::array{0, 1, 0, 0, 1, 0}));
    host.image.input_type = DQM_INPUT_INKS + 7;
    host.halftone.output_type = 7;
    host.option.clear_flag = expected.flag;
    ASSERT_EQ(host.Start(), 0);
    const std::vector<uint64_t> counts = host.Print(std::vector<uint8_t>(7, 100), 7);
    EXPECT_EQ(InkOf(counts, 0) > 0, expected.colors) << expected.flag;
    EXPECT_EQ(InkOf(counts, 6) > 0, expected.clear) << expected.flag;
  }
}

TEST(Instance, ChoosesTheLutByTheIntentByte) {
  EngineHost host;
  const Block user_colors = Hex("04 00 0200 01020304 05060708");
  host.blocks[tools::kSampleVividLut] =
      LutWith({tools::ColorLutChunk(3, kCmyk, {0, 255}, [](const Ints&) {
        return Ints{10, 20, 30, 40};
      })});
  host.image.intent_offset = 1;
  host.option.intchg_intent_type = 6;
  host.option.user_spec_color = user_colors.data();
  ASSERT_EQ(host.Start(), 0);
  EXPECT_THAT(host.Convert({255, 0, 255}, 4, 0), ElementsAre(0, 255, 0, 0));
  EXPECT_THAT(host.Convert({255, 0, 255}, 4, 1), ElementsAre(10, 20, 30, 40));
  // Intent byte 4 selects the user's colours, and the pixel is then an index into them: 0, 0, 1 is
  // entry 1, the second one.
  EXPECT_THAT(host.Convert({0, 0, 1}, 4, 4), ElementsAre(5, 6, 7, 8));
}

TEST(Instance, DutyAndCorrectionsScaleTheInk) {
  // Cyan's identifiers, the second three, average 64: a factor of 0.5 + 64 / 256.
  static const Block kPrinterId = Hex("20 05 00 80 20 60 80");
  static const Block kUnmeasured = Hex("30 0500 00 00 00 00 00");
  static const Block kCalibration = CalibrationTable(1, 60);
  // The factors apply to 127, the ink that the input 128 leaves for cyan and magenta. Four times
  // 127 would pass full ink, so that case stops at 255 / 127.
  const struct {
    Change change;
    double cyan;
    double magenta;
  } cases[] = {
      {[](EngineHost& h) { h.option.multi_duty[0] = 512; }, 0.5, 1},
      {[](EngineHost& h) { h.option.multi_duty[1] = 1536; }, 1, 1.5},
      {[](EngineHost& h) { h.option.multi_duty[1] = 4096; }, 1, 255.0 / 127},
      {[](EngineHost& h) { DQM_SetDutyFactorValue(&h.option, 768); }, 0.75, 0.75},
      {[](EngineHost& h) { h.option.printer_id = kPrinterId.data(); }, 0.75, 1},
      {[](EngineHost& h) { h.option.printer_id = kUnmeasured.data(); }, 1, 1},
      // Factors stay between 0.5 and 1.496.
      {[](EngineHost& h) {
         h.option.printer_id = kPrinterId.data();
         const std::array high = {0, 300, 255, 300};
         // The lines ask for 300 and -200 where 255 and 0 are the ends of the scale, so both
         // factors run into their bounds.
         const std::array low = {0, -200, 255, -200};
         h.blocks[40] = tools::RateBlock({{1, {high, high, high}}, {2, {low, low, low}}});
       },
       98048.0 / 65536, 0.5},
      {[](EngineHost& h) {
         // With a calibration table the identifiers no longer count: 0.6 of the table times 0.5 of
         // the duty is 0.3. Their 0.75 would have made it 0.225.
         h.option.printer_id = kPrinterId.data();
         h.option.calib_table = kCalibration.data();
         h.option.multi_duty[0] = 512;
       },
       0.3, 1},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(&expected - cases);
    EngineHost host;
    tools::IndexMode mode = host.Mode();
    mode.rate = 40;
    host.SetModes({mode});
    const std::array line = {0, 0, 255, 255};
    // Each line maps a mean identifier to itself, 0 to 0 and 255 to 255. Block 40 is read only
    // because the mode names it.
    host.blocks[40] = tools::RateBlock({{1, {line, line, line}}, {2, {line, {}, line}}});
    std::vector<Ints> positions(12, {0, 3});
    // Each ink has three lists of positions, in the order of the ink codes, so 3 to 5 are cyan's.
    // The other inks read positions 0 and 3, whose mean of 128 gives 0.5 + 128 / 256 = 1, no
    // change.
    std::fill_n(positions.begin() + 3, 3, Ints{1, 2});
    // The first entry fits in all but its name and has no positions, so taking it would leave cyan
    // uncorrected.
    host.blocks[991] = tools::ConfigBlock({{1, 2, "XX", "", {}}, {1, 2, "MW", "", positions}});
    expected.change(host);
    ASSERT_EQ(host.Start(), 0);

    const std::vector<uint64_t> counts = host.Print({128, 128, 255});
    EXPECT_NEAR(InkOf(counts, 0), expected.cyan * 127 / 255, 0.006);
    EXPECT_NEAR(InkOf(counts, 1), expected.magenta * 127 / 255, 0.006);
  }
}

TEST(Instance, RoundsDotCountsAndClearsThem) {
  EngineHost host;
  ASSERT_EQ(host.Start(), 0);
  std::vector<uint8_t> black(EngineHost::kWidth), dots(EngineHost::kWidth);
  const void* lines[] = {black.data(), black.data(), black.data()};
  // All inks may write to one line, as only the counts matter here.
  uint8_t* dot_lines[] = {dots.data(), dots.data(), dots.data(), dots.data()};
  uint32_t counts[12];
  for (const auto& [pixels, tens] : {std::pair{45, 5u}, {44, 4u}, {0, 0u}}) {
    // Starts as neither 0 nor 1, so that the check below shows that the call has written it.
    int32_t any_dot = -1;
    ASSERT_EQ(DQM_Halftone(host.handle, dot_lines, &any_dot, lines, nullptr, pixels, 0, 1, 0), 0);
    EXPECT_EQ(any_dot, pixels > 0);
    // A unit of 10 is refused and must leave the counts alone, since the next call still has to
    // find them.
    EXPECT_EQ(DQM_GetDotCount(host.handle, counts, 10), 1203);
    EXPECT_EQ(DQM_GetDotCount(host.handle, counts, 1), 0);
    // Counts come in tens, rounded half up: 45 gives 5 and 44 gives 4. Reading clears them, or the
    // second round would have 89 dots and give 9.
    EXPECT_EQ(counts[11], tens);
  }
  EXPECT_EQ(DQM_Halftone(host.handle, dot_lines, nullptr, lines, nullptr, 1, 0, 1, -1), 702);
  // Two pixels from 63 on reach one past the width of 64.
  EXPECT_EQ(DQM_Halftone(host.handle, dot_lines, nullptr, lines, nullptr, 2, 63, 1, 0), 702);
}

// The LUT's own values, 100 at both ends, count only where the index gives the same; the others are
// unknown (-1).
TEST(Instance, ComparesTheDoubleGammaOfIndexLutAndDotSizes) {
  const struct {
    std::array<int, 2> index;
    int first_ink, other_inks, code;
    std::array<int32_t, 2> lut;
  } cases[] = {{{100, 100}, 100, 100, 0, {100, 100}},
               {{180, 100}, 100, 100, 1504, {-1, 100}},
               {{100, 180}, 100, 100, 1504, {100, -1}},
               {{100, 100}, 180, 100, 1506, {100, 100}},
               {{100, 100}, 180, 180, 1507, {100, 100}}};
  for (const auto& expected : cases) {
    EngineHost host;
    tools::IndexMode mode = host.Mode();
    mode.double_gamma = expected.index;
    host.SetModes({mode});
    std::vector<tools::DotSizeInk> inks = ThreeDotSizes();
    // Code 1504 means that index and LUT differ, 1506 that the inks differ among themselves, and
    // 1507 that they agree with each other but not with the LUT.
    for (auto& ink : inks)
      ink.double_gamma[0] = ink.code == 1 ? expected.first_ink : expected.other_inks;
    host.blocks[mode.sml] = tools::DotSizeBlock(inks);
    host.flags = 0;
    ASSERT_EQ(host.Start(), 0);
    int32_t lut[2], sml[2][12];
    EXPECT_EQ(DQM_GetDoubleGamma(host.handle, &lut[0], &lut[1], sml[0], sml[1]), expected.code);
    EXPECT_THAT(lut, ElementsAreArray(expected.lut));
    // The dot sizes' values come in output order, so entry 3 is black, one of the inks that
    // `other_inks` sets.
    EXPECT_EQ(sml[0][3], expected.other_inks);
  }
}

TEST(Instance, ListsAnInkSetWithoutAJobAndWithThePrintModesBlack) {
  EngineHost host;
  signed char codes[12];
  // An unknown output type gives 0 inks and no error code; the call needs the callbacks but no
  // instance.
  EXPECT_EQ(DQM_GetOutputColorOrderRough(21, codes, &host.callbacks), 0);
  ASSERT_EQ(DQM_GetOutputColorOrderRough(11, codes, &host.callbacks), 6);
  EXPECT_THAT(std::span(codes, 6), ElementsAre(1, 2, 3, 0, 4, 5));

  tools::IndexMode matte = host.Mode();
  // The name puts ink 12 in the place of the ordinary black, code 0; the other inks keep theirs.
  matte.ink_set = "12Matte";
  host.SetModes({matte});
  ASSERT_EQ(host.Start(), 0);
  ASSERT_EQ(DQM_GetOutputColorOrder(host.handle, codes), 4);
  EXPECT_EQ(codes[3], 12);
}

TEST(Instance, ConvertsForAnInkSetWhoseLutLacksAnInk) {
  EngineHost host;
  host.blocks[tools::kSampleThreeDotSizes] = tools::DotSizeBlock(ThreeDotSizes({1, 2, 3, 0, 18}));
  host.halftone.output_type = 26;
  ASSERT_EQ(host.Start(), 0);
  // The fifth ink is in the output but not in the LUT, so its line is written as 0.
  EXPECT_THAT(host.Convert({255, 255, 0}, 5), ElementsAre(0, 0, 255, 0, 0));

  // A photo's table has rows of the LUT's five inks, not of the output's seven.
  host.blocks[tools::kSampleThreeDotSizes] =
      tools::DotSizeBlock(ThreeDotSizes({1, 2, 3, 12, 4, 5, 13}));
  host.blocks[tools::kSampleDitherOffsets] =
      tools::DitherOffsetBlock(std::vector(7, std::array{0, 1, 0, 0, 1, 0}));
  // The gray goes to the fifth ink unchanged, so that a row read with a stride of seven inks would
  // show wrong numbers at once.
  const auto by_gray = [](const Ints& gray) { return Ints{1, 2, 3, 4, gray[0]}; };
  host.blocks[tools::kSampleStandardLut] =
      tools::LutBlock({tools::PhotoLutChunk({1, 2, 3, 12, 13}, 220, by_gray),
                       tools::InkLimitChunk(255), tools::ToningChunk(30)});
  host.halftone.output_type = 28;
  host.halftone.intent_type = DQM_INTENT_MGZT;
  ASSERT_EQ(host.Start(), 0);
  EXPECT_THAT(host.Convert({250, 250, 250}, 7), ElementsAre(1, 2, 3, 4, 250, 0, 0));
  // Its values are 16-bit, and so are counted in bytes.
  EXPECT_EQ(host.ConvertLine({250, 250, 250}, 7)[4], Ints(EngineHost::kWidth, 250));
}

// Without "inkd", or with a stored total of 0 or below, a photo's inks have no limit on their
// total: it prints like one whose limit the rows never reach, even with four inks at 80 percent.
TEST(Instance, APhotoLutWithoutATotalDutyLimitsNoInk) {
  // Gray 0 gives 200 * 255 = 51000 of each ink, and 65280 is full ink.
  const auto heavy = [](const Ints& gray) { return Ints(4, 200 * (255 - gray[0])); };
  // Takes the limit chunks by value, as it puts the photo table before them and the toning behind
  // them. An empty list makes a LUT without any limit.
  const auto photo = [&](std::vector<Block> limit) {
    limit.insert(limit.begin(), tools::PhotoLutChunk(kCmyk, 220, heavy));
    limit.push_back(tools::ToningChunk(30));
    return tools::LutBlock(limit);
  };
  EngineHost host;
  host.halftone = {1, 1, DQM_INTENT_MGZT, 0, 3, 600, 600, 2, 0, 1, 1};
  host.blocks[tools::kSampleStandardLut] = photo({tools::InkLimitChunk(4 * 255)});
  ASSERT_EQ(host.Start(), 0);
  const std::vector<uint64_t> unreached = host.Print({0, 0, 0});

  host.blocks[tools::kSampleStandardLut] = photo({});
  ASSERT_EQ(host.Start(), 0);
  EXPECT_THAT(host.Convert({0, 0, 0}), ElementsAre(51000, 51000, 51000, 51000));
  EXPECT_EQ(host.Print({0, 0, 0}), unreached);
  // Confirms that the heavy ink is really printed, so that the equality above is not one of two
  // cut totals.
  EXPECT_GT(InkOf(unreached, 0), 0.7);
  for (const int none : {0, -5}) {
    host.blocks[tools::kSampleStandardLut] = photo({tools::InkLimitChunk(none)});
    ASSERT_EQ(host.Start(), 0);
    EXPECT_THAT(host.Convert({0, 0, 0}), ElementsAre(51000, 51000, 51000, 51000)) << none;
  }

  // The smallest total, 1, leaves only the black, which toning does not take from.
  host.blocks[tools::kSampleStandardLut] = photo({tools::InkLimitChunk(1)});
  ASSERT_EQ(host.Start(), 0);
  EXPECT_THAT(host.Convert({0, 0, 0}), ElementsAre(0, 0, 0, 51000));

  // A total of one full ink (255) leaves the black, and yellow fills up the rest.
  host.blocks[tools::kSampleStandardLut] = photo({tools::InkLimitChunk(255)});
  ASSERT_EQ(host.Start(), 0);
  // The total is 255 << 8 = 65280. Black takes its 51000 first, yellow gets the remaining 14280,
  // and nothing is left for cyan and magenta.
  EXPECT_THAT(host.Convert({0, 0, 0}), ElementsAre(0, 0, 65280 - 51000, 51000));
}

TEST(Instance, PutsWhiteWhereTheColoursLeaveRoom) {
  // White is 200 less the cyan; below a lightness of 100 colours halve and white stays.
  DQM_WPRINT_WHITE_INFO white{{4096}, {255 << 12}, 200 << 12, 0, 1};
  Block curves = Hex("02 0001 02 0C");
  // Two curves of 256 equal entries in the same twelve-bit scale: 0x0800 is one half, for the
  // colours, and 0x1000 is 1, for white. They have to be complete before the next statement stores
  // a pointer to them, and to live as long as the jobs below.
  for (const uint8_t high_byte : {0x08, 0x10}) {
    for (int i = 0; i < 256; ++i) curves.insert(curves.end(), {0, high_byte});
  }
  const DQM_WPRINT_REDUCTION_INFO reduction{3, {}, {100, 0, 0}, 0, 1, 0, curves.data()};
  // Mode 0 gives the white alone, 1 the colours alone and 2 both.
  const struct {
    int32_t mode;
    Ints light, dark;
  } cases[] = {{0, {0, 0, 0, 0, 120}, {0, 0, 0, 0, 120}},
               {1, {80, 60, 40, 20, 0}, {40, 30, 20, 10, 0}},
               {2, {80, 60, 40, 20, 120}, {40, 30, 20, 10, 120}}};
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.mode);
    const Ints inks = {1, 2, 3, 0, 16};
    // The LUT's own 7 for white turns up in no result: white is computed or 0.
    const auto everywhere = [](const Ints&) { return Ints{80, 60, 40, 20, 7}; };
    EngineHost host;
    host.blocks[tools::kSampleStandardLut] =
        LutWith({tools::ColorLutChunk(3, inks, {0, 255}, everywhere)});
    host.blocks[tools::kSampleThreeDotSizes] = tools::DotSizeBlock(ThreeDotSizes(inks));
    host.halftone.output_type = 34;
    ASSERT_EQ(host.Create(), 0);
    // The three values go in between creation and the start, as a running job takes none.
    ASSERT_EQ(DQM_SetValue(host.handle, DQM_KEY_WPRINT_OUTPUT, &expected.mode), 0);
    ASSERT_EQ(DQM_SetValue(host.handle, DQM_KEY_WPRINT_WHITE, &white), 0);
    ASSERT_EQ(DQM_SetValue(host.handle, DQM_KEY_WPRINT_REDUCTION, &reduction), 0);
    ASSERT_EQ(DQM_StartJob(host.handle), 0);

    EXPECT_EQ(host.Convert({9, 101, 9}, 5), expected.light);
    // A level of 100 itself counts as dark, one more as light.
    EXPECT_EQ(host.Convert({9, 100, 9}, 5), expected.dark);
    const std::vector<uint64_t> counts = host.Print({9, 101, 9}, 5);
    for (int ink = 0; ink < 5; ++ink) {
      EXPECT_NEAR(InkOf(counts, ink), expected.light[ink] / 255.0, 0.005) << ink;
    }
  }
}

TEST(Instance, PatternDitherHoldsCyanSteadyUpToALimitThatFollowsTheDuty) {
  // Red 2 lies between two nodes, so its inks of about 100 waver from block to block.
  const auto steep = [](const Ints& color) { return Ints(4, color[0] == 0 ? 80 : 120); };
  // Cyan is 80 + 40 * 2 / 5 = 96. A limit of 130 covers it and one of 70 does not, but at half
  // duty the same 96 prints as 48, within 70. A limit of 0 switches the hold off.
  const struct {
    int limit, duty;
    bool held;
  } cases[] = {{0, 1024, false}, {130, 1024, true}, {70, 1024, false}, {70, 512, true}};
  for (const auto& expected : cases) {
    SCOPED_TRACE(&expected - cases);
    EngineHost host;
    host.blocks[tools::kSampleStandardLut] =
        LutWith({tools::ColorLutChunk(3, kCmyk, {0, 5, 255}, steep)});
    // One dot size, so that the number of dots rises with the level.
    host.halftone.bit_per_color = 1;
    host.option.multi_duty[0] = expected.duty;
    // Only the first ink gets a limit; the rest are 0, so black has to go on wavering in each
    // case.
    const int32_t limits[DQM_MAX_INKS] = {expected.limit};
    ASSERT_EQ(host.Create(), 0);
    ASSERT_EQ(DQM_SetValue(host.handle, DQM_KEY_PATTERN_DITHER_0, limits), 0);
    ASSERT_EQ(DQM_StartJob(host.handle), 0);

    const std::vector<Ints> lines = host.ConvertLine({2, 0, 0});
    const auto is_steady = [](const Ints& line) {
      return std::ranges::min(line) == std::ranges::max(line);
    };
    EXPECT_EQ(is_steady(lines[0]), expected.held);
    EXPECT_FALSE(is_steady(lines[3]));
    // Held or not, the mean ink stays the same: 4096 * 96 / 255 is about 1542 dots, and half of
    // that at half duty.
    EXPECT_NEAR(host.Print({2, 0, 0})[0], 4096 * 96 / 255 * expected.duty / 1024, 200);
  }
}

TEST(Instance, HalvesTheWidthByEitherMean) {
  // With a double gamma of 300, half of full ink is stored as 161, not as 128.
  for (const auto& [method, mean] : {std::pair{0, 128}, {1, 161}}) {
    SCOPED_TRACE(method);
    const auto cyan_for_red = [](const Ints& color) { return Ints{255 - color[0], 0, 0, 0}; };
    EngineHost host;
    host.blocks[tools::kSampleStandardLut] =
        LutWith({tools::ColorLutChunk(3, kCmyk, {0, 255}, cyan_for_red)}, {300, 100});
    host.halftone.h_expansion = DQM_EXPANSION_HALF;
    ASSERT_EQ(host.Create(), 0);
    ASSERT_EQ(DQM_SetValue(host.handle, DQM_KEY_REDUCTION_METHOD, &method), 0);
    ASSERT_EQ(DQM_StartJob(host.handle), 0);

    std::vector<uint8_t> stripes(EngineHost::kWidth), cyan(EngineHost::kWidth);
    // Every other pixel has full red, so each pair that is merged holds one pixel without cyan and
    // one with full cyan.
    for (size_t x = 0; x < stripes.size(); x += 2) stripes[x] = 255;
    const void* lines[] = {stripes.data(), stripes.data(), stripes.data()};
    // A null line is allowed for inks that the caller does not want.
    uint8_t* inks[] = {cyan.data(), nullptr, nullptr, nullptr};
    int32_t start = 0;
    int32_t length = 0;
    ASSERT_EQ(DQM_ConvertColor(host.handle, inks, &start, &length, lines, nullptr, 20, 8, 1, 0), 0);
    // Start and length are halved too: 20 pixels from 8 on become 10 from 4 on. An odd length such
    // as 9 would split a pair and is refused.
    EXPECT_EQ(std::pair(start, length), std::pair(4, 10));
    for (int x = 4; x < 14; ++x) EXPECT_NEAR(cyan[x], mean, 1);
    EXPECT_EQ(DQM_ConvertColor(host.handle, inks, &start, &length, lines, nullptr, 9, 8, 1, 0),
              802);

    // Cyan is full, but the lines have half the width, and `InkOf` divides by the whole square.
    EXPECT_EQ(InkOf(host.Print({0, 0, 0}), 0), 0.5);
  }
}

}  // namespace
}  // namespace kvcg::test

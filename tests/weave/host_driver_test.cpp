// The host-side driver's commands, states and values.
#include <gmock/gmock.h>

#include <set>

#include "tests/weave/host_job.h"
#include "tests/weave/modes.h"
#include "tools/printer/stream.h"
#include "weave/host/positioning.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;
using tools::Block;
using tools::WeaveModel;
using weave::HostDriver;

// The bytes of one line of two planes, five bytes each, which is what a HostJob starts with: an
// h_size of 5 and two inks.
constexpr size_t kLineSize = 10;

// Sets all bits in both planes, so every pass that reaches a raster of the page has dots to send.
Lines SolidLines(int count) { return Lines(count, Block(kLineSize, 0xFF)); }

// The first field of every command of that name.
std::vector<int32_t> Fields(const Block& sent, std::string_view name) {
  // "ESC i" is read by its first byte, the colour code. For the other names the first four bytes
  // are read as one little-endian number, so the name must be of a command with at least four
  // bytes of parameters.
  std::vector<int32_t> fields;
  const tools::Stream stream(sent);
  for (const tools::Command& command : stream.All(name)) {
    fields.push_back(name == "ESC i" ? command.parameters[0]
                                     : LoadLe<int32_t>(command.parameters.data()));
  }
  return fields;
}

// Checks with EXPECT, since a function that returns a value cannot use ASSERT. A refused call is
// therefore reported, and the rest of the page still runs.
Block SendPage(HostJob& job, int first_raster, const Lines& lines, int left_offset = 0) {
  EXPECT_EQ(job.StartPage(left_offset), 0);
  EXPECT_EQ(job.Draw(first_raster, lines), 0);
  EXPECT_EQ(job.EndPage(), 0);
  return job.TakeSent();
}

// Hands over the rasters from first up to but not including end, one to a block, and numbers them
// by their place in lines. The stride is half a line, so the second plane is found five bytes
// after the first.
void Draw(HostDriver& driver, const Lines& lines, int first, int end) {
  for (int raster = first; raster < end; ++raster) {
    const uint8_t* line = lines[raster].data();
    const weave::RasterBlock block{&line, kLineSize / 2, raster, 1};
    driver.ICM_DrawData(&block);
  }
}

// The only dot is in the second plane, so one image goes out, for colour 0x02. Passes stand 7
// rasters apart from -24 on, and the feeds of the three blank ones add up to a single 0x15 = 21.
// That puts the head at -3, where nozzle 2, with four rasters from nozzle to nozzle, lies at -3 +
// 8 = 5. The left offset of 37 becomes a position of 0x20 = 32. Of the other 5 dots four fill a
// byte of two-bit dots, and the last turns 0xC0 into 0x30.
TEST(HostDriver, SendsOnlyThePassAndTheBytesThatHaveDots) {
  HostJob job({}, 20);
  ASSERT_EQ(job.Start(), 0);
  // Raster 5 lies under nozzle 2 of the fourth pass, and 37 dots are 32, a byte and one more.
  EXPECT_EQ(SendPage(job, 5, {Hex("00 00 00 00 00  C0 00 00 00 00")}, 37),
            Hex("1B '(D' 04 00 A0 05 10 04  1B '(m' 04 00 20 00 00 00  1B '(e' 02 00 00 11"
                "1B '(v' 04 00 15 00 00 00  1B '($' 04 00 20 00 00 00  1B 'i' 02 01 02 04 00 07 00"
                "FD 00  FD 00  03 00 30 00 00  FD 00  FD 00  FD 00  FD 00  0D"));
}

TEST(HostDriver, SendsNoiseRaw) {
  HostJob job({}, 100);
  // Must be set before Start, which is handed print_data. Two planes of 50 bytes make the lines of
  // 100 below.
  job.print_data.h_size = 50;
  ASSERT_EQ(job.Start(), 0);
  Random random(1);
  Lines lines(100);
  for (Block& line : lines) line = random.Noise(100);
  const tools::Stream stream(SendPage(job, 0, lines));
  const std::vector<tools::Command> images = stream.All("ESC i");
  // The second parameter tells packed lines (1) from raw ones (0). Blank lines pack well, while
  // noise has hardly any runs, so an image from the middle of the page is expected raw.
  EXPECT_EQ(images.front().parameters[1], 1) << "the first pass is mostly above the page";
  EXPECT_EQ(images[images.size() / 2].parameters[1], 0);
}

// A pass can go once the buffer's last raster is in: -24 + 32 = 8 rasters, so 7 send nothing and
// the eighth sends both colours. The page's length may be set until then. A length of 0 is refused
// for its value and leaves the page usable, while 90 is refused with another code because a pass
// is already out.
TEST(HostDriver, SendsAPassAsSoonAsItsRastersHaveCome) {
  HostJob job({}, 100);
  ASSERT_EQ(job.Start(), 0);
  ASSERT_EQ(job.StartPage(), 0);
  // The first pass stands at -24, and the buffer is 32 deep.
  ASSERT_EQ(job.Draw(0, SolidLines(7)), 0);
  EXPECT_THAT(Fields(job.TakeSent(), "ESC i"), ElementsAre());
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_LENGTH, 0), 1026);
  ASSERT_EQ(job.Draw(7, SolidLines(1)), 0);
  EXPECT_THAT(Fields(job.TakeSent(), "ESC i"), ElementsAre(0x00, 0x02));
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_LENGTH, 90), 1064);
}

TEST(HostDriver, SendsTheTopOfPageCommandOncePerPage) {
  WeaveModel model;
  model.units[0].functions = 0x4;
  model.units[0].sources = {{.source = IRACD_SOURCE_NODEPTHS}};
  for (const bool with_settings : {false, true}) {
    HostJob job(model, 60);
    job.option.instruction = with_settings ? IRACD_INSTRUCTION_T0 : 0;
    ASSERT_EQ(job.Start(), 0);
    for (int page = 0; page < 2; ++page) {
      // The two lines start at raster 40, so the head has to be fed before the first image. That
      // shows on which side of the feeds "ESC ( d" comes.
      const std::string names = tools::Stream(SendPage(job, 40, SolidLines(2))).Names();
      EXPECT_THAT(names, testing::StartsWith(std::string("ESC ( D, ESC ( m, ESC ( e, ") +
                                             (with_settings ? "" : "ESC ( v, ") +
                                             "ESC ( d, ESC ( v, ESC i"));
      // The first and the last place are the same when the name occurs once. That it occurs at all
      // follows from the check above.
      EXPECT_EQ(names.find("ESC ( d"), names.rfind("ESC ( d"));
    }
  }
}

TEST(HostDriver, NullPassesAreMovesOfNothing) {
  WeaveModel model = ZonedModel();
  model.modes[0].null_pass_kinds = {2, 2};
  model.modes[0].null_passes = {1, 4};
  HostJob job(model, 54);
  ASSERT_EQ(job.Start(), 0);
  // A null pass shows as a feed of 0 that is sent by itself and not added to the next feed. Count
  // the pass that the last 7 leads to as number 0 of the bottom's: the feeds after it, 0, 1, 1, 0,
  // 1, lead to numbers 1 to 5, and the zeros fall on 1 and 4, as null_passes has them.
  EXPECT_THAT(Fields(SendPage(job, 0, SolidLines(54)), "ESC ( v"),
              ElementsAre(1, 1, 1, 1, 7, 7, 7, 7, 0, 1, 1, 0, 1));
}

TEST(HostDriver, RescalesAndCorrectsItsPositions) {
  WeaveModel model;
  model.margins = {3, 10};
  model.length_denominator = 180;
  tools::WeaveUnit& unit = model.units[0];
  // 0x100 goes with the vertical correction and 0x2000 with the horizontal table. The later cases
  // set just the one whose table they fill.
  unit.functions = 0x100 | 0x2000;
  unit.sources[0].head_top_base = -25;
  unit.vertical_correction = {900, {0, 1, -1}};
  unit.horizontal_table = {720, {1, 2}, {1, 5}};
  HostJob job(model, 100);
  // The ink list and the count of planes must agree. With one ink a pass sends one image, so there
  // is one horizontal position for each feed below.
  job.inks = {0};
  job.print_data.ink = 1;
  ASSERT_EQ(job.Start(), 0);
  // The margins come in 180ths and are answered in the 900ths of the vertical correction: 3 * 900
  // / 180 = 15, and 10 gives 50.
  EXPECT_EQ(job.margins.margin1, 15);
  EXPECT_EQ(job.margins.margin2, 50);
  // The feeds of the blank passes at the end of a page must not reach the next one.
  for (int page = 0; page < 2; ++page) {
    const Block sent = SendPage(job, 0, SolidLines(8), 16);
    // 2.5 steps to the raster; only the first feed is rounded up.
    EXPECT_THAT(Fields(sent, "ESC ( v"), ElementsAre(3, 18, 16, 17, 18));
    // A left offset of 16 is 32 in 720ths. The table adds 1 for one pass and then 5 for two, which
    // gives 33, 37, 37 and again 33, 37.
    EXPECT_THAT(Fields(sent, "ESC ( $"), ElementsAre(33, 37, 37, 33, 37));
  }
  // With two phases, each entry of the table holds an offset for each. The entries change with
  // every pass, the phase after four, and each pass sends two colours.
  WeaveModel phased = TwoPhaseModel();
  phased.units[0].functions = 0x2000;
  phased.units[0].horizontal_table = {720, {1, 1}, {1, 3, 5, 7}};
  HostJob two_phases(phased, 100);
  ASSERT_EQ(two_phases.Start(), 0);
  const std::vector<int32_t> positions =
      Fields(SendPage(two_phases, 0, SolidLines(40), 16), "ESC ( $");
  // Must stop the test when there are fewer, since the next line reads 16 entries.
  ASSERT_GE(positions.size(), 16);
  // The first entry holds 1 and 3, the second 5 and 7. In the first phase the positions alternate
  // between 32 + 1 and 32 + 5, in the second between 32 + 3 and 32 + 7.
  EXPECT_THAT(std::vector(positions.begin(), positions.begin() + 16),
              ElementsAre(33, 33, 37, 37, 33, 33, 37, 37, 35, 35, 39, 39, 35, 35, 39, 39));
  // A resolution of 1 is a resolution; one of 0 is a damaged resource.
  EXPECT_EQ(weave::Rescale(7, 3, 1), 21);
  // 7 * 3 / 2 is 10.5, which rounds up to 11. A value of 0 stays 0 and needs no division, so the
  // resolution of 0 is refused only when there is something to rescale.
  EXPECT_EQ(weave::Rescale(7, 3, 2, /*round_up=*/true), 11);
  EXPECT_EQ(weave::Rescale(0, 3, 0), 0);
  EXPECT_THROW(weave::Rescale(7, 3, 0), int);
}

// The pass at 70 waits as the bottom's first, and goes out at 74 as one of the body's.
TEST(HostDriver, RescalesTheFeedThatAGrowingRollLengthens) {
  WeaveModel model = ZonedModel();
  model.modes[0].bottom_alignment[0].shift = -4;
  model.units[0].sources = {{.source = IRACD_SOURCE_ROLL_PAPER, .head_top_base = 0}};
  model.units[0].functions = 0x100;
  // At 720 there are two steps to the raster, and the correction of 0 leaves the feeds as they
  // are.
  model.units[0].vertical_correction = {720, {0}};
  HostJob job(model, 100);
  ASSERT_EQ(job.Start(), 0);
  ASSERT_EQ(job.StartPage(), 0);
  ASSERT_EQ(job.Draw(0, SolidLines(100)), 0);
  // Drops what the first 100 rasters sent, so the check below sees just the feeds that follow when
  // the roll grows beyond its announced length.
  job.TakeSent();
  ASSERT_EQ(job.Draw(100, SolidLines(14)), 0);
  // 14 steps are the body's feed of 7 rasters. Had the waiting pass kept the feed that led to 70,
  // the first number would be 4 rasters, or 8 steps, smaller.
  EXPECT_THAT(Fields(job.TakeSent(), "ESC ( v"), ElementsAre(14, 14));
}

// Each change is made after the job has its usual values and before Start. The two cases for
// shifts belong together: a job has two inks, so a bad value for the second is refused and the
// same value for a third is not looked at.
TEST(HostDriver, RefusesJobsThatItCannotPrint) {
  const std::pair<void (*)(WeaveJob&), uint32_t> cases[] = {
      {[](WeaveJob& job) { job.option.pixel_shift = nullptr; }, 1010},
      {[](WeaveJob& job) { job.identifier.paper_source = 5; }, 1011},
      {[](WeaveJob& job) { job.print_data.length = 0; }, 1011},
      {[](WeaveJob& job) { job.print_data.h_size = 0; }, 1011},
      {[](WeaveJob& job) { job.print_data.ink = 33; }, 1011},
      {[](WeaveJob& job) { job.option.correction = 128; }, 1011},
      {[](WeaveJob& job) { job.shifts[1] = -17; }, 1012},
      {[](WeaveJob& job) { job.shifts[2] = -17; }, 0},
      {[](WeaveJob& job) { job.print_data.h_size = INT32_MAX; }, 5002},
  };
  for (const auto& [change, code] : cases) {
    HostJob job({}, 20);
    change(job);
    EXPECT_EQ(job.Start(), code);
  }
}

TEST(HostDriver, RefusesUnitsThatItCannotPrintWith) {
  using Unit = tools::WeaveUnit;
  const std::pair<void (*)(Unit&), uint32_t> cases[] = {
      {[](Unit& unit) { unit.phase_count = 3; }, 5006},
      {[](Unit& unit) { unit.bits_per_dot = 3; }, 5006},
      {[](Unit& unit) { unit.commands.head_resolution = 0; }, 5006},
      {[](Unit& unit) { unit.sources[0].buffer_depth = 0; }, 2039},
      {[](Unit& unit) { unit.set_indices = {1}; }, 2039},
      {[](Unit& unit) {
         unit.mask_sets = {{.pass_count = 2, .levels = {1, 2}}};
       },
       1082},
      {[](Unit& unit) { unit.mask_sets = {{.kind = 0x8, .pass_count = 2}}; }, 2039},
      {[](Unit& unit) {
         unit.mask_sets = {{.kind = 0x200, .pass_count = 2, .table = {4, 0}}};
       },
       1028},
      {[](Unit& unit) {
         unit.mask_sets = {{.kind = 0x4040, .pass_count = 65535, .threshold = {65535, 0, 1}}};
       },
       1038},
      // At the page's start:
      {[](Unit& unit) {
         unit.colors = {0x00, 0x04};
       },
       3020},
      {[](Unit& unit) { unit.sources[0].top_not_printed = 70; }, 3023},
      {[](Unit& unit) {
         unit.functions = 0x40, unit.areas = {1, {0}, {0}, {0}};
       },
       1021},
      {[](Unit& unit) {
         unit.functions = 0x40, unit.areas = {1, {0, 0}, {0, 2}, {0, 9}};
       },
       1021},
      {[](Unit& unit) {
         unit.functions = 0x200, unit.colors = {0}, unit.split = {1, 1, {0}};
       },
       1018},
  };
  for (const auto& [change, code] : cases) {
    WeaveModel model = OverlapModel();
    // The mask table and the matrix are put in before the change, so that the cases whose mask
    // sets refer to them fail for their own reason.
    model.mask_tables = {{.rows = {1, 2, 3}}};
    model.threshold_matrices = {{1, {128}}};
    change(model.units[0]);
    HostJob job(model, 70);
    const uint32_t start = job.Start();
    // StartPage is called only when Start has accepted the unit. A case fails if both accept it,
    // or if the first refusal has another code.
    EXPECT_EQ(start != 0 ? start : job.StartPage(), code);
  }
}

// A pass prints the horizontal phase of its rasters that its identifier names, and a nozzle the
// halftone layer of its stack. A unit whose passes name one that the rasters lack is refused, since
// they would print nothing; identifiers that are only compared may be anything.
TEST(HostDriver, RefusesPassesThatNameAPhaseOrLayerWithoutRasters) {
  // The identifiers of the first layer of a kind.
  const struct {
    WeaveModel (*model)();
    int kind;
    tools::Numbers identifiers;
    uint32_t code;
  } identified[] = {
      {ZonedModel, 1, {}, 2040},
      {ZonedModel, 1, {1, 2}, 2040},
      {ZonedModel, 0, {0}, 2040},
      {ZonedModel, 5, {2}, 2040},  // the switching passes hand theirs to the bottom
      {TwoPhaseModel, 1, {1, 2, 3}, 2040},
      {TwoHeadModel, 215, {2}, 2040},
      {PropagationModel, 1, {2}, 2040},
      {TwoPhaseModel, 1, {2, 1}, 0},
      {TwoPhaseModel, 2, {}, 0},
      {OverlapModel, 3, {7}, 0},
      {PropagationModel, 0, {2}, 0},
  };
  for (int index = 0; const auto& [make, kind, identifiers, code] : identified) {
    WeaveModel model = make();
    // Replaces the identifiers in the first layer of that kind. The result of find is used
    // unchecked, so a case must name a kind that the model's first mode has.
    std::ranges::find(model.modes[0].layers, kind, &tools::WeaveLayer::kind)->identifiers =
        identifiers;
    HostJob job(model, 70);
    EXPECT_EQ(job.Start(), code) << "case " << index++;
  }

  // Layers of heads that the model lacks, and joints of a single head, are passed over.
  WeaveModel single_head = ZonedModel();
  for (const int kind : {201, 16}) {
    // The copy gets {2}, which the table above shows to be refused in a layer that counts. Start
    // succeeds here just because layers of these kinds are passed over.
    single_head.modes[0].layers.push_back(single_head.modes[0].layers[1]);
    single_head.modes[0].layers.back().kind = kind;
    single_head.modes[0].layers.back().identifiers = {2};
  }
  EXPECT_EQ(HostJob(single_head, 70).Start(), 0);
  // Unless the passes after the body take their identifiers from head 1's body, where 0, and so
  // an empty table, lets them take over any nozzle.
  for (const uint32_t flag : {0x8000, 0x4000}) {
    single_head.modes[0].flags = flag;
    // Taken after the layers above were added, since adding to a vector may move its elements and
    // leave the reference dangling.
    tools::Numbers& lent = single_head.modes[0].layers[4].identifiers;
    for (const auto& [identifiers, code] :
         {std::pair<tools::Numbers, uint32_t>{{2}, 2040}, {{0, 1}, 0}, {{0}, 0}, {{}, 0}}) {
      lent = identifiers;
      HostJob job(single_head, 70);
      ASSERT_EQ(job.Start(), code) << flag << " " << identifiers.size();
      Random random(flag);
      // An accepted table must also print the right dots. That a job starts would not show that
      // passes after the body still find their rasters.
      if (code == 0) {
        EXPECT_TRUE(job.PrintsPage(random, 3)) << flag << " " << identifiers.size();
      }
    }
  }

  // Without inks assigned to the stacks, the rasters have one layer.
  const struct {
    tools::Numbers halftones;
    tools::Block inks;
    uint32_t code;
  } layered[] = {
      {{0, 2, 0, 1}, {0x01, 0x04, 0x02, 0x00}, 2040},
      {{0, 1, 0, 1}, {}, 2040},
      {{0, -1, -1, 0}, {}, 0},
  };
  for (const auto& [halftones, inks, code] : layered) {
    WeaveModel model;
    model.nozzles = {14};
    model.units[0].functions = 0x10000;
    model.units[0].colors = {0x00, 0x01};
    model.units[0].layered_halftone = {2, {0, 7, 0, 7}, halftones, inks};
    HostJob job(model, 70);
    EXPECT_EQ(job.Start(), code) << halftones[1];
  }
}

TEST(HostDriver, RefusesPassesFarFromThePage) {
  WeaveModel model;
  // Start and StartPage accept this origin. No raster is drawn, so the end of the page is the
  // first call that has to work out where the passes lie.
  model.modes[0].origin = 2'000'000'000;
  HostJob job(model, 20);
  ASSERT_EQ(job.Start(), 0);
  ASSERT_EQ(job.StartPage(), 0);
  EXPECT_EQ(job.EndPage(), 3025);
}

// The head spans 25 rasters. On a page of 102 the bottom passes stand at 74 .. 77, and a roll needs
// all but the first, which is the body's too, held back.
TEST(HostDriver, FailsWhereItsRingIsTooShallow) {
  struct Case {
    int depth, rasters;
    uint32_t code;
  };
  // A depth of 24 is one less than the head's span and fails even without growth, but not before
  // drawing, as Start and StartPage must succeed. 25 is enough for a page that stays at 102. To
  // grow to 110 it takes 28: the span of 25 and 3 more for the passes at 75, 76 and 77 that are
  // held back.
  const Case cases[] = {
      {24, 102, 2039}, {25, 102, 0}, {25, 110, 1078}, {27, 110, 1078}, {28, 110, 0}};
  for (const Case& test : cases) {
    WeaveModel model = ZonedModel();
    model.units[0].sources = {
        {.source = IRACD_SOURCE_ROLL_PAPER, .head_top_base = 0, .buffer_depth = test.depth}};
    HostJob job(model, 102);
    const Lines lines = SolidLines(test.rasters);
    ASSERT_EQ(job.Start(), 0);
    ASSERT_EQ(job.StartPage(), 0);
    uint32_t code = job.Draw(0, std::span(lines).first(102));
    // The rasters beyond 102 come in a call of their own, so the page first reaches its announced
    // length and then turns out to be longer.
    if (code == 0 && test.rasters > 102) code = job.Draw(102, std::span(lines).subspan(102));
    if (code == 0) code = job.EndPage();
    EXPECT_EQ(code, test.code) << test.depth;
    EXPECT_TRUE(code != 0 || job.HasPrinted(job.DotsOf(lines, 0))) << test.depth;
  }
}

TEST(HostDriver, AFailedPageCanOnlyBeEnded) {
  const Lines lines = SolidLines(10);
  // Raster 9 has been drawn already, and the next two give no rasters at all. In the last, the
  // block from 15 runs over the page's end at 20 and is accepted, while the one from 25 starts
  // beyond it. The sum is 1016 only if the first call returns 0, since a refusal there would make
  // the second add 1062.
  const std::function<uint32_t(HostJob&)> refused_blocks[] = {
      [&](HostJob& job) { return job.Draw(9, lines); },
      [&](HostJob& job) { return job.Draw(10, {}); },
      [&](HostJob& job) { return IRAC_DrawData(job.instance, nullptr); },
      [&](HostJob& job) { return job.Draw(15, lines) + job.Draw(25, lines); },
  };
  for (const auto& draw : refused_blocks) {
    HostJob job({}, 20);
    ASSERT_EQ(job.Start(), 0);
    EXPECT_EQ(job.Draw(0, lines), 1062);
    EXPECT_EQ(job.EndPage(), 1061);
    ASSERT_EQ(job.StartPage(), 0);
    // Starting a page twice is refused but does no harm to the open page, which goes on to take
    // lines.
    EXPECT_EQ(job.StartPage(), 1060);
    ASSERT_EQ(job.Draw(0, lines), 0);
    EXPECT_EQ(draw(job), 1016);
    // This block would follow the first ten rasters correctly, and is refused because the page has
    // failed. Questions are still answered, and EndPage succeeds, but the job takes no further
    // page.
    EXPECT_EQ(job.Draw(10, lines), 1062);
    uint32_t minimum = 0;
    EXPECT_EQ(job.Get(IRACD_VALUE_MINIMUM_LENGTH, minimum), 0);
    EXPECT_EQ(job.EndPage(), 0);
    EXPECT_EQ(job.Get(IRACD_VALUE_MINIMUM_LENGTH, minimum), 1063);
    EXPECT_EQ(job.StartPage(), 1060);
  }
  // Both jobs name ink 9, which the model does not have. The negative offset gives its own code,
  // so it is checked before the inks. A page that was refused is not open, hence 1061 at its end.
  for (const auto& [left, code] : {std::pair(-1, 1013), std::pair(0, 1020)}) {
    HostJob job({}, 20);
    job.inks = {0, 9};
    ASSERT_EQ(job.Start(), 0);
    EXPECT_EQ(job.StartPage(left), code);
    EXPECT_EQ(job.EndPage(), 1061);
  }
}

// On a page shorter than the unit's shortest, some rasters would be printed twice. The rasters that
// the unit leaves out at either end do not count.
TEST(HostDriver, RefusesPagesShorterThanTheUnitsShortest) {
  WeaveModel model = ZonedModel();
  model.units[0].sources[0].minimum_length = 54;
  model.units[0].sources[0].top_not_printed = 3;
  model.units[0].sources[0].bottom_not_printed = 2;
  // With 3 rasters left out at the top and 2 at the bottom, the shortest page is 54 + 3 + 2 = 59.
  // One of 58 would print 53 and is refused.
  for (const int length : {6, 40, 58}) {
    HostJob job(model, length);
    ASSERT_EQ(job.Start(), 0);
    EXPECT_EQ(job.StartPage(), 1026) << length;
    EXPECT_EQ(job.EndPage(), 1061);
  }
  HostJob job(model, 59);
  ASSERT_EQ(job.Start(), 0);
  ASSERT_EQ(job.StartPage(), 0);
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_LENGTH, 53), 1026);
  EXPECT_EQ(job.EndPage(), 0);
}

// The platform checks that nothing stays allocated.
TEST(HostDriver, ReportsEveryFailedAllocationAndSend) {
  WeaveModel model = MaskedTransferModel();
  model.two_bit_rotation_base = {0x0C30F0CC, 0x3CC33CF0};
  model.units[0].mask_sets = {{.kind = 0x8, .pass_count = 0}};
  std::set<uint32_t> allocation_codes;
  for (int TestPlatform::*failing :
       {&TestPlatform::failing_allocation, &TestPlatform::failing_send}) {
    // Fails the first allocation or send, then the second, and so on, with a new job for each. It
    // ends when n is greater than the number that the job made: nothing failed then, and the whole
    // page must succeed.
    for (int n = 1;; ++n) {
      HostJob job(model, 74);
      job.platform.*failing = n;
      uint32_t code = job.Start();
      if (code == 0) code = job.StartPage();
      if (code == 0) code = job.Draw(0, SolidLines(74));
      if (code == 0) code = job.EndPage();
      const bool sends = failing == &TestPlatform::failing_send;
      if (n > (sends ? job.platform.sends : job.platform.allocations)) {
        EXPECT_EQ(code, 0);
        break;
      }
      // Codes up to 1006 would mean a failure that no module has claimed.
      ASSERT_GT(code, 1006) << n;
      if (!sends) allocation_codes.insert(code);
    }
  }
  // The schedule's copy of the mode's layers, and the rest of the schedule's tables.
  EXPECT_THAT(allocation_codes, testing::IsSupersetOf({3002u, 3003u}));
}

// A zoned unit that answers questions about its zones. The flag makes the difference, as the plain
// ZonedModel refuses them. Leaving out 11 of 65 rasters gives exactly the shortest page, 54.
WeaveModel ZoneAnswersModel() {
  WeaveModel model = ZonedModel();
  model.modes[0].second_flags = 0x8000;
  model.units[0].sources = {{.head_top_base = 0,
                             .top_not_printed = 11,
                             .minimum_length = 54,
                             .prebuffering_raster = 12,
                             .first_switching_raster = 5,
                             .switching_method = 0}};
  return model;
}

TEST(HostDriver, AnswersZonesInTheCallersRasters) {
  HostJob job(ZoneAnswersModel(), 65);
  ASSERT_EQ(job.Start(), 0);
  IRACS_BRS_INFO zones{};
  IRACS_SWITCHING_POSITION switching{};
  const auto positions = [&] {
    EXPECT_EQ(job.Get(IRACD_VALUE_SWITCHING_POSITION, switching), 0);
    return std::vector(switching.positions, switching.positions + switching.count);
  };
  ASSERT_EQ(job.Get(IRACD_VALUE_BRS_STARTJOB, zones), 0);
  EXPECT_EQ(std::tuple(zones.upper, zones.lower, zones.auto_lower, zones.base_position),
            std::tuple(1, 1, 0, 11));
  EXPECT_EQ(job.Get(IRACD_VALUE_BRS_STARTPAGE, zones), 1063);
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_IGNORERASTER, IRACS_IGNORE_RASTER{}), 1006);

  // Of the 54 printed rasters, the bottom has those from 32 on.
  ASSERT_EQ(job.StartPage(), 0);
  ASSERT_EQ(job.Get(IRACD_VALUE_BRS_STARTPAGE, zones), 0);
  EXPECT_EQ(zones.lower_start, 32);
  EXPECT_THAT(positions(), ElementsAre(5, 44));
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_UNITRASTER, 0), 1025);
  ASSERT_EQ(job.Set(IRACD_SET_VALUE_UNITRASTER, 8), 0);
  // Positions are moved to multiples of the unit raster, inwards from both ends: 5 goes up to 8,
  // and 44 down to 40. A unit of 0 is refused and leaves the old one in force.
  EXPECT_THAT(positions(), ElementsAre(8, 40));

  uint32_t raster = 0;
  const IRACS_USE_HEAD* heads = nullptr;
  ASSERT_EQ(job.Get(IRACD_VALUE_PREBUFF_RASTER, raster), 0);
  EXPECT_EQ(raster, 12);
  ASSERT_EQ(job.Get(IRACD_VALUE_USE_HEAD, heads), 0);
  EXPECT_EQ(heads->count, 1);
  EXPECT_EQ(job.Get(IRACD_VALUE_LAYERS_INKCODE, raster), 1005);
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_BITLEN, 2), 1006);

  // The questions have built other passes than the first.
  Random random(1);
  const Lines lines = job.RandomLines(random, 65);
  ASSERT_EQ(job.Draw(0, lines), 0);
  ASSERT_EQ(job.EndPage(), 0);
  // The first 11 rasters are not printed, so the dots are expected from raster 11 on, counted from
  // 0 there.
  EXPECT_TRUE(job.HasPrinted(job.DotsOf(lines, 0, 11)));
}

TEST(HostDriver, HasNoZonesWithoutCorrectionOrWithBlankSkip) {
  WeaveModel skipping = ZoneAnswersModel();
  skipping.units[0].functions = 0x1;
  for (const auto& [model, answer] : {std::pair(ZonedModel(), 61), std::pair(skipping, 62)}) {
    HostJob job(model, 65);
    ASSERT_EQ(job.Start(), 0);
    IRACS_BRS_INFO zones{};
    EXPECT_EQ(job.Get(IRACD_VALUE_BRS_STARTJOB, zones), answer);
  }
}

TEST(HostDriver, ColorCorrectionsMoveTheirRows) {
  WeaveModel model;
  model.units[0].sources[0].buffer_depth = 40;
  HostJob job(model, 50);
  ASSERT_EQ(job.Start(), 0);
  const uint8_t color = 0x02;
  const int16_t value = 1;
  const int16_t divisor = 120;
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_YDS_COLOR, IRACS_YDS_COLOR{1, &color, &value, nullptr}), 1006);
  // A value of 1 with a divisor of 120 is 3 rasters at 360 to the inch. The driver learns of it
  // here, and the printer through the offset that is put in its model below. Without the divisor
  // the value is refused.
  ASSERT_EQ(job.Set(IRACD_SET_VALUE_YDS_COLOR, IRACS_YDS_COLOR{1, &color, &value, &divisor}), 0);
  Random random(1);
  const Lines lines = job.RandomLines(random, 50);
  model.units[0].color_offsets = {0, 3};
  EXPECT_EQ(PrintWithHeads(model, SendPage(job, 0, lines)), job.DotsOf(lines, 0));
}

// A damaged unit may claim to leave out fewer than no rasters; the page still ends at its paper.
TEST(HostDriver, LeavesOutNoFewerThanNoRasters) {
  WeaveModel model = ZoneAnswersModel();
  model.units[0].sources[0].bottom_not_printed = -1'000'000'000;
  {
    HostJob job(model, 65);
    job.identifier.minor = 8;
    // The negative count is taken as 0, so just the 11 rasters at the top come off. The question
    // needs the later interface version.
    EXPECT_EQ(job.StartDriver().ICM_GetValue_BasicJob().print_length, 65 - 11);
  }
  HostJob job(model, 65);
  ASSERT_EQ(job.Start(), 0);
  ASSERT_EQ(job.StartPage(), 0);
  EXPECT_EQ(job.EndPage(), 0);
}

TEST(HostDriver, LaterInterfaceVersionsHaveFurtherValues) {
  WeaveModel model = ZoneAnswersModel();
  model.units[0].sources[0].top_not_printed = 0;
  model.units[0].functions = 0x4000 | 0x20000;
  model.units[0].slant_shift = {720, {4, -2}};
  HostJob job(model, 65);
  // The driver's own methods throw their codes where the job's calls return them, and CodeOf
  // catches them. The first driver has the older version and refuses the question, so another is
  // started after minor is raised.
  EXPECT_EQ(CodeOf([&] { job.StartDriver().ICM_GetValue_BasicJob(); }), 1005);
  job.identifier.minor = 8;
  HostDriver& driver = job.StartDriver();
  // 65 - 7 - 5 leaves 53 rasters, one less than the shortest page, while 65 - 7 - 4 = 54 is just
  // enough.
  EXPECT_EQ(CodeOf([&] { driver.ICM_SetValue_IGNORERASTER({7, 5}); }), 1006);
  driver.ICM_SetValue_IGNORERASTER({7, 4});
  EXPECT_EQ(driver.ICM_GetValue_BasicJob().print_length, 54);
  EXPECT_TRUE(driver.ICM_GetValue_FunctionFlag().curing);
  // The encoder's option counts once it has a flag; blank rasters alone are none.
  EXPECT_FALSE(driver.ICM_GetValue_FunctionFlag().command_option);
  driver.ICM_SetValue_CMD_OPTION({0, 1});
  EXPECT_FALSE(driver.ICM_GetValue_FunctionFlag().command_option);
  driver.ICM_SetValue_CMD_OPTION({IRACD_CMD_NO_VERTICAL_MOVE, 0});
  EXPECT_TRUE(driver.ICM_GetValue_FunctionFlag().command_option);
  // The option is cleared before the page, since the printer places its heads by the feeds and the
  // dots are compared below.
  driver.ICM_SetValue_CMD_OPTION({});
  // Answers are in the caller's rasters, so the 7 ignored at the top are added: 12 + 7 = 19 here,
  // and 5 + 7 = 12 for the first switching position below.
  EXPECT_EQ(driver.ICM_GetValue_PREBUFF_RASTER(), 19);
  EXPECT_EQ(CodeOf([&] { driver.ICM_GetValue_POLMASKNUM(); }), 1071);
  std::array<int16_t, 2> shifts{};
  EXPECT_EQ(driver.ICM_GetValue_SSS_SHIFT_ARRAY(shifts).resolution, 720);
  EXPECT_THAT(shifts, ElementsAre(4, -2));

  driver.ICM_StartPage(0, job.inks.data());
  EXPECT_EQ(driver.ICM_GetValue_SWITCHING_POSITION().positions[0], 12);
  EXPECT_EQ(driver.ICM_GetValue_CURING().buffered_rasters, 39);
  EXPECT_EQ(CodeOf([&] { driver.ICM_SetValue_RLS(1); }), 8077);
  const Lines lines = SolidLines(65);
  Draw(driver, lines, 0, 41);
  EXPECT_EQ(driver.ICM_GetValue_HEAD_POSITION(), 9);
  EXPECT_EQ(CodeOf([&] { driver.ICM_GetValue_MIR(); }), 1068);
  Draw(driver, lines, 41, 65);
  driver.ICM_EndPage();
  EXPECT_TRUE(job.HasPrinted(job.DotsOf(lines, 0, 7, 61)));
  // The ignored rasters held for that page alone, and the length is back at 65.
  EXPECT_EQ(driver.ICM_GetValue_BasicJob().print_length, 65);
}

TEST(HostDriver, PassesThatWereTakenBackAreDrawnAgain) {
  WeaveModel model = ZonedModel();
  model.units[0].color_offsets = {0, 5};
  model.units[0].sources = {{.head_top_base = 0, .top_not_printed = 3, .minimum_length = 54}};
  HostJob job(model, 200);
  HostDriver& refusing = job.StartDriver();
  refusing.ICM_StartPage(0, job.inks.data());
  EXPECT_EQ(CodeOf([&] { refusing.ICM_ChangeSpecification(0, 100); }), 1070);
  // Throws away what the refusing driver sent, or it would stand at the start of the output kept
  // below.
  job.TakeSent();

  // The job keeps one driver, so this call replaces the one that refusing names, and that
  // reference must not be used any more.
  HostDriver& driver = job.StartDriver(/*takes_passes_back=*/true);
  Random random(1);
  const Lines lines = job.RandomLines(random, 200);
  driver.ICM_StartPage(0, job.inks.data());
  Draw(driver, lines, 0, 60);
  // Asked before the two passes that will be taken back, this tells from which raster they need
  // their lines again. What was sent up to here counts as printed.
  const weave::RasterSpan needed = driver.ICM_GetValue_NEXTMW_SCHEDULE();
  Block kept = job.TakeSent();
  Draw(driver, lines, 60, 60 + 2 * 7);
  // The 14 further rasters are two feeds of 7 and send two more passes. Their output is dropped,
  // as if they had not reached the printer.
  job.TakeSent();

  EXPECT_EQ(CodeOf([&] { driver.ICM_ChangeSpecification(2, 53); }), 1024);
  // Takes back two passes and shortens the page from 200 to 120. The refused call before it, with
  // a length below the unit's 54, has changed nothing.
  driver.ICM_ChangeSpecification(2, 120);
  // The driver counts from the first printed raster and the caller from the top of the page, so
  // the 3 rasters left out are added.
  Draw(driver, lines, needed.first + 3, 120);
  driver.ICM_EndPage();
  const Block rest = job.TakeSent();
  kept.insert(kept.end(), rest.begin(), rest.end());
  EXPECT_EQ(PrintWithHeads(model, kept), job.DotsOf(lines, 0, 3, 120));
}

TEST(HostDriver, SwitchesToMonochromeOnlyWhereThatWasPlanned) {
  WeaveModel model;
  model.modes.push_back({.key = {2, 0}, .origin = 0});
  tools::WeaveUnit& unit = model.units[0];
  unit.functions = 0x400;
  unit.logic_mask = 0x5;
  unit.passes_per_cycle = 1;
  unit.mono_color = {{2, 0, 0}, 2, {0x00}};
  unit.sources = {{.mode_keys = {{{1, 0}, {}, {2, 0}}}}};
  HostJob job(model, 50);
  Random random(1);
  ASSERT_EQ(job.Start(), 0);
  // With no switch planned, a unit that could switch prints an ordinary page. The check also takes
  // the output, so the stream below holds the second page alone.
  EXPECT_TRUE(job.PrintsPage(random, 0));

  HostDriver& driver = job.StartDriver();
  driver.ICM_StartPage(0, job.inks.data());
  // Passes switch in pairs, and the third pair is the first to end beyond this.
  driver.PlanSwitch({weave::ColorMode::kMono, 12});
  Draw(driver, SolidLines(50), 0, 50);
  driver.ICM_EndPage();
  const tools::Stream stream(job.platform.sent);
  ASSERT_EQ(stream.All("ESC ( K").size(), 1);
  EXPECT_EQ(stream.First("ESC ( K").parameters[1], 2);
  const std::vector<int32_t> colors = Fields(job.platform.sent, "ESC i");
  // Three pairs make six passes in colour, at -24 to 11, and each sends colour 0x02 once. After
  // the switch there is just the monochrome ink, so the last image has 0x00.
  EXPECT_EQ(std::ranges::count(colors, 0x02), 6);
  EXPECT_EQ(colors.back(), 0x00);
}

// The last pass before the switch stands at 11, and the colour columns lie two rasters behind.
TEST(HostDriver, MakesUpForTheHeadShiftAtASwitchToColor) {
  WeaveModel model;
  model.modes.push_back({.key = {2, 0}, .origin = 0});
  tools::WeaveUnit& unit = model.units[0];
  unit.functions = 0x400;
  unit.logic_mask = 0x3;
  unit.mono_color = {{2, 0, 0}, 0, {0x00}};  // without a cycle, any pass may switch
  unit.sources = {{.mode_keys = {{{1, 0}, {2, 0}}}}};
  HostJob job(model, 30);
  HostDriver& driver = job.StartDriver();
  driver.ICM_StartPage(0, job.inks.data());
  driver.PlanSwitch({weave::ColorMode::kColor, 12});
  Draw(driver, SolidLines(30), 0, 30);
  driver.ICM_EndPage();
  EXPECT_EQ(tools::Stream(job.platform.sent).First("ESC ( K").parameters[1], 1);
  // Five feeds of 7 lead from -24 to 11. The next is 1 raster to the pass at 12 and 2 more for the
  // shift between the columns, after which the feeds are 7 again.
  EXPECT_THAT(Fields(job.platform.sent, "ESC ( v"), ElementsAre(7, 7, 7, 7, 7, 1 + 2, 7, 7));
}

}  // namespace
}  // namespace kvcg::test

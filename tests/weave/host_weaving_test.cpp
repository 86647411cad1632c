// Whatever the mode, the masks and the heads, weaving on the host prints every dot once and in its
// place.
#include <gmock/gmock.h>

#include <numeric>
#include <optional>
#include <set>

#include "tests/support/explore.h"
#include "tests/weave/head_printer.h"
#include "tests/weave/host_job.h"
#include "tests/weave/modes.h"
#include "tools/printer/stream.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;
using tools::WeaveMaskSet;
using tools::WeaveModel;
using tools::WeaveUnit;

// All modes repeat after this many rasters: four feeds of seven.
constexpr int kPeriod = 28;

// Gives each head colour codes of its own, and the model every table that a mask may need.
WeaveModel WithMasks(WeaveModel model, int bits, const WeaveMaskSet& set) {
  WeaveUnit& unit = model.units[0];
  unit.bits_per_dot = bits;
  unit.head_color_step = 0x80;
  std::ranges::fill(unit.mask_sets, set);
  model.gradation_bases = {0x30C0F003, 0x0C300CC3, 0xF0CC3F0C, 0x3CC33CF0, 0xFCF3CF3F, 0xF3FCCFFC};
  model.one_bit_rotation_base = {0x5A3C96E1, 0x1B8D72A6};
  model.two_bit_rotation_base = {0xF0CC3F0C, 0x3CC33CF0};
  model.variant_offsets = {0, 5};
  model.threshold_matrices = {{3, {10, 200, 90, 250, 40, 130, 170, 70, 220}}};
  model.mask_tables = {{.period = 2, .rows = {0x1B, 0x8D, 0x72, 0xA6, 0xE4, 0x72, 0x8D, 0x59}}};
  return model;
}

WeaveModel WithWordMasks(const WeaveModel& model) {
  return WithMasks(model, 2, {.kind = 0x20, .levels = {0x33}});
}

WeaveModel WithColorOffsets(WeaveModel model, int offset = 5) {
  model.units[0].color_offsets = {0, offset};
  for (tools::WeaveSource& source : model.units[0].sources) source.buffer_depth += std::abs(offset);
  return model;
}

// The body alone, with as many nozzles as it takes to pass over every raster `rounds` times.
WeaveModel RoundsModel(int rounds) {
  WeaveModel model;
  model.nozzles = {7 * rounds};
  model.modes[0].origin = kPeriod * rounds;
  model.modes[0].layers[0].ranges = {{0, 7 * rounds}};
  model.units[0].sources = {{.head_top_base = -kPeriod * rounds, .buffer_depth = kPeriod * rounds}};
  return model;
}

testing::AssertionResult PrintsOnce(const WeaveModel& model, int length, int width = 5) {
  Random random(length);
  HostJob job(model, length);
  job.print_data.h_size = width;
  if (const uint32_t code = job.Start()) return testing::AssertionFailure() << code;
  return job.PrintsPage(random, random.Between(0, 40));
}

class EveryMode : public testing::TestWithParam<NamedModel> {};

TEST_P(EveryMode, PrintsEveryDotOnceAtEveryLength) {
  const NamedModel& mode = GetParam();
  const WeaveModel plain = WithWordMasks(mode.model);
  // A pattern also shows whether two passes over a raster agree on its row.
  WeaveModel patterned = WithMasks(mode.model, 2, {.kind = 0x2008, .pass_count = 7});
  if (mode.takes_color_offsets) patterned = WithColorOffsets(patterned);
  for (int length = mode.shortest_page; length < mode.shortest_page + kPeriod; ++length) {
    ASSERT_TRUE(PrintsOnce(plain, length));
    ASSERT_TRUE(PrintsOnce(patterned, length + kPeriod));
  }
}

// A mask whose row moves on with the pass is read by the pass that shares its rasters as that pass
// reads it, also on pages that are shorter than the overlap's cycle.
TEST_P(EveryMode, PassShiftedMasksPrintEveryDotOnceFromTheShortestPage) {
  const NamedModel& mode = GetParam();
  const WeaveMaskSet sets[] = {
      {.kind = 0x8008, .pass_count = 7},
      {.kind = 0x8040, .pass_count = 2, .levels = {80, 160}, .threshold = {6, 0, 2}},
  };
  for (const WeaveMaskSet& set : sets) {
    const WeaveModel shifted = WithMasks(mode.model, 2, set);
    for (int length = mode.shortest_page; length < mode.shortest_page + kPeriod; ++length) {
      ASSERT_TRUE(PrintsOnce(shifted, length)) << "kind " << set.kind << ", length " << length;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(HostWeaving, EveryMode, testing::ValuesIn(AllModels()),
                         testing::PrintToStringParamName());

// Every kind of mask set at `bits` bits per dot.
std::vector<WeaveMaskSet> MaskSets(int bits) {
  const int gradation = bits;
  const int rotation = 4 * bits;
  return {
      {.kind = 0x10, .levels = {0x3C}},  // a word chosen by the pass's parity
      {.kind = 0x20, .levels = {0xC3}},
      {.kind = gradation, .pass_count = 2, .levels = {2, 0}},
      {.kind = gradation | 0xC000, .pass_count = 2, .level_range = {0, 1, 3}},
      {.kind = rotation | 0x2000, .pass_count = 2},
      {.kind = 0x8040, .pass_count = 2, .levels = {80, 160}, .threshold = {6, 0, 2}},
      {.kind = 0x200, .pass_count = 2, .table = {3, 0}},
      {.kind = 0x2008, .pass_count = 7},
      {.kind = 0x8008, .pass_count = 7},
  };
}

TEST(HostWeaving, EveryKindOfMaskSharesItsRastersOut) {
  for (const int bits : {1, 2}) {
    for (const WeaveMaskSet& set : MaskSets(bits)) {
      for (const WeaveModel& mode : {OverlapModel(), TwoHeadModel(), JointInOverlapModel()}) {
        EXPECT_TRUE(PrintsOnce(WithColorOffsets(WithMasks(mode, bits, set)), 75, 24))
            << bits << " bits, kind " << set.kind << ", nozzles " << mode.nozzles[0];
      }
    }
  }
}

// Where every reading position is 0, a mask that moves on with the column or the pass reads its
// rows as one that stays does: from the byte that meets the line's first.
TEST(HostWeaving, MasksShiftedByNothingReadLikeUnshiftedOnes) {
  const WeaveMaskSet unshifted[] = {{.kind = 0x8, .pass_count = 7},
                                    {.kind = 0x200, .pass_count = 2, .table = {3, 0}}};
  for (const WeaveMaskSet& set : unshifted) {
    std::vector<tools::Block> sent;
    for (const int shift : {0, 0x2000, 0x8000}) {
      WeaveMaskSet shifted = set;
      shifted.kind |= shift;
      WeaveModel model = WithMasks(OverlapModel(), 2, shifted);
      model.reading_positions = {0};
      Random random(5);
      HostJob job(model, 75);
      job.print_data.h_size = 24;
      ASSERT_EQ(job.Start(), 0);
      ASSERT_EQ(job.StartPage(13), 0);
      job.DrawInPieces(job.RandomLines(random, 75), random);
      ASSERT_EQ(job.EndPage(), 0);
      sent.push_back(job.TakeSent());
    }
    EXPECT_EQ(sent[1], sent[0]) << "kind " << set.kind;
    EXPECT_EQ(sent[2], sent[0]) << "kind " << set.kind;
  }
}

// The modes above, and more with passes ahead of the body and with two heads.
std::vector<NamedModel> ExploredModes() {
  std::vector<NamedModel> modes = AllModels();
  for (int passes = 1; passes <= 4; ++passes) {
    const std::string name = "Transition" + std::to_string(passes);
    const int shortest = 62 + 7 * passes;
    modes.push_back({name, TransitionModel(passes), shortest});
    modes.push_back({"TwoHead" + name, OnTwoHeads(TransitionModel(passes)), shortest});
  }
  for (const std::string name : {"Priority", "Positioned", "MaskedTransfer"}) {
    NamedModel mode = *std::ranges::find(modes, name, &NamedModel::name);
    mode.name = "TwoHead" + name;
    mode.model = OnTwoHeads(mode.model);
    modes.push_back(mode);
  }
  // The bottom passes take their phases from the bodies of both heads, however many the unit has.
  for (const uint32_t flag : {0x8000, 0x4000}) {
    WeaveModel model = ZonedModel();
    model.modes[0].flags = flag;
    model.modes[0].layers.push_back(model.modes[0].layers[1]);
    model.modes[0].layers.back().kind = 201;
    modes.push_back({"IdentifiersByHead" + std::to_string(flag), model, 54});
    model.modes[0].layers.back().identifiers = {0};  // any that is handed over
    modes.push_back({"AnyIdentifiersByHead" + std::to_string(flag), model, 54});
    modes.push_back(
        {"TwoHeadIdentifiersByHead" + std::to_string(flag), OnTwoHeads(OverlapModel()), 62});
    modes.back().model.modes[0].flags = flag;
  }
  return modes;
}

// A family drawn from those that the engine serves. Left out: pitches and feeds that have a factor
// in common, since such a body meets some rasters never and others more than once; repeat numbers
// above the rounds, since a pass prints only every repeat number's dot and the rounds' phases must
// make up the rest; and overlaps wider than the nozzles that print, which the last nozzles could
// not share.
WeaveFamily DrawFamily(Random& random) {
  WeaveFamily family;
  family.pitch = random.Between(1, 8);
  do {
    family.feed = random.Between(1, 13);
  } while (std::gcd(family.feed, family.pitch) != 1);
  const int rounds[] = {1, 1, 1, 2, 4};
  family.rounds = rounds[random.Between(0, 4)];
  family.repeat = std::min(family.rounds, 1 << random.Between(0, 2));
  family.overlap =
      random.OneIn(3) ? 0 : random.Between(1, std::min(4, family.rounds * family.feed));
  family.zoned = random.OneIn(2);
  const int nozzles = NozzlesOf(family);
  // Each head keeps a nozzle of its own.
  if (nozzles >= 3 && random.OneIn(2)) {
    family.shared = random.Between(1, std::min(3, nozzles - 2));
    family.first_head = random.Between(family.shared + 1, nozzles - 1);
  }
  return family;
}

// Random modes, masks and pages, from the unit's shortest page on: every dot is printed once, on
// pages of any of the unit's inks, in any count of planes, which change from page to page. Shorter
// pages are refused. Left out of the draw are two made-up modes that do not tile: the transition
// mode with five or more passes ahead of the body, whose last transition passes print rasters that
// the body's first passes print too, and the two-phase mode with the bottom's identifiers taken
// from the body (mode flag 0x8000 or 0x4000), whose bottom passes then look for phases that the
// nozzles handed over to them lack, so that rasters near the page's end stay blank. A negative
// colour offset comes with a head top that follows the rows and a base that leaves room for it:
// with the base of the other draws its first move would feed the paper back.
TEST(HostWeaving, PrintsEveryDotOnceWhateverTheModeMasksAndLength) {
  const std::vector<NamedModel> modes = ExploredModes();
  Explore(1500, [&](uint32_t, Random& random) {
    const std::optional<WeaveFamily> family =
        random.OneIn(2) ? std::optional(DrawFamily(random)) : std::nullopt;
    const NamedModel mode = family ? FamilyModel(*family)
                                   : modes[random.Between(0, static_cast<int>(modes.size()) - 1)];
    const int bits = random.Between(1, 2);
    const std::vector<WeaveMaskSet> sets = MaskSets(bits);
    WeaveMaskSet set = sets[random.Between(0, static_cast<int>(sets.size()) - 1)];
    // The last nozzles of an overlap narrower than a mask table's passes read its rows from the
    // table's end, and a table made for as wide an overlap as its passes would not pair them up.
    if (family && (set.kind & 0x200) != 0 && family->overlap > 0) {
      set.pass_count = std::min(set.pass_count, family->overlap);
    }
    WeaveModel model = WithMasks(mode.model, bits, set);
    const int reach = 3 * model.modes[0].pitch;
    const int offset = random.OneIn(2) ? random.Between(-reach, reach) : 0;
    if (mode.takes_color_offsets && offset != 0) model = WithColorOffsets(model, offset);
    // A row below the head top takes the head top that follows the rows, from a base that leaves
    // the paper room to reach it; a row above it may take that head top too.
    const bool follows = offset < 0 || (offset > 0 && random.OneIn(2));
    if (follows) model.units[0].sources[0].head_top_method = 7;
    if (offset < 0) model.units[0].sources[0].head_top_base += offset;
    tools::WeaveUnit& unit = model.units[0];
    unit.commands.run_length = random.Between(-8, 8);
    if (random.OneIn(3)) {
      unit.commands.flags = 0x4;
      unit.head_color_step = 0;  // long headers name the head
    }
    for (tools::WeaveSource& source : unit.sources) source.minimum_length = mode.shortest_page;
    const bool too_short = mode.shortest_page > 1 && random.OneIn(10);
    // At least three cycles of the longest body.
    const int64_t span =
        model.modes[0].pitch * std::reduce(model.nozzles.begin(), model.nozzles.end());
    const int length =
        too_short ? random.Between(1, mode.shortest_page - 1)
                  : mode.shortest_page + random.Between(0, 3 * std::max<int>(kPeriod, span));
    const int width = random.Between(1, 64);
    HostJob job(model, length);
    job.print_data.h_size = width;
    // Any count of planes, each with a shift of its own, which the engine checks but does not
    // apply. The inks of the planes change from page to page.
    job.print_data.ink = static_cast<uint16_t>(random.Between(1, 4));
    for (int plane = 0; plane < job.print_data.ink; ++plane) {
      job.shifts[plane] = static_cast<int8_t>(random.Between(-16, 16));
    }
    // Any interface version: up to 1.3 the unit is named in its old field.
    job.identifier.minor = static_cast<uint16_t>(random.Between(0, 5));
    if (job.identifier.minor < 4) job.identifier.unit = 0;
    job.careless_blanks = random.OneIn(3);
    job.plane_padding = random.OneIn(3) ? random.Between(1, 7) : 0;
    const int pages = random.Between(1, 4);
    std::string trace =
        mode.name + ", " + std::to_string(bits) + " bits, mask kind " + std::to_string(set.kind) +
        ", colour offset " + std::to_string(offset) + ", run length " +
        std::to_string(unit.commands.run_length) + ", flags " +
        std::to_string(unit.commands.flags) + ", length " + std::to_string(length) + ", width " +
        std::to_string(width) + ", version 1." + std::to_string(job.identifier.minor) +
        ", planes " + std::to_string(job.print_data.ink) + ", " + std::to_string(pages) + " pages";
    if (job.careless_blanks) trace += ", blank lines null";
    if (job.plane_padding) trace += ", plane padding " + std::to_string(job.plane_padding);
    SCOPED_TRACE(trace);
    ASSERT_EQ(job.Start(), 0);
    if (too_short) {
      EXPECT_EQ(job.StartPage(), 1026);
      return;
    }
    const auto left_offset = [&] {
      return random.OneIn(8) ? random.Between(0, 2000) : random.Between(0, 40);
    };
    for (int page = 0; page < pages; ++page) {
      // Each plane's ink, of the four that the unit prints.
      std::vector<int8_t> inks = {0, 1, 2, 3};
      for (size_t i = inks.size(); i > 1; --i) {
        std::swap(inks[i - 1], inks[random.Between(0, i - 1)]);
      }
      inks.resize(job.print_data.ink);
      // Left out: a page whose one plane is the ink with the colour offset, unless the offset is
      // positive and the head top follows the rows. The engine measures the offsets from the
      // page's highest colour, so that such a page lies the offset away from where its rows
      // belong: with a fixed head top by the whole offset, and with one that follows the rows
      // where the offset is negative, since that head top moves by the smallest negated offset,
      // which is never above 0.
      if (offset != 0 && inks == std::vector<int8_t>{1} && !(offset > 0 && follows)) inks = {0};
      job.inks = inks;
      // A page may set a length of its own, no shorter than the unit takes. (Not a longer one than
      // the job's: the engine takes it, but refuses the rasters past the job's length.)
      job.page_length =
          random.OneIn(4) ? random.Between(mode.shortest_page, std::max(length, 1)) : 0;
      std::string described = "page " + std::to_string(page) + ", inks";
      for (const int8_t ink : job.inks) described += " " + std::to_string(ink);
      if (job.page_length) described += ", length " + std::to_string(job.page_length);
      ASSERT_TRUE(job.PrintsPage(random, left_offset())) << described;
    }
  });
}

// Of the nozzles that two heads share, the first head's keep the dots of the word's inverse and the
// second head's those of the word itself.
TEST(HostWeaving, EachHeadOfAJointTakesItsOwnHalf) {
  const WeaveModel model = WithWordMasks(TwoHeadModel());
  const int overlap = model.overlaps[0];
  HostJob job(model, 60);
  ASSERT_EQ(job.Start(), 0);
  ASSERT_EQ(job.StartPage(), 0);
  ASSERT_EQ(job.Draw(0, Lines(60, tools::Block(2 * job.print_data.h_size, 0xFF))), 0);
  ASSERT_EQ(job.EndPage(), 0);
  std::array<std::set<int>, 2> joint_bytes;  // by head
  const tools::Block sent = job.TakeSent();
  const tools::Stream stream(sent);
  for (const tools::Command& command : stream.All("ESC i")) {
    const tools::DotBlock image = ReadHeadImage(command).block;
    const int head = image.color >= model.units[0].head_color_step;
    const int first = head == 0 ? image.lines - overlap : 0;
    for (int line = first; line < first + overlap; ++line) {
      for (int i = 0; i < image.line_bytes; ++i) {
        if (const uint8_t dots = image.packed[line * image.line_bytes + i]) {
          joint_bytes[head].insert(dots);
        }
      }
    }
  }
  EXPECT_THAT(joint_bytes[0], ElementsAre(0xCC));
  EXPECT_THAT(joint_bytes[1], ElementsAre(0x33));
}

TEST(HostWeaving, TransferPassesGetMasksOfTheirOwnWidth) {
  WeaveModel model = WithMasks(MaskedTransferModel(), 2, {.kind = 0x8, .pass_count = 2});
  model.units[0].mask_sets.push_back({.kind = 0x8, .pass_count = 0});
  model.units[0].set_indices = {0, 1};
  for (tools::WeaveLayer& layer : model.modes[0].layers) {
    if (layer.kind == 12) layer.masks = {1};
  }
  for (int length = 74; length < 74 + 7; ++length) EXPECT_TRUE(PrintsOnce(model, length));
}

TEST(HostWeaving, MasksChosenPerPageFollowTheInks) {
  WeaveModel model = WithWordMasks(OverlapModel());
  WeaveUnit& unit = model.units[0];
  unit.functions = 0x80;
  unit.mask_sets.push_back({.kind = 0x8, .pass_count = 2});
  unit.mask_rows = 1;
  unit.set_indices = {0, 1, 1, 0xFFFF};
  Random random(1);
  HostJob job(model, 70);
  ASSERT_EQ(job.Start(), 0);
  EXPECT_TRUE(job.PrintsPage(random, 3));
  job.inks = {2, 0};
  EXPECT_TRUE(job.PrintsPage(random, 0));
  job.inks = {3, 1};
  EXPECT_THAT(job.PrintsPage(random, 0).message(), testing::HasSubstr("printed twice"));
}

TEST(HostWeaving, PhasesFallOnTheirDotsAtAnyLeftOffset) {
  const std::pair<int, int> repeats_and_phases[] = {{1, 1}, {1, 2}, {1, 4}, {2, 2},  {2, 4},
                                                    {2, 8}, {4, 4}, {8, 8}, {16, 16}};
  Random random(2);
  for (const auto& [repeat, phases] : repeats_and_phases) {
    WeaveModel model = RoundsModel(phases);
    tools::Numbers& identifiers = model.modes[0].layers[0].identifiers = {};
    for (int pass = 0; pass < 4 * phases; ++pass) identifiers.push_back(pass / 4 + 1);
    model.units[0].horizontal_resolution = 360 * repeat;
    model.units[0].phase_count = phases;
    for (const int bits : {1, 2}) {
      model.units[0].bits_per_dot = bits;
      HostJob job(model, 6);
      job.print_data.h_size = 37;
      ASSERT_EQ(job.Start(), 0);
      for (const int left : {0, 1, 2, 3, 5, 7, 8, 14, 29, 127, 255, 1000}) {
        ASSERT_TRUE(job.PrintsPage(random, left)) << repeat << " " << phases << " " << bits;
      }
    }
  }
}

TEST(HostWeaving, ImagesMayBeRawOrCodedUnderEitherHeader) {
  for (const int flags : {0x0, 0x4}) {
    for (const int run_length : {0, 2, -3}) {
      WeaveModel model = WithWordMasks(JointInOverlapModel());
      model.units[0].commands.flags = flags;
      model.units[0].commands.run_length = run_length;
      // Long headers name the head.
      if (flags != 0) model.units[0].head_color_step = 0;
      EXPECT_TRUE(PrintsOnce(model, 80, 300)) << flags << " " << run_length;
    }
  }
}

TEST(HostWeaving, SplitColumnsTakeTheNozzlesInTurns) {
  for (const int kind : {1, 2}) {
    WeaveModel model =
        WithMasks(JointInOverlapModel(), 2, {.kind = 0x2, .pass_count = 2, .levels = {0, 1}});
    model.nozzles = {4, 2};
    model.overlaps = {1};
    WeaveUnit& unit = model.units[0];
    unit.functions = 0x200;
    unit.colors = {0x00, 0x02};
    unit.split = {kind, 2, {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27}};
    if (kind == 2) {
      // Nozzles seven apart stand in different sub-columns, whose variants must then agree.
      model.variant_offsets = {3};
    }
    EXPECT_TRUE(PrintsOnce(model, 90)) << kind;
  }
}

TEST(HostWeaving, InksMayShareAColumn) {
  WeaveModel stacked;
  stacked.nozzles = {15};
  stacked.units[0].functions = 0x40;
  stacked.units[0].colors = {0x00, 0x01};
  stacked.units[0].areas = {2, {0x00, 0x00, 0x01}, {0x00, 0x02, 0x01}, {8, 0, 0}};
  stacked.modes[0].origin = 56;
  stacked.units[0].sources = {{.head_top_base = -56, .buffer_depth = 60}};
  EXPECT_TRUE(PrintsOnce(stacked, 50));

  WeaveModel layered = RoundsModel(2);
  layered.units[0].functions = 0x10000;
  layered.units[0].colors = {0x00, 0x01};
  layered.units[0].layered_halftone = {2, {0, 7, 0, 7}, {0, 1, 0, 1}, {0x01, 0x04, 0x02, 0x00}};
  EXPECT_TRUE(PrintsOnce(layered, 50));
}

TEST(HostWeaving, AnInkMayHaveTwoColumns) {
  WeaveModel model = RoundsModel(2);
  model.table = {{0, 1, 5, 1, 0}, {0x00, 0x02, 0x08, 0x01, 0x04}};
  model.units[0].functions = 0x10000;
  // Each column has one stack that prints.
  model.units[0].layered_halftone = {
      2, {0, 7, 0, 7, 0, 7, 0, 7}, {0, -1, -1, 0, 0, -1, -1, 0}, {}, true};
  EXPECT_TRUE(PrintsOnce(model, 50));
}

TEST(HostWeaving, RastersAtEitherEndMayBeLeftOut) {
  WeaveModel model = ZonedModel();
  model.units[0].sources[0].top_not_printed = 9;
  model.units[0].sources[0].bottom_not_printed = 6;
  Random random(3);
  HostJob job(model, 80);
  ASSERT_EQ(job.Start(), 0);
  const Lines lines = job.RandomLines(random, 80);
  ASSERT_EQ(job.StartPage(), 0);
  job.DrawInPieces(lines, random);
  ASSERT_EQ(job.EndPage(), 0);
  EXPECT_TRUE(job.HasPrinted(job.DotsOf(lines, 0, 9, 74)));

  ASSERT_EQ(job.StartPage(), 0);
  ASSERT_EQ(job.Set(IRACD_SET_VALUE_LENGTH, 58), 0);
  ASSERT_EQ(job.Draw(0, lines), 0);
  ASSERT_EQ(job.EndPage(), 0);
  EXPECT_TRUE(job.HasPrinted(job.DotsOf(lines, 0, 9, 9 + 58)));
}

TEST(HostWeaving, ARollGrowsAsItsLinesCome) {
  for (const WeaveModel& mode : {PlainModel(), OverlapModel(), MaskedTransferModel()}) {
    WeaveModel model = WithColorOffsets(WithWordMasks(mode));
    model.units[0].sources.erase(model.units[0].sources.begin());
    ASSERT_EQ(model.units[0].sources[0].source, IRACD_SOURCE_ROLL_PAPER);
    // Deep enough to hold the passes after the body back until the page's end is known.
    model.units[0].sources[0].buffer_depth = 56;
    Random random(4);
    for (int page = 80; page < 87; ++page) {
      HostJob job(model, page);
      ASSERT_EQ(job.Start(), 0);
      for (const int length : {page, page + 1, 3 * page - 4}) {
        const Lines lines = job.RandomLines(random, length);
        ASSERT_EQ(job.StartPage(), 0);
        job.DrawInPieces(lines, random);
        ASSERT_EQ(job.EndPage(), 0);
        ASSERT_TRUE(job.HasPrinted(job.DotsOf(lines, 0))) << page << " " << length;
      }
    }
  }
}

}  // namespace
}  // namespace kvcg::test

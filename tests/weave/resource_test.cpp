// The weave resource: its container, its loader and the modules that come out of it.
#include <gmock/gmock.h>

#include "tests/support/data.h"
#include "tests/weave/host_job.h"
#include "tests/weave/modes.h"
#include "tests/weave/rig.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using tools::Block;
using tools::WeaveModel;
using namespace weave;

// Widens each element to int64_t, so that tables of bytes, signed or unsigned, and of wider
// numbers compare with plain integers and print as numbers when a matcher fails.
template <class T>
std::vector<int64_t> Numbers(Table<T> table) {
  return {table.begin(), table.end()};
}

// Two heads with every optional part, between two other units.
WeaveModel FullModel(int minor_version) {
  WeaveModel model = TwoHeadModel();
  model.minor_version = minor_version;
  model.slant_steps = {1, 2, 3, 4};
  model.head_columns = {0, 0, 1, 1};
  model.line_kinds = {1, 1, 2, 2};
  model.nozzle_resolution = 90;
  model.gradation_bases = {1, 2, 3, 4};
  model.one_bit_rotation_base = model.two_bit_rotation_base = {5, 6};
  model.one_bit_offsets = model.two_bit_offsets = model.variant_offsets = {7};
  model.reading_positions = {-8};
  model.threshold_matrices = {{2, Hex("01 02 03 04 05 06")}};
  model.mask_tables = {{2, Hex("A1 A2 B1 B2"), {Hex("01 02"), Hex("03 04")}, {0, 9}}};
  // Record 0 is empty and record 1 holds two masks, so the loader has to get past an empty record
  // to reach the 5 that the test looks for in the second mask.
  model.pass_masks = {{{}, {{{2, 1, {1, 2, 3, 4}}, {1, 1, {5}}}}}, 2, 1, Hex("0A 0B 0C 0D")};

  tools::WeaveUnit unit = model.units[0];
  // Both bits of 0xC0 are among these flags and the model loads, while 0xC0 as the whole value is
  // refused with 2028 further down. The refusal therefore does not hang on those two bits alone.
  unit.functions = 0x2F3FE0;
  unit.logic_mask = 0xF;
  unit.colors = Hex("00 02");
  unit.head_use = {1, 0};
  // LoadedModel asks for source 1, the middle entry. Its 54 and 77 come back only if the loader
  // picks the entry by its source and gets past the neighbours.
  unit.sources = {{.source = 0}, {.source = 1, .minimum_length = 54, .buffer_depth = 77}, {4}};
  unit.sources[1].mode_keys = {{{1, 0}, {2, 0}, {1, 0}, {2, 0}}};
  unit.mask_sets = {{.kind = 0x4040, .threshold = {300, 0, 2}, .level_range = {0, 1, 4}},
                    {.kind = 0x200, .table = {8, 0}},
                    {.kind = 0x1, .pass_count = 2, .levels = {3, 4}}};
  unit.index_nozzle_phases = Hex("01 02");
  unit.mask_rows = 2;
  unit.set_indices = {0, 1, 2, 2, 1, 0};
  unit.areas = {2, Hex("00 00 02"), Hex("00 01 02"), {0, 1, 0}};
  unit.vertical_correction = {720, {-1, 1}};
  unit.split = {1, 2, Hex("01 02 03 04 05 06 07 08")};
  unit.mono_color = {{1, 2, 3}, 4, Hex("05")};
  unit.horizontal_table = {1440, {2, 3}, {4, 5}};
  unit.layered_halftone = {2, {0, 3, 0, 3}, {0, 1, 0, 1}, Hex("10 11 20 21")};
  unit.slant_shift = {180, {-2, 2}};
  unit.discharge_areas = {{1}, {}};
  unit.pass_masks = {1, Hex("01 02")};
  unit.selection = {Hex("00 80"), Hex("01 02")};
  unit.commands = {.flags = 0x5, .settings = Hex("EE"), .source_colors = {1}, .target_colors = {9}};

  tools::WeaveUnit other = model.units[0];
  other.id = 7;
  // The wanted unit stands in the middle: the loader must skip id 7 before it, and must take it
  // rather than the plain unit behind it, which has the same id. Of units with equal ids the first
  // counts.
  model.units = {other, unit, model.units[0]};
  // Modes go the other way from units: two share the key {2, 0}, and the later one must win. The
  // pitch of 99 belongs to the one that has to be passed over.
  model.modes.push_back({.key = {2, 0}, .pitch = 99});
  model.modes.push_back(PropagationModel().modes[0]);
  model.modes.back().key = {2, 0};
  // Seven layers less those at positions 3 and 4 leave five, the former 0, 1, 2, 5 and 6, so this
  // mode's layer count differs from the model it was taken from.
  model.modes.back().layers.resize(7);
  model.modes.back().layers.erase(model.modes.back().layers.begin() + 3,
                                  model.modes.back().layers.begin() + 5);
  return model;
}

// The same model is written at minor versions 0 to 8 and has to load at each. Two expectations
// depend on the version: the mask table's boundaries arrive from 4 on and the layered halftone
// from 5 on. The others hold in all nine.
TEST(WeaveResource, LoadsEveryPartInEveryVersion) {
  for (int minor = 0; minor <= 8; ++minor) {
    SCOPED_TRACE(minor);
    LoadedModel loaded(FullModel(minor));
    const NormalModeData& normal = loaded.loader->RSC_GetICMResourceData();
    EXPECT_THAT(Numbers(normal.heads.nozzles), ElementsAre(10, 8));
    EXPECT_THAT(Numbers(normal.heads.overlaps), ElementsAre(4));
    EXPECT_THAT(std::vector(normal.use_head.used, normal.use_head.used + 2), ElementsAre(1, 0));
    EXPECT_EQ(normal.buffer_depth, 77);
    EXPECT_TRUE(normal.compression);
    EXPECT_THAT(Numbers(normal.mask_tables.reading_positions), ElementsAre(-8));
    // The model gives a width of 2 and six bytes, and the height follows from them: 6 / 2 = 3.
    EXPECT_EQ(normal.mask_tables.threshold_matrices[0].height, 3);
    EXPECT_EQ(normal.mask_tables.mask_tables[0].boundaries.size(), minor >= 4 ? 2 : 0);
    EXPECT_THAT(*normal.mask_sets[0].threshold, FieldsAre(300, 0, 2));
    EXPECT_THAT(Numbers(normal.mask_sets[2].levels), ElementsAre(3, 4));
    EXPECT_THAT(Numbers(normal.set_indices), ElementsAre(0, 1, 2, 2, 1, 0));
    EXPECT_THAT(Numbers(normal.horizontal_table.offsets), ElementsAre(4, 5));
    EXPECT_THAT(Numbers(normal.vertical_correction.corrections), ElementsAre(-1, 1));
    EXPECT_THAT(Numbers(normal.complement.pass_mask.records[1].second.values), ElementsAre(5));
    EXPECT_EQ(normal.complement.pass_mask.rows_per_group, 2);
    EXPECT_THAT(Numbers(normal.complement.selection.methods), ElementsAre(1, 2));
    EXPECT_EQ(normal.layered_halftone, minor >= 5);
    EXPECT_EQ(loaded.loader->RSC_TransferSss()->SSS_GetShift(0), -2);
    EXPECT_THAT(Numbers(loaded.loader->RSC_GetESCResourceData().target_colors), ElementsAre(9));

    const ScheduleData& schedule = loaded.loader->RSC_GetMLEResourceData();
    EXPECT_EQ(schedule.minimum_length, 54);
    // The four logics ask for the keys {1, 0}, {2, 0}, {1, 0} and {2, 0}. Equal keys share one
    // loaded mode, so the list holds indices into `modes` and two modes serve all four.
    EXPECT_THAT(schedule.mode_of_logic, ElementsAre(0, 1, 0, 1));
    EXPECT_EQ(schedule.modes[0].layers.back().kind, 217);
    EXPECT_EQ(schedule.modes[1].origin, 56);  // the last mode of its key
  }
}

// Not from the writer, so that the two cannot share a mistake about the layout.
TEST(WeaveResource, LoadsTheOldestLayoutFromItsBytes) {
  TestPlatform callbacks;
  // The header takes 9 bytes, and bytes 5 to 8 state the size of what follows in a shuffled order:
  // 00 06 00 01 means 0x0106 = 262, which with the header makes the 271 bytes here. Whoever adds
  // or removes a byte below must change that number too, or the load ends in 2039.
  callbacks.weave_resource =
      Hex("0100 0100 00 00060001 ABB0A0 00000000"
          "6801 00000000 0100 0000 0200 0300 0000 000000000000000000000000 0700"  // the model
          "0100 05 42  00000000"
          "0100 09 70000000"  // one unit, on sources 0 and 2
          "6801 D002 0200 0400 0100 00000000 0000 0000 0100 0500 0100 0000"
          "01000000 02000000  00 07  0000000003000000 0000000000000000 1000000020000000"
          "0000000000000000 0000000000000000  42 0600"
          "0000000000000000 0000000000000000 0000000000000000  01  63000000 64000000"
          "0100 64000000 3A000000"  // one mode
          "0400 E8FF 01000000 0000 0000 0080 00000000 0100 0000 0000"
          "1900 00000000 FEFFFFFF 0100 0000 0000 0100 0700 0000 0700 0900  0700 0000 0000 0000"
          "0100 09 17000000  19000000 1A000000 11 22 FD 0000 A005 6801 5A00 B400 0000");
  Platform platform(callbacks.table);
  // Source 2 is the second of the unit's two sources, so the second number of each pair has to
  // come out: 20000000 after 10000000 gives the minimum length 32, and 1A000000 after 19000000 the
  // buffer depth 26.
  const auto loader = ResourceLoader::RSC_Constructor(platform, 9, 2);
  const ScheduleData& schedule = loader->RSC_GetMLEResourceData();
  EXPECT_EQ(schedule.head_top_base, 2);
  EXPECT_EQ(schedule.minimum_length, 32);
  EXPECT_EQ(schedule.color_offsets[0], 6);
  // Stored as E8 FF, low byte first: 0xFFE8 is -24 as a signed 16-bit number. The run length below
  // is a signed single byte in the same way, FD for -3.
  EXPECT_EQ(schedule.modes[0].origin, -24);
  EXPECT_EQ(schedule.modes[0].layers[0].kind, 205);
  EXPECT_EQ(schedule.modes[0].layers[0].masks[0], 9);
  EXPECT_EQ(loader->RSC_GetICMResourceData().top_not_printed, 3);
  EXPECT_EQ(loader->RSC_GetICMResourceData().buffer_depth, 26);
  EXPECT_EQ(loader->RSC_GetESCResourceData().run_length, -3);
  EXPECT_THAT(loader->RSC_GetRBMResourceData(), FieldsAre(360, 2, 1, 180));
}

// Gives the code that the load fails with, or 0. The loader is dropped inside the lambda, so a
// load that succeeds must give its blocks back just as a failed one must; the destructor of
// TestPlatform checks both.
int LoadCode(TestPlatform& callbacks) {
  Platform platform(callbacks.table);
  return CodeOf([&] { ResourceLoader::RSC_Constructor(platform, 1, 1); });
}

TEST(WeaveResource, RefusesWhatItCannotUse) {
  const std::pair<int, void (*)(WeaveModel&)> cases[] = {
      {2038, [](WeaveModel& model) { model.minor_version = 0x8000; }},
      {2001, [](WeaveModel& model) { model.units.clear(); }},
      {2003, [](WeaveModel& model) { model.modes[0].key[1] = 1; }},
      {2028, [](WeaveModel& model) { model.units[0].functions = 0xC0; }},
      {2039, [](WeaveModel& model) { model.units[0].commands.settings.resize(257); }},
      {8054, [](WeaveModel& model) { model.slant_steps.resize(5); }},
      {0,
       [](WeaveModel& model) {
         // A key of -1, -1 is legal and needs no mode to match it, hence the expected code 0 among
         // the refusals.
         model.units[0].sources[0].mode_keys[0] = {-1, -1};
       }},
  };
  for (const auto& [code, change] : cases) {
    // Each case starts from a fresh default model, so that one change cannot hide another. The
    // change has to come before TestPlatform, whose constructor turns the model into bytes.
    WeaveModel model;
    change(model);
    TestPlatform callbacks(model);
    EXPECT_EQ(LoadCode(callbacks), code);
  }
  TestPlatform callbacks;
  // The loader reads the plain form alone. A packed resource has to go through
  // IRAC_DecompressResource first.
  callbacks.weave_resource = tools::PackWeaveResource(*callbacks.weave_resource);
  EXPECT_EQ(LoadCode(callbacks), 2009);
}

TEST(WeaveResource, FailsCleanlyAtEveryByteAndEveryAllocation) {
  TestPlatform callbacks(FullModel(7));
  ASSERT_EQ(LoadCode(callbacks), 0);
  // The successful load above has counted the allocations, and each of them now fails once, from
  // the last to the first. The counter returns to 0 after every load, since failing_allocation is
  // a number within one load: with three allocations, n runs 3, 2, 1.
  for (int n = std::exchange(callbacks.allocations, 0); n > 0; --n, callbacks.allocations = 0) {
    callbacks.failing_allocation = n;
    EXPECT_GT(LoadCode(callbacks), 2000) << n;
  }
  callbacks.failing_allocation = 0;
  // The header goes on stating the full size while the block shrinks byte by byte, so every length
  // down to 1 contradicts it and must give the same code.
  while (callbacks.weave_resource->size() > 1) {
    callbacks.weave_resource->pop_back();
    ASSERT_EQ(LoadCode(callbacks), 2039) << callbacks.weave_resource->size();
  }
}

// However long the block, nothing past the size that the header states is read: a foreign
// caller's copy gives no other bound.
TEST(WeaveResource, ReadsNoFurtherThanItsHeaderSays) {
  for (const bool notes_lengths : {true, false}) {
    TestPlatform callbacks(FullModel(7));
    callbacks.notes_lengths = notes_lengths;
    const Block whole = *callbacks.weave_resource;
    // Writes the size into the header, its lowest byte at 6, then 8, 5 and 7: 0x01020304 puts 02
    // 04 01 03 at bytes 5 to 8. It starts from the whole resource each time, so no earlier size
    // lingers.
    const auto state = [&](size_t content) {
      Block& resource = *callbacks.weave_resource;
      resource = whole;
      for (const size_t at : {6, 8, 5, 7})
        resource[at] = std::exchange(content, content >> 8) & 0xFF;
    };
    std::vector<size_t> accepted;
    // A size of 0 states none, which the next test holds.
    for (size_t content = 1; content < whole.size() - 9; ++content) {
      state(content);
      // Sizes that slip through are collected rather than asserted one by one, so a failure shows
      // the whole list.
      if (LoadCode(callbacks) != 2039) accepted.push_back(content);
    }
    EXPECT_THAT(accepted, testing::IsEmpty()) << notes_lengths;
    state(whole.size() - 9);
    EXPECT_EQ(LoadCode(callbacks), 0);
    // Both drivers read it the same way.
    state(whole.size() - 10);
    // The block is complete and its header one byte short, so a driver that went by the block's
    // length would start the job. The first job runs without an instruction, the second with the
    // host's schedule instruction.
    WeaveJob direct(callbacks);
    EXPECT_EQ(direct.Start(), 2039u);
    WeaveJob host(callbacks);
    host.option.instruction = IRACD_INSTRUCTION_SCHEDULE;
    EXPECT_EQ(host.Start(), 2039u);
  }
}

// A header that leaves its size 0 states none: the resource prints as its content says, and one
// that is cut short is still refused where its length is known.
// A size of 0 states none: a resource of known length is read as far as it is long, and one that
// nothing bounds is refused rather than read past its end.
TEST(WeaveResource, StatesNoSizeWithAZeroSize) {
  for (const bool notes_lengths : {true, false}) {
    Random random(5);
    HostJob job(PlainModel(), 60);
    job.platform.notes_lengths = notes_lengths;
    std::fill_n(job.platform.weave_resource->begin() + 5, 4, 0);
    ASSERT_EQ(job.Start(), notes_lengths ? 0u : 2039u) << notes_lengths;
    if (notes_lengths) {
      EXPECT_TRUE(job.PrintsPage(random, 3));
    }
  }
  // This half relies on the platform noting lengths unless told otherwise; without a noted length
  // the first load would give 2039 as well, and the cut below would prove nothing.
  TestPlatform callbacks(FullModel(7));
  Block& resource = *callbacks.weave_resource;
  std::fill_n(resource.begin() + 5, 4, 0);
  EXPECT_EQ(LoadCode(callbacks), 0);
  resource.pop_back();
  EXPECT_EQ(LoadCode(callbacks), 2039);
}

TEST(WeaveResource, UnpacksItsContainer) {
  TestPlatform callbacks(FullModel(7));
  const Block plain = *callbacks.weave_resource;
  const Block packed = tools::PackWeaveResource(plain);
  Block out;
  const auto unpack = [&](const Block& image, size_t room) {
    out.assign(room, 0);
    return IRAC_DecompressResource(image.data(), image.size(), out.data(), room, nullptr,
                                   &callbacks.table);
  };
  // Takes the image by value, so `packed` and `plain` stay intact for the cases that follow.
  const auto changed = [](Block image, size_t at, const char* bytes) {
    std::ranges::copy(Hex(bytes), image.begin() + at);
    return image;
  };
  uint32_t size = 0;
  EXPECT_EQ(IRAC_GetResourceDataSize(packed.data(), packed.size(), &size), 0);
  EXPECT_EQ(unpack(packed, size), 0);
  EXPECT_EQ(out, plain);

  // Bytes 03 01 04 02 at 5 to 8 unshuffle to 0x04030201, and the 9 bytes of the header are added.
  // The first 10 bytes are enough for the answer; with 9 the call gives 7115.
  EXPECT_EQ(IRAC_GetResourceDataSize(changed(packed, 5, "03 01 04 02").data(), 10, &size), 0);
  EXPECT_EQ(size, 9 + 0x04030201);
  EXPECT_EQ(IRAC_GetResourceDataSize(plain.data(), plain.size(), &size), 7118);
  EXPECT_EQ(IRAC_GetResourceDataSize(packed.data(), 9, &size), 7115);
  EXPECT_EQ(unpack(packed, plain.size() - 1), 7104);
  EXPECT_EQ(unpack(changed(packed, 5, "FF FF FF FF"), 100), 7104);
  // Here the header states 2 bytes of content, 11 in all, which fit the room of 100 but are fewer
  // than the stream holds.
  EXPECT_EQ(unpack(changed(packed, 5, "00 02 00 00"), 100), 7103);
  EXPECT_EQ(unpack(plain, plain.size()), 7105);
  // The byte is changed before packing, so the stream itself is intact and 7107 has to come from a
  // look at the unpacked content.
  EXPECT_EQ(unpack(tools::PackWeaveResource(changed(plain, 11, "00")), plain.size()), 7107);
  // The stream ends with the resource: one cut short lacks bits that its codes need, whatever the
  // zeros in their place would decode to.
  std::vector<size_t> accepted_lengths;
  for (size_t length = 10; length < packed.size(); ++length) {
    if (unpack(Block(packed.begin(), packed.begin() + length), plain.size()) == 0) {
      accepted_lengths.push_back(length);
    }
  }
  EXPECT_THAT(accepted_lengths, testing::IsEmpty()) << packed.size();
  EXPECT_EQ(unpack(Block(packed.begin(), packed.end() - 1), plain.size()), 7106);
  // The counter is not reset here, so the next allocation is number `allocations` + 1.
  callbacks.failing_allocation = callbacks.allocations + 1;
  EXPECT_EQ(unpack(packed, plain.size()), 7114);
}

TEST(NozzleLines, ShiftTheLinesOfEachChip) {
  NozzleLineKinds kinds(SystemHeap());
  const Block stored = Hex("0100 0100 0200 0100");
  ByteReader in(stored);
  kinds.NLM_PrepareBeforeLoadingResource(8, 4, true);
  kinds.NLM_LoadHeadKindOfNozzleLine(in);
  // The lines get the colours 3, 4, 1, 2.
  kinds.NLM_SetQrslColorCodeInOrderOfNozzleLineForSplit(2, 2, Hex("01 02 03 04"));
  // Kinds and colours alone do not make the object valid; the heads of the chips have to be set as
  // well.
  EXPECT_FALSE(kinds.NLM_IsValid());
  kinds.NLM_SetChipUsed(1, std::array<int16_t, 3>{0, 3, 5});
  kinds.NLM_SetChipUsed(2, std::array<int16_t, 2>{1, 2});
  EXPECT_TRUE(kinds.NLM_IsValid());
  EXPECT_EQ(kinds.NLM_GetHeadVerticalShiftAmount(2), 2);
  EXPECT_EQ(kinds.NLM_GetBaseHeadVerticalShiftAmount(), 5);
  EXPECT_EQ(kinds.NLM_GetHeadTopShiftAmount(3), 3);
  EXPECT_THAT(kinds.NLM_GetUseHeadRange(1), FieldsAre(1, 2));
  EXPECT_THAT(kinds.NLM_GetUseHeadRange(0x77), FieldsAre(0, 5));
  // A chip on no head leaves its lines where they are.
  kinds.NLM_SetChipUsed(2, {});
  EXPECT_EQ(kinds.NLM_GetBaseHeadVerticalShiftAmount(), 0);
  EXPECT_EQ(kinds.NLM_GetHeadTopShiftAmount(3), -2);
  // No line is of chip 3. The split below fails for its size: three times two is six, against four
  // lines and an empty colour list.
  EXPECT_EQ(CodeOf([&] { kinds.NLM_SetChipUsed(3, {}); }), 8065);
  EXPECT_EQ(CodeOf([&] { kinds.NLM_SetQrslColorCodeInOrderOfNozzleLineForSplit(3, 2, {}); }), 8064);
}

TEST(LayeredHalftone, PlacesInksInStacksAndColumns) {
  WeaveModel model;
  model.units[0].colors = Hex("01 02 03");
  model.units[0].functions = 0x10000;
  // The codes go by colour in rows of two columns: 30 31 for colour 3, 20 21 for colour 2, 10 11
  // for colour 1. Colour 3 in column 1 is therefore 0x31, and a colour outside the table comes
  // back unchanged.
  model.units[0].layered_halftone = {2, tools::Numbers(6), tools::Numbers(6),
                                     Hex("30 31 20 21 10 11")};
  LoadedModel loaded(model);
  ScheduleObject& schedule = *loaded.schedule;
  schedule.MLE_StackedHTSetUseInk(Hex("21 20 11"));
  EXPECT_EQ(schedule.MLE_GetStackedHTColumnNum(), 2);
  EXPECT_EQ(schedule.MLE_GetStackedHTColumnQrsl(1), 0x01);
  EXPECT_EQ(schedule.MLE_GetStackedHTAreaColorCode(1, 0x03), 0x31);
  EXPECT_EQ(schedule.MLE_GetStackedHTAreaColorCode(1, 0x77), 0x77);
  // Bits follow the order of the inks set above, so 06 means inks 20 and 11. Ink 20 is first in
  // column 0, giving 01; ink 11 is second in column 1 behind 21, giving 02.
  EXPECT_EQ(ToVector(schedule.MLE_StackedHTConvertExistFlag(Hex("06"))), Hex("01 02"));
  const uint8_t line[30] = {};
  // Each ink has 10 bytes of the line, in the order set: 21 at 0, 20 at 10, 11 at 20. The result
  // has three places per column, filled from the front and padded with null. Only addresses are
  // compared, so the line's content does not matter.
  const auto rasters = schedule.MLE_StackedHTConvertRasterData(10, line);
  EXPECT_THAT(std::vector(rasters.begin(), rasters.end()),
              ElementsAre(line + 10, nullptr, nullptr, line + 0, line + 20, nullptr));
  EXPECT_EQ(CodeOf([&] { schedule.MLE_StackedHTSetUseInk(Hex("01")); }), 8009);
}

}  // namespace
}  // namespace kvcg::test

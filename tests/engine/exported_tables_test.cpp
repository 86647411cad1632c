// The two forms in which a job's tables leave the engine: the printer's block and the RH data.
#include <gmock/gmock.h>

#include "engine/rh_blocks.h"
#include "platform/byte_reader.h"
#include "tests/engine/engine_host.h"
#include "tests/support/data.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;

// The reader comes by value, so reading words moves a copy and leaves the caller's reader where it
// stood.
Ints Words(ByteReader in, int count) {
  Ints words(count);
  for (int& word : words) word = in.U16();
  return words;
}
// `count` is in words, so `data` has to hold twice as many bytes: three rates take six.
Ints Words(const uint8_t* data, int count) {
  return Words(ByteReader(Bytes(data, 2 * count)), count);
}

// Reads the block as a printer would.
struct PrinterTables {
  // Restarts the host with the flag for the printer's block added; the flag stays in `host.flags`
  // for later starts. The block is copied to `whole` before it is taken apart, so that two blocks
  // can be compared after the host has been started again.
  explicit PrinterTables(EngineHost& host) {
    host.flags |= DQM_CREATE_SLUT;
    uint8_t* data = nullptr;
    int32_t size = 0;
    EXPECT_EQ(host.Start(), 0);
    EXPECT_EQ(DQM_GetSlut(host.handle, &data, &size), 0);
    whole.assign(data, data + size);
    ByteReader in(whole);
    // A section is an identifier, a size and that many bytes. An identifier of 0 ends the loop.
    // `ids` keeps the order, which the map loses, and a section that came twice would stand twice
    // in `ids` but once in the map.
    while (const uint32_t id = in.U32()) {
      ids.push_back(id);
      sections[id] = in.Sub(in.U32());
      // Identifier and size take eight bytes, so this holds only if the stored size includes the
      // bytes that pad a section to a multiple of four.
      EXPECT_EQ(in.position() % 4, 0u);
    }
    // The loop has eaten one zero word; a second one closes the block, with nothing after it.
    EXPECT_EQ(in.U32(), 0u);
    EXPECT_TRUE(in.AtEnd());
  }

  Block Body(uint32_t id) const { return ToVector(sections.at(id).block()); }
  // One of the four tables of a dot-size section.
  ByteReader DotTable(uint32_t id, int table) const {
    // The section keeps its four offsets from byte 12 on, so that of table 3 is at byte 24. An
    // offset of 0 stands for a table that is left out.
    return sections.at(id).At(sections.at(id).At(12 + 4 * table).U32());
  }

  Block whole;
  Ints ids;
  std::map<uint32_t, ByteReader> sections;
};

TEST(PrinterTables, HoldTheSamplesLutRatesAndThresholds) {
  EngineHost host;
  const PrinterTables tables(host);
  EXPECT_THAT(tables.ids,
              ElementsAre(0x10, 0x20001, 0x10001, 0x10002, 0x10003, 0x10004, 0x40000, 0x40010,
                          0x40110, 0x40111, 0x40112, 0x40120, 0x40121, 0x40122, 0x40130, 0x40131,
                          0x40132, 0x40140, 0x40141, 0x40142, 0x50001, 0x50002, 0x50003, 0x50004));

  ByteReader lut = tables.sections.at(0x10);
  EXPECT_EQ(ToVector(lut.Take(16)), Hex("01000000 04 01 4000 0000000000000000"));
  ASSERT_EQ(lut.remaining(), 4u << 18);
  // The nodes are not evenly spaced by assumption: this section tells the input level of each of
  // the 64 points, and the sample's formula is asked for just those levels.
  const Bytes grid = tables.sections.at(0x20001).At(6).Take(64);
  Random random(3);
  for (int trial = 0; trial < 1000; ++trial) {
    // Near black the separation bends too fast for the resource's 17 points.
    const Ints at = {random.Between(0, 63), random.Between(20, 63), random.Between(0, 63)};
    const Ints expected = tools::SampleInks({grid[at[0]], grid[at[1]], grid[at[2]]});
    // Red, green and blue have six bits each in a node's number, blue changing fastest: points 1,
    // 20 and 2 give 4096 + 1280 + 2 = 5378, and at four bytes a node that is byte 21512.
    const uint8_t* node = &lut.Rest()[4 * (at[0] << 12 | at[1] << 6 | at[2])];
    for (int ink = 0; ink < 4; ++ink) ASSERT_NEAR(node[ink], expected[ink], 3);
  }

  ByteReader black = tables.sections.at(0x10004);
  EXPECT_EQ(
      ToVector(black.Take(34)),
      Hex("02000000 03 02 0000 F00F 0001 22000000 00000000 00000000 00000000 5E01 BC02 B004"));
  // Taking the head has left the reader at level 0, and each six bytes taken are the three rates
  // of the next level.
  for (int level = 0; level < 256; ++level)
    ASSERT_EQ(Words(black.Sub(6), 3), tools::SampleDotRates(2, level));

  ByteReader dither = tables.sections.at(0x40010);
  EXPECT_EQ(ToVector(dither.Take(16)), Hex("01000000 4000 4000 01 01 0000 00000000"));
  EXPECT_EQ(Words(dither, 64 * 64), tools::SampleThresholds().values);
  EXPECT_EQ(tables.Body(0x50001), Hex("01000000 0A00 1B00"));

  // Without the data set it builds its own LUT.
  host.flags = 0;
  // The constructor adds its own flag again, so only the host's other flags fall away.
  EXPECT_EQ(PrinterTables(host).whole, tables.whole);
}

TEST(PrinterTables, LeaveIdentifiersToThePrinterAndCarryDutyInTheLevelIndex) {
  EngineHost host;
  const Block printer_id = Hex("20 03 00 11 22");
  tools::IndexMode mode = host.Mode();
  mode.rate = 40;
  mode.dither = 41;
  host.SetModes({mode});
  host.blocks[40] = tools::RateBlock({{0, {{{1, 2, 3, 4}}, {}, {}}}});
  host.blocks[41] = tools::DitherSwitchBlock({{30, 30, 30, 42}, {42, 30, 30, 43}});
  host.blocks[42] = tools::MatrixDitherBlock({3, 1, {7, 8, 9}, 2});
  host.blocks[43] = tools::UnitBlockDitherBlock({4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 4, -2}, 4, 2);
  std::vector<Ints> positions(12, {1});
  positions[1] = {0, -1, 1};
  host.blocks[991] = tools::ConfigBlock({{1, 2, "", "", positions}}, 2);
  host.option.printer_id = printer_id.data();
  host.option.multi_duty[1] = 512;
  const PrinterTables tables(host);

  EXPECT_EQ(ToVector(tables.DotTable(0x10004, 1).Take(14)),
            Hex("02 02 0100 FFFF 0000 0100 0100 FFFF"));
  EXPECT_THAT(Words(tables.DotTable(0x10004, 2), 9), ElementsAre(1, 1, 2, 3, 4, 0, 128, 255, 128));
  // Black's duty is untouched, so it has no level index: the offset is 0.
  EXPECT_EQ(tables.DotTable(0x10004, 3).position(), 0u);
  const Ints index = Words(tables.DotTable(0x10002, 3), 2 + 256);
  EXPECT_THAT(std::span(index).first(2), ElementsAre(256, 16));
  // Positions have eight bits below the level, so plain ink would give level * 256. Magenta's duty
  // of 512 in 1024 halves that: level 200 comes out near 25600.
  for (int level = 0; level < 256; ++level) ASSERT_NEAR(index[2 + level], level * 128, 30);

  EXPECT_EQ(tables.Body(0x40011),
            Hex("01000000 0300 0100 01 02 0200 00000000 0700 0800 0900 0000"));
  // Shifted both ways, it names no shift.
  EXPECT_EQ(tables.Body(0x40012),
            Hex("01000000 0400 0200 01 00000000 0100 0200 0300 0400 0500 0600 0700 0800 000000"));
  // Byte 4 names the matrix, numbered as in 0x40010 to 0x40012: block 30 is 0, 42 is 1 and 43 is
  // 2. The first number of a switch row is black's and the last yellow's, so black gets 0 and 1
  // and yellow 1 and 2; the third area repeats the first.
  const auto by_area = [&](int id) {
    return Ints{tables.Body(id)[4], tables.Body(id + 1)[4], tables.Body(id + 2)[4]};
  };
  EXPECT_THAT(by_area(0x40130), ElementsAre(1, 2, 1));
  EXPECT_THAT(by_area(0x40140), ElementsAre(0, 1, 0));

  // One-byte identifiers: cyan's five bytes take a zero after them, so that its two-point table
  // starts on an even byte; black's eight need none.
  host.blocks[991] = tools::ConfigBlock({{1, 2, "", "", positions}}, 1);
  const PrinterTables narrow(host);
  const struct {
    uint32_t id;
    Block identifiers;
  } inks[] = {{0x10001, Hex("01 01  01 01 01  00")}, {0x10004, Hex("02 01  01 FF 00 01 01 FF")}};
  for (const auto& ink : inks) {
    ByteReader identifiers = narrow.DotTable(ink.id, 1);
    const size_t first = identifiers.position();
    EXPECT_EQ(ToVector(identifiers.Take(ink.identifiers.size())), ink.identifiers) << ink.id;
    EXPECT_EQ(narrow.DotTable(ink.id, 2).position(), first + ink.identifiers.size()) << ink.id;
  }
}

TEST(PrinterTables, HaveASectionForEachKindOfLut) {
  EngineHost host;
  host.halftone.output_type = 3;
  host.halftone.cm_sub_type = tools::kSampleSixInkSubType;
  host.option.intchg_intent_type = 6;
  const PrinterTables two(host);
  EXPECT_THAT(std::span(two.ids).first(3), ElementsAre(0x10, 0x11, 0x20001));
  ASSERT_EQ(two.sections.at(0x11).size(), 16 + (6u << 18));
  // Node 63 << 6 is pure green. The inks stand in the LUT's order, C c M m Y K, so cyan is first
  // and yellow fifth.
  EXPECT_THAT(two.sections.at(0x11).At(16 + 6 * (63 << 6)).Take(6),
              ElementsAre(255, 0, 0, 0, 255, 0));
  // A second intent of the first one's type is no second intent.
  host.option.intchg_intent_type = host.halftone.intent_type;
  const PrinterTables one(host);
  EXPECT_THAT(std::span(one.ids).first(2), ElementsAre(0x10, 0x20001));

  host.option.intchg_intent_type = DQM_INTENT_NONE;
  host.halftone = {1, 1, DQM_INTENT_MGZT, 0, 3, 600, 600, 2, 0, 1, 1};
  const PrinterTables photo(host);
  // Gray 0 prints with black alone, and 0xFF00 is 255 << 8: a photo's inks are 16-bit quantities.
  EXPECT_THAT(Words(photo.sections.at(0x20).At(16), 4), ElementsAre(0, 0, 0, 0xFF00));
  EXPECT_EQ(photo.sections.at(0x20001).At(4).U16(), 256);
  // Row 200 holds the rates of level 100, so a photo's table has two rows to a level here.
  EXPECT_EQ(Words(photo.DotTable(0x10001, 0).At(34 + 6 * 200), 3), tools::SampleDotRates(2, 100));

  host.image.input_type = DQM_INPUT_CMYK;
  host.halftone = {1, 1, 0, tools::kSampleCmykSubType, 3, 600, 600, 2, 0, 1, 1};
  const PrinterTables four(host);
  // Four input inks have 32 points a side, five bits each: this node has cyan at its last point,
  // yellow at its third and the others at 0.
  EXPECT_THAT(four.sections.at(0x30).At(16 + 4 * (31 << 15 | 2 << 5)).Take(4),
              ElementsAre(255, 0, 9, 0));
}

// An ink's sections are numbered by its place in the printer's order, C M Y K c m Lk LLk Or Gr V,
// whatever its place in the job's ink set.
TEST(PrinterTables, NumberEachInksSectionsByThePrintersOrder) {
  const struct {
    int output_type;
    Ints inks;
    Ints lut_inks;  // the same, in the order of the set's LUT
    Ints places;
  } cases[] = {{46, {1, 2, 3, 0, 14, 15}, {1, 14, 2, 15, 3, 0}, {1, 2, 3, 4, 9, 10}},
               {16,
                {1, 2, 3, 0, 4, 5, 7, 11, 14, 15},
                {1, 4, 2, 5, 3, 0, 7, 11, 14, 15},
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
  for (const auto& [output_type, inks, lut_inks, places] : cases) {
    SCOPED_TRACE(output_type);
    EngineHost host;
    const auto some_ink = [count = inks.size()](const Ints&) { return Ints(count, 40); };
    host.blocks[tools::kSampleStandardLut] =
        LutWith({tools::ColorLutChunk(3, lut_inks, {0, 255}, some_ink)});
    host.blocks[tools::kSampleThreeDotSizes] = tools::DotSizeBlock(ThreeDotSizes(inks));
    host.blocks[tools::kSampleDitherOffsets] =
        tools::DitherOffsetBlock(std::vector(inks.size(), std::array{0, 1, 0, 0, 1, 0}));
    host.halftone.output_type = output_type;
    const PrinterTables tables(host);
    Ints dot_sizes;
    for (const int id : tables.ids) {
      // The upper half of a dot-size section's identifier is 1 and the lower half the ink's place:
      // 0x10009 is place 9.
      if (id >> 16 == 1) dot_sizes.push_back(id & 0xFFFF);
    }
    EXPECT_THAT(dot_sizes, testing::UnorderedElementsAreArray(places));
  }
}

// Toning may lift an ink beyond what 16 bits hold; it then keeps full ink, as halftoning does.
TEST(PrinterTables, TonedPhotoInksSaturateAtSixteenBits) {
  EngineHost host;
  // The limit of four full inks cannot bind, so that toning alone changes the 60000.
  host.blocks[tools::kSampleStandardLut] =
      tools::LutBlock({tools::PhotoLutChunk(kCmyk, 220, [](const Ints&) { return Ints(4, 60000); }),
                       tools::InkLimitChunk(4 * 255), tools::ToningChunk(30)});
  host.halftone = {1, 1, DQM_INTENT_MGZT, 0, 3, 600, 600, 2, 0, 1, 1};
  // Cyan 65 inside the circle's edge loses 25.98 percent, and magenta gains as much: 44411 and
  // 75588, of which 16 bits would keep 10052.
  host.option.mgzt_adjust.circle_x = 75;
  const PrinterTables tables(host);
  for (const int gray : {0, 128, 255}) {
    SCOPED_TRACE(gray);
    const Ints row = Words(tables.sections.at(0x20).At(16 + 8 * gray), 4);
    EXPECT_NEAR(row[0], 44411, 1);
    EXPECT_EQ(row[1], 65535);
    // The exported row and the engine's own conversion have to clamp alike, or the two would lay
    // down different ink for one gray.
    const Ints converted = host.Convert(
        {static_cast<uint8_t>(gray), static_cast<uint8_t>(gray), static_cast<uint8_t>(gray)});
    EXPECT_EQ(converted, row);
  }
}

static_assert(sizeof(DQM_RH_DATA) == 600 && offsetof(DQM_RH_DATA, dither) == 240);
static_assert(sizeof(DQM_RH_COMMON_DATA) == 26 && sizeof(DQM_RH_LUT_DATA) == 184);
static_assert(sizeof(DQM_RH_DITHER_DATA) == 160 && sizeof(DQM_RH_UBEC_DATA) == 200);

// Six inks and a dither of 8 x 2 unit blocks.
class RHExport : public testing::Test {
 protected:
  RHExport() {
    // 101 is odd, so i * 101 % 256 takes each value from 0 to 255 once, and the scaling to 4080
    // keeps them distinct: i = 1 gives 101 * 4080 / 256 = 1609. No two cells share a threshold.
    for (int i = 0; i < 32 * 8; ++i) matrix.values.push_back(i * 101 % 256 * 4080 / 256);
    host.blocks[tools::kSampleDither] = tools::UnitBlockDitherBlock(matrix, 4, 4);
    host.blocks[tools::kSampleDitherOffsets] =
        tools::DitherOffsetBlock(std::vector(6, std::array{1, 4, 1, 0, 1, 0}));
    host.halftone = {3, 1, 0, tools::kSampleSixInkSubType, DQM_HT_HYBRID, 600, 600, 2, 0, 1, 1};
    host.flags = DQM_CREATE_RH;
  }

  EngineHost host;
  tools::Thresholds matrix{32, 8, {}};
  const DQM_RH_DATA* data = nullptr;
  uint32_t size = 0;
};

TEST_F(RHExport, HoldsTheTablesInOutputOrder) {
  const uint8_t extra[] = {10, 20, 30, 40, 50, 200};
  const DQM_ADDITIONAL_LUT additional = {6, extra};
  // The factor goes in with the options on creation, so it is set first. 2048 in 1024 doubles: the
  // additional LUT's 10 becomes 20, and its 200 stops at 255.
  DQM_SetDutyFactorValue(&host.option, 2048);
  ASSERT_EQ(host.Create(), 0);
  EXPECT_EQ(DQM_GetRHData(host.handle, &data, &size), 1703);
  ASSERT_EQ(DQM_SetValue(host.handle, DQM_KEY_ADDITIONAL_LUT_0, &additional), 0);
  ASSERT_EQ(DQM_StartJob(host.handle), 0);
  ASSERT_EQ(DQM_GetRHData(host.handle, &data, &size), 0);

  // Pure green is cyan and yellow.
  EXPECT_THAT(Bytes(data->lut[0] + 8 * (63 << 6), 8), ElementsAre(255, 0, 255, 0, 0, 0, 0, 0));
  EXPECT_THAT(Bytes(data->pre_lut[0] + 8 * 16 * 17, 8), ElementsAre(255, 0, 255, 0, 0, 0, 0, 0));
  EXPECT_THAT(Bytes(data->additional_lut[0], 6), ElementsAre(20, 40, 60, 80, 100, 255));
  EXPECT_THAT(Words(data->grid_position[0], 5), ElementsAre(0, 40, 80, 120, 0x120));
  EXPECT_EQ(Words(data->calibration[5], 256)[100], 1600);
  EXPECT_EQ(data->common.dither_offset[5], 9);
  EXPECT_THAT(data->common.diffusion_kind, ElementsAre(1, 1, 1, 1, 1, 1, 0, 0));
  ASSERT_EQ(data->dither.dot_rate_count, 1);
  const Ints rates = tools::SampleDotRates(2, 150);
  // Unlike the printer's block, this table holds running sums from the largest size up, so that a
  // pixel's dot is the number of sums above its threshold.
  EXPECT_THAT(Words(data->dither.dot_rate[0] + 6 * 150, 3),
              ElementsAre(rates[0] + rates[1] + rates[2], rates[1] + rates[2], rates[2]));
  EXPECT_EQ(Words(data->dither.mask[0], 32 * 8), matrix.values);

  const DQM_RH_LUT_DATA* lut = nullptr;
  ASSERT_EQ(DQM_GetRHLutData(host.handle, &lut, &size, DQM_RH_FULL_LUT), 0);
  // This compares addresses: the LUT is shared with the full data, not copied.
  EXPECT_EQ(lut->blocks[0][0], data->lut[0]);
  EXPECT_EQ(size, 184 + 7 * 512 + (8u << 18));
  EXPECT_EQ(DQM_GetRHLutData(host.handle, &lut, &size, DQM_RH_MGZT_LUT), 1902);
  EXPECT_EQ(DQM_GetErrorInfo(nullptr), 7236);
}

TEST_F(RHExport, UnitBlocksDecodeToTheDotsOfOrderedDither) {
  ASSERT_EQ(host.Start(), 0);
  const DQM_RH_UBEC_DATA* ubec = nullptr;
  ASSERT_EQ(DQM_GetRHUBECData(host.handle, &ubec, &size, 0), 0);
  // Each of the 16 blocks has 32 one-byte codes, 32 two-byte combinations and 8 bytes of order;
  // the last table serves them all.
  EXPECT_EQ(size, 200u + 16 * (32 + 64 + 8) + 4096);
  for (int step = 0; step < 32; ++step) {
    // The 32 steps are spread over 256 levels and rounded: step 1 is level 8, step 31 is 255.
    const Ints rates = tools::SampleDotRates(2, (step * 255 + 15) / 31);
    for (int i = 0; i < 32 * 8; ++i) {
      const int block = i / 128 * 8 + i % 32 / 4;
      const int place = i / 32 % 4 * 4 + i % 4;
      // Decoding goes from block and step to a code, from the code to a combination, and from the
      // cell's place to its four-bit rank in the block. The combination's word then has two bits
      // for each rank, the dot size.
      const int code = ubec->encode[0][32 * block + step];
      const int combination = LoadLe<uint16_t>(ubec->pre_decode[0] + 2 * (32 * block + code));
      const int dot = LoadLe<uint64_t>(ubec->order[0] + 8 * block) >> 4 * place & 15;
      const int t = matrix.values[i];
      ASSERT_EQ(LoadLe<int32_t>(ubec->post_decode[0] + 4 * combination) >> 2 * dot & 3,
                (t < rates[2]) + (t < rates[2] + rates[1]) + (t < rates[2] + rates[1] + rates[0]));
    }
  }
}

TEST_F(RHExport, MergesAPhotosLutIntoItsDotRates) {
  host.halftone.intent_type = DQM_INTENT_MGZT;
  ASSERT_EQ(host.Start(), 0);
  ASSERT_EQ(DQM_GetRHData(host.handle, &data, &size), 0);
  EXPECT_EQ(data->mgzt_lut[0][200], 200);
  // Six inks need four tables: the first two share table 0 and the last two table 3. Table 2 is
  // black's, whose equal sums at gray 0 mean large dots alone.
  EXPECT_THAT(data->dither.dot_rate_index[1], ElementsAre(0, 0, 1, 2, 3, 3, 0, 0));
  EXPECT_THAT(Words(data->dither.dot_rate[2], 3), ElementsAre(4080, 4080, 4080));
  // The identity: a photo's LUT is merged into its dot rates.
  Ints identity(256);
  for (int level = 0; level < 256; ++level) identity[level] = 16 * level;
  EXPECT_EQ(Words(data->calibration[4], 256), identity);
}

TEST_F(RHExport, RefusesTablesThatItsFormCannotHold) {
  host.blocks[tools::kSampleDither] = tools::MatrixDitherBlock(tools::SampleThresholds());
  EXPECT_EQ(host.Start(), 20209);
  EXPECT_EQ(DQM_GetErrorInfo(nullptr), 7703);

  // The fixture's 32 x 8 matrix passes even without unit blocks, so it is not their absence that
  // was refused.
  host.blocks[tools::kSampleDither] = tools::MatrixDitherBlock(matrix);
  EXPECT_EQ(host.Start(), 0);
  // Its pre-LUT has 17 points a side; failures without a code of their own leave the build's.
  host.blocks[tools::kSampleSixInkLut] = LutWith({tools::ColorLutChunk(
      3, {1, 4, 2, 5, 3, 0}, tools::EvenGrid(9), [](const Ints&) { return Ints(6); })});
  // Cleared, so that the code read below can only come from this start.
  DQMSetErrorInfo(0);
  EXPECT_EQ(host.Start(), 20209);
  EXPECT_EQ(DQM_GetErrorInfo(nullptr), 20209);

  // Its LUT has no place for the fifth ink.
  host.halftone = {26, 1, 0, tools::kSampleRgbSubType, DQM_HT_HYBRID, 600, 600, 2, 0, 1, 1};
  host.blocks[tools::kSampleThreeDotSizes] = tools::DotSizeBlock(ThreeDotSizes({1, 2, 3, 0, 18}));
  EXPECT_EQ(host.Start(), 20209);
  EXPECT_EQ(DQM_GetErrorInfo(nullptr), 7201);

  // Without the RH flag the same job starts, and the RH getters refuse instead.
  host.flags = DQM_CREATE_QRSL2;
  EXPECT_EQ(host.Start(), 0);
  EXPECT_EQ(DQM_GetRHData(host.handle, &data, &size), 1702);
  const DQM_RH_LUT_DATA* lut = nullptr;
  EXPECT_EQ(DQM_GetRHLutData(host.handle, &lut, &size, DQM_RH_FULL_LUT), 1902);
}

// A level-curve position has eight bits below the level; the table keeps four, rounded half up.
TEST(RHCalibration, RoundsPositionsToSixteenthsOfALevel) {
  // 0x17 + 8 is 31, one sixteenth; 0x18 + 8 is 32, two. 0xFFFF + 8 no longer fits 16 bits, so the
  // sum has to be formed in a wider type to give 4096.
  const std::pair<uint32_t, int> cases[] = {{0, 0},           {7, 0},         {8, 1},
                                            {0x17, 1},        {0x18, 2},      {100 << 8, 1600},
                                            {255 << 8, 4080}, {0xFFF7, 4095}, {0xFFFF, 4096}};
  LevelCurve positions{};
  for (size_t i = 0; i < std::size(cases); ++i) positions[i] = cases[i].first;
  HeapByteWriter out(SystemHeap());
  WriteCalTable(out, positions);
  const Vector<uint8_t> table = out.Release();
  ASSERT_EQ(table.size(), 512u);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(LoadLe<uint16_t>(&table[2 * i]), cases[i].second) << cases[i].first;
}

// The kind of a three-size table goes by sums over all levels, not level by level.
TEST(RHDotRates, KnowTheSmallestSizeThatIsEverPrinted) {
  // Rates here are running sums, so a size is printed if its sum is above the next one's. {5, 3,
  // 1, 1, 3, 1} adds up to 6, 6 and 2: the first size adds nothing, and the kind is 2. All zeros
  // give 0.
  const struct {
    int dot_count;
    std::vector<uint32_t> rates;  // two levels
    uint8_t kind;
  } cases[] = {
      {3, {5, 3, 1, 5, 3, 1}, 1}, {3, {5, 3, 1, 1, 3, 1}, 2}, {3, {3, 3, 1, 3, 3, 1}, 2},
      {3, {2, 2, 2, 0, 0, 0}, 3}, {3, {0, 0, 0, 0, 0, 0}, 0}, {1, {7, 9}, 0},
      {2, {1, 2, 3, 4}, 0xFF},
  };
  for (const auto& c : cases) {
    const SmlTable levels{2, c.dot_count, {}, {c.rates.begin(), c.rates.end(), SystemHeap()}};
    EXPECT_EQ(DotRateKind(levels), c.kind) << &c - cases;
  }
}

TEST_F(RHExport, ServesOnlyTheFirstDither) {
  ASSERT_EQ(host.Start(), 0);
  const DQM_RH_DITHER_DATA* dither = nullptr;
  DQMSetErrorInfo(0);
  EXPECT_EQ(DQM_GetRHDitherData(host.handle, &dither, &size, 1), 2002);
  EXPECT_EQ(DQM_GetErrorInfo(nullptr), 7241);
  EXPECT_EQ(DQM_GetRHDitherData(host.handle, &dither, &size, 0), 0);
}

}  // namespace
}  // namespace kvcg::test

// The formats of the engine's resources, and what is wrong with damaged ones.
#include <gmock/gmock.h>

#include <functional>
#include <numeric>
#include <tuple>

#include "engine/data/dither_builder.h"
#include "engine/data/option_blocks.h"
#include "engine/data/res_read_controller.h"
#include "tests/engine/engine_host.h"
#include "tests/support/data.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;

// The 20 is the most lines a text may have, and the four numbers after it are the codes for a
// breach of a limit. The cases of RefusesWhatBreaksItsForm reach each of those codes.
constexpr IndexRules kRules = {20, 4251, 4252, 4253, 4254, kRefused};

// '|' ends a line.
IndexResParser ParseIndex(std::string text) {
  // The search goes on from the place just replaced, which now holds a carriage return, so no bar
  // is met twice. Bars keep the cases below on one line each.
  for (size_t at = 0; (at = text.find('|', at)) != text.npos;) text.replace(at, 1, "\r\n");
  return DQMCreateIndexResParser(AsBytes(text), kRules, SystemHeap());
}

// Each call adds one copy in front of the rest, so the depth is the count, 256 at most here. A
// count of 0 gives an empty string; a negative one would never reach that end.
std::string Repeated(const std::string& text, int times) {
  return times == 0 ? "" : text + Repeated(text, times - 1);
}

TEST(Index, ReadsRowsByTheirColumnAndListNames) {
  // The line after "unread" names the columns, and rows follow up to the second "//". After it
  // come the lists of names: halftones, media, then document types for colour and for mono. The
  // last row has only its first cell, to show what absent cells read as.
  const std::string head =
      "title|//0105 note|unread|DocType \t media Halftone SMB-ID cSMB-ID mSMB-ID CMM-ID ink_set|"
      "  photo gloss dots 0 5 6 7 12x |"
      "text plain what -3 5 6 7a " +
      std::string(32, 'x') + "|text|//|none dots|";
  // An '@' carries a list on to the next line, so the media are "4 plain matte gloss". A leading
  // number is where the count starts: plain is 4, matte 5, gloss 6.
  const IndexResParser index = ParseIndex(head + "4 plain@|matte @|gloss|text photo|photo text");
  ASSERT_EQ(index.rows.size(), 3u);
  const auto facts = [&](int n) {
    const IndexRow& row = index.rows[n];
    return Ints{row.media,
                row.halftone,
                row.color_doc_type,
                row.mono_doc_type,
                row.cmm_id,
                row.out_bit,
                DQMGetIndexData({&row, 1}, IndexItem::kSml),
                DQMGetIndexData({&row, 0}, IndexItem::kSml),
                DQMGetIndexData({&row, 1}, IndexItem::kBlackInk)};
  };
  // "photo" is 1 in the colour list and 0 in the mono list. The colour lookup takes 5 from
  // cSMB-ID, the mono one 6 from mSMB-ID. No column gives the output bit, hence -1, and of "12x"
  // only the leading digits count as black ink.
  EXPECT_THAT(facts(0), ElementsAre(6, 1, 1, 0, 7, -1, 5, 6, 12));
  // "what" is in no halftone list and "7a" is no whole number, so both read as -1, while an ink
  // set without leading digits gives a black ink of 0.
  EXPECT_THAT(facts(1), ElementsAre(4, -1, 0, 1, -1, -1, 5, 6, 0));
  EXPECT_THAT(facts(2), ElementsAre(-1, -1, 0, 1, -1, -1, -1, -1, 0));
  // Without a leading number the media count from 0, which makes gloss 2 instead of 6.
  EXPECT_EQ(ParseIndex(head + "plain matte gloss|text|text|").rows[0].media, 2);
  EXPECT_EQ(DQMGetIndexString({&index.rows[0], 1}, IndexItem::kInkSet), "12x");
  EXPECT_EQ(DQMGetIndexString({nullptr, 1}, IndexItem::kInkSet), "");

  PrintModeKey key = {1, 6, 1, -1, 1, -1, -1, -1};
  EXPECT_EQ(DQMSearchPrintMode(index, key).row, &index.rows[0]);
  EXPECT_EQ(DQMSearchPrintMode(index, key, 2).row, nullptr);
  // The key was made for the colour numbers of the first row, where photo is 1. In mono photo is
  // 0, so the same key fits no row.
  key.output_type = 0;
  EXPECT_EQ(DQMCountMatchedMode(index, key), 0);
}

TEST(Index, RefusesWhatBreaksItsForm) {
  // The first case is the shortest accepted form: eight lines, with one name in each list. Several
  // later ones stand on either side of a limit. Thirteen bars at the end close the last list and
  // add twelve empty lines, 20 in all, and the fourteenth makes 21.
  const std::pair<std::string, int> cases[] = {
      {"//||c|//|h|m|d|d", 0},
      {"//||c|//|h|m|d", kRefused},
      {"//||c|//|h|m@", kRefused},
      {"//||c|row|h|m|d|d", kRefused},
      {"//\n||c|//|h|m|d|d", kRefused},
      {"//||c\r|//|h|m|d|d", kRefused},
      {"//" + std::string(15, '1') + "||c|//|h|m|d|d", 0},
      {"//" + std::string(16, '1') + "||c|//|h|m|d|d", kRefused},
      {"//||" + std::string(1023, 'c') + "|//|h|m|d|d", kRefused},
      {"//||c|//|h|m|d|d" + std::string(13, '|'), 0},
      {"//||c|//|h|m|d|d" + std::string(14, '|'), 4251},
      {"//||" + Repeated("c ", 62) + "c@|//|h|m|d|d", 4252},
      {"//||c|//|h|" + Repeated("m ", 256) + "|d|d", 4253},
      // Media lines hold 20478 characters in all, each '@' and the blanks between names counted.
      {"//||c|//|h|" + Repeated(std::string(1000, 'm') + " ", 20) + "@|" + std::string(457, 'm') +
           "|d|d",
       0},
      {"//||c|//|h|" + Repeated(std::string(1000, 'm') + " ", 20) + "@|" + std::string(458, 'm') +
           "|d|d",
       kRefused},
      {"//||c|//|h|m|d|" + Repeated("d ", 36), 4254},
  };
  for (const auto& test : cases)
    EXPECT_EQ(ThrownBy([&] { ParseIndex(test.first); }), test.second) << test.first;
}

// 2657 and 4080 have no common factor, so no value comes twice in a matrix of up to 4080 cells: 0,
// 2657, 1234, 3891 and so on. The tests of ranked blocks need this, as equal thresholds would have
// no definite rank. Every value also stays below 4096 and fits in 12 bits.
tools::Thresholds Counting(int width, int height) {
  tools::Thresholds matrix{width, height, Ints(width * height)};
  for (int i = 0; i < width * height; ++i) matrix.values[i] = i * 2657 % 4080;
  return matrix;
}

// A whole block, the parser that must take it, and single-byte changes that it must refuse. The
// offsets in the faults count from the start of the block, so they hold only for the exact
// contents built in Formats.
struct Format {
  Block block;
  std::function<void(Bytes)> parse;
  // A byte, its wrong value, and the code for that.
  std::vector<std::array<int, 3>> faults;
};

std::vector<Format> Formats() {
  const auto flat = [](const Ints&) { return Ints(4, 1); };
  const auto lut = [](Bytes block) { DQMCreateLutResParser(block); };
  const auto dither = [](Bytes block) { DQMCreateDthResParser(block); };
  const std::array line = {0, 0, 255, 255};
  const Block photo = tools::LutBlock(
      {tools::PhotoLutChunk(kCmyk, 220, flat), tools::InkLimitChunk(300), tools::ToningChunk(9)});
  const std::string_view toning_id = "ctcn";
  // The offset is looked up because the chunks listed before the toning chunk decide where it
  // begins. Taking the last match keeps equal bytes in earlier data from being mistaken for the
  // identifier.
  const int toning = static_cast<int>(
      std::find_end(photo.begin(), photo.end(), toning_id.begin(), toning_id.end()) -
      photo.begin());
  return {
      {tools::LutBlock({tools::ColorLutChunk(3, kCmyk, {0, 9, 255}, flat)}),
       lut,
       {{0, 'X', 4451}, {19, '1', 4452}, {36, 2, 4454}, {41, 2, 4455}, {50, 8, 4456}}},
      {tools::LutBlock({tools::MonoLutChunk({0, 9, 255}, std::identity())}), lut, {{40, 1, 4458}}},
      {tools::LutBlock(
           {tools::ValueChunk("gama", {220}), tools::GrayLutChunk(kCmyk, {0, 255}, 220, flat)}),
       lut,
       {{44, 200, 4453}, {57, 4, 4459}, {65, 254, 4460}}},
      // In the toning chunk the first type is at byte 8 and its rates from 65; the third must be 0.
      {photo,
       lut,
       {{52, 2, 4459}, {60, 4, kRefused}, {toning + 8, 6, kRefused}, {toning + 69, 1, kRefused}}},
      {tools::DotSizeBlock({{1,
                             {5, 9},
                             [](int level) {
                               return Ints{level, 0};
                             }}},
                           8),
       [](Bytes block) {
         // This parser is handed its codes by the caller. Each of the eight is expected by at
         // least one fault below, so two codes in the wrong order would show.
         DQMCreateSmlResParser(block, {4551, 4552, 4553, 4554, 4555, 4556, 4557, kRefused});
       },
       {{4, 0, 4551},
        {8, 4, 4552},
        {21, 6, kRefused},
        {25, 0, kRefused},
        {51, 254, 4553},
        {55, 3, 4554},
        {50, 1, 4555},
        {75, 1, 4556},
        {77, 1, 4557}}},
      {tools::RateBlock({{1, {line}}}),
       DQMCreateRateResParser,
       {{0, 0, 4651}, {8, 2, 4652}, {20, 0, 4653}}},
      {tools::ConfigBlock({{1, 2, "a", "c", {{1}}}, {1, 2, "b", "d", {{2}}}}),
       DQMCreateCfgResParser,
       {{0, 0, 4751}, {8, 4, 4752}, {33, 'a', 4753}, {40, 'c', 4754}}},
      {tools::MatrixDitherBlock(Counting(3, 3), 12),
       dither,
       {{4, 0, 4951},
        {9, 2, 4952},
        {16, 0, 4953},
        {12, 0, 4954},
        {26, 2, 4955},
        {23, 3, 4956},
        {27, 1, 4957}}},
      {tools::UnitBlockDitherBlock(Counting(8, 4), 4, 2),
       dither,
       {{8, 1, 4952},
        {68, 1, 4980},
        {40, 0, 4981},
        {32, 0, 4982},
        {24, 4, 4983},
        {16, 4, 4984},
        {32, 6, 4985},
        {36, 3, 4986},
        {28, 3, 4987},
        {52, 2, 4989},
        {56, 1, 4990},
        {60, 1, 4991}}},
      {tools::DitherOffsetBlock({{1, 1, 0, 1, 1, 0}}),
       DQMCreateDthOffResParser,
       {{7, 0, 5051}, {8, 2, 5052}}},
      {tools::DitherSwitchBlock({{1, 2}, {3, 4}}),
       DQMCreateDthSwcResParser,
       {{4, 0, 5151}, {8, 3, 5152}, {9, 13, 5155}, {10, 7, 5156}}},
      // Identifiers 7 and 9. A body of one byte or of none holds no identifier.
      {Hex("30 0300 00 07 09"),
       [](Bytes block) {
         // A refusal shows here as a wrong number of identifiers. Taking the larger of the two
         // codes means that a refusal which left no error info is still thrown as kRefused.
         if (DQMCreateCrctIdParser(block).ids.size() != 2) {
           throw std::max(DQMGetErrorInfo(), kRefused);
         }
       },
       {{0, 'A', kRefused}, {1, 1, 5351}, {1, 0, 5351}}},
      {CalibrationTable(0, 100, 2),
       [](Bytes block) {
         // A bad table comes back with a count of 0 and its code in the error info. Throwing that
         // code lets the tests treat this parser like the ones that throw by themselves.
         if (DQMCreateClbTblParser(block).table_count == 0) throw DQMGetErrorInfo();
       },
       {{8, 0, 5251},
        {16, 1, 5252},
        {20, 11, 5253},
        {24, 13, 5254},
        {0, 127, 5255},
        {41, 0xFF, 5255}}},
  };
}

TEST(Blocks, EachFaultHasItsCode) {
  for (const Format& format : Formats()) {
    // The whole block has to pass first, or a code seen below could come from the block's own
    // contents and not from the changed byte.
    EXPECT_EQ(ThrownBy([&] { format.parse(format.block); }), 0);
    for (const auto& [offset, value, code] : format.faults) {
      // A fresh copy for each fault keeps an earlier wrong byte from hiding the one under test.
      Block damaged = format.block;
      damaged.at(offset) = value;
      EXPECT_EQ(ThrownBy([&] { format.parse(damaged); }), code) << "at " << offset;
    }
  }
}

TEST(Blocks, NoneIsAcceptedCutShort) {
  for (const Format& format : Formats()) {
    // Sizes run from 0 to one byte short of the whole. Any code will do, since the cut strikes a
    // different field each time.
    for (size_t size = 0; size < format.block.size(); ++size) {
      // The cut is a vector of its own and not a view of the block, so the missing bytes do not
      // lie just behind its end.
      const Block cut(format.block.begin(), format.block.begin() + size);
      ASSERT_NE(ThrownBy([&] { format.parse(cut); }), 0) << size << " of " << format.block.size();
    }
  }
}

TEST(LutBlock, ReadsNodesThroughAFilterUpToTheEndOfTheInkList) {
  // The list names inks 1, 2 and 3, and the first 255 ends it. The 8 and 9 stand in the places
  // after that end and must not be read as inks.
  const Block block =
      tools::LutBlock({tools::ColorLutChunk(3, {1, 2, 3, 255, 255}, {0, 255}, [](const Ints& c) {
        return Ints{c[0], c[1], 7, 8, 9};
      })});
  const LutResParser lut = DQMCreateLutResParser(block);
  std::array<uint8_t, 3> inks;
  // Node 1 of the first two axes is grid position 255, so the unfiltered inks would be 255, 255,
  // 7. The filter's 1 is a place counted from 0, not an ink number: it clears the second ink,
  // which is number 2.
  ASSERT_TRUE(DQMGetLutColor3dLut(lut, {1, 1, 0}, {InkFilter::kAllBut, 1}, inks));
  EXPECT_THAT(inks, ElementsAre(255, 0, 7));
  // The grid has two positions, so node 2 is out of range. The next two calls ask this
  // three-colour table for kinds of table that it does not hold.
  EXPECT_FALSE(DQMGetLutColor3dLut(lut, {0, 2, 0}, {}, inks));
  EXPECT_FALSE(DQMGetLutColor4dLut(lut, {}, {}, inks));
  EXPECT_FALSE(DQMGetLutMonoLut(lut, 0, inks));

  // Grid positions run from 0 to 255 and never fall back; they may repeat.
  const std::pair<Ints, int> grids[] = {
      {{0, 0, 255}, 0}, {{0, 128, 64, 255}, 4457}, {{1, 255}, 4457}};
  // The first grid repeats 0 and passes, the second falls from 128 to 64, and the third does not
  // start at 0. The second position differs in each, so it can name the case on failure.
  for (const auto& [grid, code] : grids) {
    const Block table = tools::LutBlock(
        {tools::ColorLutChunk(3, kCmyk, grid, [](const Ints&) { return Ints(4); })});
    EXPECT_EQ(ThrownBy([&] { DQMCreateLutResParser(table); }), code) << grid[1];
  }
}

TEST(RateBlock, FollowsTheLineOfAnInkAndDot) {
  // Each line is a start and an end point, position before value. Ink 2 has no line for its second
  // dot, and the first line of ink 1 starts and ends at position 10, which leaves it no slope.
  const Block block = tools::RateBlock(
      {{2, {{{0, 0, 255, 255}}, {}}}, {1, {{{10, 5, 10, 9}}, {{100, 200, 200, -100}}}}});
  const RateResParser rates = DQMCreateRateResParser(block);
  // A correction of 0 is stored as 32768 and each unit as 256. This line runs from 0, 0 to 255,
  // 255, so position 7 gives 7.
  EXPECT_EQ(DQMGetCorrectValue(rates, 2, 0, 7), 32768 + 256 * 7);
  // From 100, 200 to 200, -100 the line falls by 3 a step, so at 190 it has reached 200 - 270 =
  // -70.
  EXPECT_EQ(DQMGetCorrectValue(rates, 1, 1, 190), 32768 - 256 * 70);
  for (const auto& [ink, dot, cause] :
       {std::array{2, 1, 0}, {3, 0, 0}, {1, 2, 4654}, {1, 0, 4655}}) {
    // The first two cases must fail without setting a code, which shows only if the code of an
    // earlier failure is cleared.
    DQMSetErrorInfo(0);
    EXPECT_EQ(DQMGetCorrectValue(rates, ink, dot, 7), -1);
    EXPECT_EQ(DQMGetErrorInfo(), cause);
  }
}

TEST(Dithers, EveryFormGivesTheSameMatrixAndIsReadOnce) {
  tools::Thresholds matrix = Counting(8, 4);
  matrix.v_shift = 2;
  EngineHost host;
  host.blocks = {
      {1, tools::DitherSwitchBlock({{5, 2, 3, 4}, {2, 2, 2, 2}})},
      {2, tools::MatrixDitherBlock(matrix, 12)},
      {3, tools::MatrixDitherBlock(matrix, 16)},
      {4, tools::UnitBlockDitherBlock(matrix, 4, 2)},
      {5, tools::UnitBlockDitherBlock(matrix, 4, 2)},
      {6, tools::DitherOffsetBlock(
              {{3, 2, 1, 1, 4, 0}, {0, 1, 0, 0, 1, 5}, {0, 1, 0, 0, 1, 0}, {0, 1, 0, 0, 1, 0}})}};
  // Both dither managers in this test draw on this one resource manager, which is what lets the
  // fetch count at the end show that no block was read again.
  ResMgr resources = DQMCreateResMgr(host.callbacks, SystemHeap());
  const ClrMgr colors = DQMCreateClrMgr(1, 2);
  // The 4 x 2 unit is the one in which blocks 4 and 5 are built, so blocks cut from the plain
  // matrices can be compared with theirs directly.
  const DthLayout both = {.ubec_block = DthLayout::UBECBlock::k4x2,
                          .data_type = DthLayout::DataType::kBoth};
  const QRSL2DthDataMgr data = DQMCreateQRSL2DthDataMgr(
      DQMCreateDthResMgr(1, 6, colors, resources, SystemHeap()), both, SystemHeap());

  // The eight slots of the switch block name only four different blocks, 2 to 5, and each is kept
  // once. The second row names block 2 alone, and a third row does not exist, hence the -1 below.
  ASSERT_EQ(DQMGetQRSL2DthDataNum(data), 4);
  EXPECT_EQ(DQMSherchQRSL2DthSingleInfoData(data, 0, 3), 3);
  EXPECT_EQ(DQMSherchQRSL2DthSingleInfoData(data, 1, 3), 0);
  EXPECT_EQ(DQMSherchQRSL2DthSingleInfoData(data, 2, 3), -1);
  EXPECT_EQ(DQMGetQRSL2DthDataMgrDthOffSingleInfo(data, 1, 3)->horizontal, 13);
  EXPECT_EQ(DQMGetQRSL2DthDataMgrDthOffSingleInfo(data, 1, 0)->vertical, 5);
  for (const DthForms& dither : data.dithers) {
    ASSERT_EQ(dither.matrix->pitch, 12);
    for (int i = 0; i < 4 * 12; ++i) {
      // Columns 8 to 11 belong to the next tile, which starts two rows further on because of the
      // vertical shift. For i = 21 that is row 1 + 2 = 3 and column 1, so value 25 of the matrix.
      const int y = i / 12 + (i % 12 < 8 ? 0 : 2);
      // The layout sets no addition of its own, so its default of 0x2000 is on top of every
      // threshold.
      ASSERT_EQ(dither.matrix->thresholds[i], 0x2000 + matrix.values[y % 4 * 8 + i % 12 % 8]);
    }
    EXPECT_EQ(dither.ubec->thresholds, data.dithers[3].ubec->thresholds);
    EXPECT_EQ(dither.ubec->orders, data.dithers[3].ubec->orders);
  }

  // A dither block may stand in for the switch block.
  DQMSetErrorInfo(77);
  EXPECT_EQ(DQMCreateDthResMgr(2, 6, colors, resources, SystemHeap()).dithers.size(), 1u);
  // The 77 set beforehand shows that the call really clears the error info, and does not just
  // leave an earlier 0 in place.
  EXPECT_EQ(DQMGetErrorInfo(), 0);
  // One fetch for each of blocks 1 to 6, although the second manager asks for 2 and 6 again.
  EXPECT_EQ(host.fetches, 6);
}

TEST(Dithers, AFixedUnitBlockCutsAMatrixIntoRankedBlocks) {
  const tools::Thresholds matrix = Counting(8, 4);
  EngineHost host;
  host.blocks = {{2, tools::MatrixDitherBlock(matrix)},
                 {6, tools::DitherOffsetBlock({{0, 1, 0, 0, 1, 0}})}};
  ResMgr resources = DQMCreateResMgr(host.callbacks, SystemHeap());
  const DthResMgr dithers =
      DQMCreateDthResMgr(2, 6, DQMCreateClrMgr(0, 2), resources, SystemHeap());
  using enum DthLayout::UBECBlock;
  for (const auto& [block, width, height] : {std::tuple{k4x4, 4, 4}, {k4x2, 4, 2}, {k2x4, 2, 4}}) {
    const DthLayout layout = {.ubec_block = block, .data_type = DthLayout::DataType::kUBEC};
    const QRSL2DthDataMgr data = DQMCreateQRSL2DthDataMgr(dithers, layout, SystemHeap());
    // The test must stop here if there are no unit blocks, because the next line reads the
    // optional's value.
    ASSERT_TRUE(data.dithers[0].ubec.has_value()) << width << "x" << height;
    const UBECDthData& ubec = *data.dithers[0].ubec;
    const int across = 8 / width;
    EXPECT_EQ(std::tuple(ubec.block_width, ubec.block_height, ubec.blocks_across, ubec.blocks_down),
              std::tuple(width, height, across, 4 / height));
    ASSERT_EQ(ubec.thresholds.size(), 32u);
    // Each block holds its thresholds in ascending order, and each place the rank of its own.
    const int places = width * height;
    // b is the block and p the place in it, both counted row by row. With 4 x 2 blocks, i = 10 is
    // place 2 of block 1, so x = 6, y = 0, and the rank stored there must lead to value 6 of the
    // matrix.
    for (int i = 0; i < 32; ++i) {
      const int b = i / places;
      const int p = i % places;
      const int x = b % across * width + p % width;
      const int y = b / across * height + p / width;
      EXPECT_EQ(ubec.thresholds[b * places + ubec.orders[i]], matrix.values[y * 8 + x]) << i;
      if (p > 0) {
        EXPECT_LT(ubec.thresholds[i - 1], ubec.thresholds[i]) << i;
      }
    }
  }
}

TEST(Dithers, NarrowRowsRunOnThroughSeveralTilesAndRowsCanBePaired) {
  const uint16_t values[] = {0, 1, 2, 3, 4, 5};
  const DthMatrix narrow =
      CreateDthData({2, 3, 0, 65533}, values, {.threshold_addition = 0}, SystemHeap());
  // 65533 leaves 1 when divided by the height of 3, so each tile to the right starts one row
  // lower. The last row reads row 2, then row 0, then row 1.
  EXPECT_THAT(std::span(narrow.thresholds).last(6), ElementsAre(4, 5, 0, 1, 2, 3));
  // Unit-block dithers may be shifted upward.
  const DthMatrix upward =
      CreateDthData({2, 3, 0, -1}, values, {.threshold_addition = 0}, SystemHeap());
  // With a shift of -1 the first row reads row 0, then wraps to row 2, then row 1.
  EXPECT_THAT(std::span(upward.thresholds).first(6), ElementsAre(0, 1, 4, 5, 2, 3));

  const DthLayout pairs = {.order = DthLayout::Order::kRowPairs, .threshold_addition = 1};
  // With 1 added the rows are 1, 2 and 3, 4. Pairing puts the two values of a column side by side.
  EXPECT_THAT(CreateDthData({2, 2, 0, 0}, {values, 4}, pairs, SystemHeap()).thresholds,
              ElementsAre(1, 3, 2, 4));
  // Three rows leave one without a partner, which is refused.
  EXPECT_EQ(ThrownBy([&] { CreateDthData({2, 3, 0, 0}, values, pairs, SystemHeap()); }), 6951);

  // Four-byte thresholds are stored as two halves, the low one first.
  const uint16_t top[] = {1, 0xFFFF};
  // Adding 1 to 0xFFFF gives 0x10000, which no longer fits in 16 bits: its low half is 0 and its
  // high half 1.
  const DthLayout wide = {.threshold_addition = 1, .threshold_bytes = 4, .update_pixels = 1};
  EXPECT_THAT(CreateDthData({2, 1, 0, 0}, top, wide, SystemHeap()).thresholds,
              ElementsAre(2, 0, 0, 1));
}

}  // namespace
}  // namespace kvcg::test

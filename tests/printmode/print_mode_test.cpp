/*
 * Builds print modes from small resource files and checks what the chosen tables, the job record
 * and its media options come to. A test takes a Setting, changes its job or tables and calls
 * Build, which writes the tables out, loads them and constructs a CPrtMode; the results are then
 * read from m_PRTInfo, the media options or the debug log. The library finds its values by the
 * numbers of the pairs, and their order within a table can matter. The last tests need no tables:
 * they drive CMediaOpt and COndelBuffer directly, to see which fields a record answers for and how
 * dots and lines are scaled.
 */
#include "printmode/print_mode.h"

#include <gmock/gmock.h>

#include "printmode/resolution_buffer.h"
#include "tests/support/data.h"
#include "tests/support/private_logs.h"
#include "tests/support/thrown.h"
#include "tools/resource/link_writer.h"

namespace kvcg::test {
namespace {

using Pairs = std::vector<tools::LinkWriter::Pair>;

// A key by its number in the tables, which the library's name for it must match.
constexpr LinkKey Key(int number) { return static_cast<LinkKey>(number); }

// The least tables that give a print mode. Pairs added to one come before its own.
struct Setting {
  // Enough for Build to succeed as it stands, so a test states just what differs. KVCG_EX_DM is
  // there because an ex_option of 0 is refused.
  Setting() {
    job.prt_format = 1;
    job.src_resolution = job.prt_resolution = {720, 720};
    job.ex_option = KVCG_EX_DM;
    links.Chain(20050, {{10100, 1}, {10101, 1}});
    links.Chain(20000, {{10000, 5}, {10002, 6}});
    Mode(0);
    Misc({});
  }

  // The given pairs go in front of the defaults. The constructor has already made a table under
  // the default name, and the tests count on the one made last being used.
  void Mode(uint32_t capabilities, Pairs pairs = {}, uint16_t name = 20500) {
    pairs.insert(pairs.end(), {{11001, 0}, {11002, 0x80}, {11003, 0x21}, {11004, 0}, {11005, 0}});
    for (int i = 0; i < 4; ++i) {
      // The capabilities are split into bytes, the lowest under 11009 and the highest under 11006:
      // 0x08000400 gives 0, 4, 0 and 8 for 11009 down to 11006.
      pairs.push_back({11009 - i, static_cast<int>(capabilities >> 8 * i & 0xFF)});
    }
    links.Chain(name, pairs);
  }

  // The four pairs that the table needs go first, and the given ones follow in their own order. A
  // test that wants a pair ahead of them must write chain 21000 itself.
  void Misc(Pairs pairs) {
    pairs.insert(pairs.begin(), {{12000, 7}, {12001, 1}, {12002, 0}, {12003, 2}});
    links.Chain(21000, pairs);
  }

  // Call it after the job and the tables are filled in, since the file is written and loaded here.
  // A second call destroys the mode of the first, so references into that one end with it.
  CPrtMode& Build() {
    kvs_resLoadFile(logs.Write("modes.res", file.Finish()).c_str());
    return mode.emplace(job, access);
  }

  PrivateLogs logs;
  // Members are built in this order and destroyed in reverse: links needs file to exist already,
  // and mode goes before the job and the access it was built from.
  tools::ResourceWriter file;
  tools::LinkWriter links{file};
  CLinkRscDLL access{"modes.res"};
  PRTSTRUCT3 job{};
  std::optional<CPrtMode> mode;
};

// The chosen table's values hold, and only those it gives: the last one names an output format
// but no inks, so they still follow the job, and only the first adjusts the caller's feed.
TEST(PrintMode, ChoosesItsModeTableByTheJob) {
  // The tables 20500, 20520 and 20540 carry the dot sizes 1, 2 and 3, so the dot size tells which
  // one was chosen. The last job falls back to the first table but keeps its own six inks.
  const struct {
    int prt_format;
    uint32_t mw_type;
    uint32_t ex_option;
    int dot_size;
    int inks;
  } cases[] = {
      {1, 0, 0, 1, 4},
      {0, KVCG_MW_MGZT, 0, 2, 1},
      {16, KVCG_MW_MGZT, KVCG_EX_CB, 3, 10},
      {3, 0, KVCG_EX_CB, 1, 6},  // its own table is missing
  };
  for (const auto& c : cases) {
    Setting s;
    s.Mode(0x08000400,
           {{11000, 1}, {11024, 2}, {11025, 0x102}, {11035, 0x305}, {11036, 4}, {11037, 0x207}});
    s.Mode(0x08000400, {{11000, 2}}, 20520);
    s.Mode(0x08000400, {{11000, 3}, {11016, 1}}, 20540);
    MEDIAOPT media{};
    media.version = 1;
    media.field = MEDIAOPT_FEED_OFFSET;
    media.feeding_offset = -3;
    s.job.lpMediaOpt = &media;
    s.job.prt_format = c.prt_format;
    s.job.mw_type = c.mw_type;
    s.job.ex_option |= c.ex_option;
    const CPrtMode& mode = s.Build();
    const tagPRTINFOSTRUCT& info = mode.m_PRTInfo;
    EXPECT_EQ(info.ModeData.wDotSize, c.dot_size);
    EXPECT_EQ(info.nNumPlane, c.inks);
    // The first table's 11024 adds 2 to the caller's -3; the other tables leave the offset alone.
    EXPECT_EQ(mode.m_media_options.Get_feeding_offset(), c.dot_size == 1 ? -1 : -3);
    EXPECT_EQ(info.ModeData.wPreSysEx.word(), 0x8021);
    EXPECT_EQ(info.ModeData.dwBitField.word(), 0x08000400u);
    EXPECT_EQ(info.ModeData.shEscKParam, c.prt_format == 0 ? 1 : 2);
    // The low byte of each unit, where the table gives one.
    EXPECT_EQ(info.PackedUnit(), c.dot_size == 1 ? 0x07040502u : 0xFFu);
  }
}

// Paper ids above 9999 are the caller's own sizes, which the tables list under 256.
TEST(PrintMode, LooksUpPapersOfTheirOwnSizeUnderOneId) {
  for (const auto& [paper, media_type] : {std::pair{256, 9}, {9999, 8}, {10000, 9}, {70000, 9}}) {
    Setting s;
    s.job.paper_ID = paper;
    // The leaf answers 9 for paper 256, 8 for 9999 and 5 for other ids. A job with paper 10000 or
    // 70000 gets 9, which shows that it was looked up as 256, while 9999 is still looked up as
    // itself.
    s.links.Chain(
        20000, {{10000, s.links.Leaf({{LinkKey::kPaperId, {256, 9999}}}, {9, 8}, 5)}, {10002, 6}});
    EXPECT_EQ(s.Build().m_PRTInfo.ht_media_type, media_type) << paper;
  }
}

// The misc table sees pixel shift only where the mode has it and the job says how far.
TEST(PrintMode, PixelShiftNeedsTheModeAndTheJobsShifts) {
  for (const bool mode_shifts : {false, true}) {
    for (const char* shifts : {static_cast<const char*>(nullptr), "1,2"}) {
      Setting s;
      s.Mode(0, {{11018, mode_shifts}});
      // The leaf gives 7 when the key is 1 and otherwise 3. Pair 12708 lands in entry 8 of
      // data_processing, counted from 12700.
      s.Misc({{12708, s.links.Leaf({{LinkKey::kPixelShift, {1}}}, {7}, 3)}});
      s.job.lpSBString = shifts;
      EXPECT_EQ(s.Build().m_PRTInfo.data_processing[8], mode_shifts && shifts ? 7 : 3)
          << mode_shifts << " " << (shifts != nullptr);
    }
  }
}

// The misc table sees the kind of print area, of duplex printing and the platen gap of the job.
TEST(PrintMode, TheMiscTableSeesTheAreaDuplexAndPlatenGap) {
  const struct {
    uint32_t ex_option;
    std::optional<uint16_t> platen_gap;
    int area, duplex, gap;
  } cases[] = {
      {0, {}, 0, 0, 0},
      {KVCG_EX_T4, 5, 0, 0, 5},  // borderless on all sides counts only with the extended area
      {KVCG_EX_KV, {}, 1, 0, 0},
      {KVCG_EX_KV | KVCG_EX_T4, {}, 2, 0, 0},
      {KVCG_EX_DP, {}, 0, 1, 0},
      {KVCG_EX_AD, {}, 0, 2, 0},
      {KVCG_EX_FD, 2, 0, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ex_option);
    Setting s;
    // Each leaf falls back to 9, a value that no case expects, so a key that is absent or out of
    // range cannot pass for a key of 0.
    s.Misc({{12700, s.links.Leaf({{Key(47), {0, 1, 2}}}, {10, 11, 12}, 9)},
            {12701, s.links.Leaf({{Key(49), {0, 1, 2, 3}}}, {20, 21, 22, 23}, 9)},
            {12702, s.links.Leaf({{Key(53), {0, 2, 5}}}, {30, 32, 35}, 9)}});
    MEDIAOPT media{};
    // Version 2 is the first whose record carries a platen gap. Without the field bit the table
    // sees a gap of 0.
    media.version = 2;
    if (c.platen_gap) {
      media.field = MEDIAOPT_PALATEN_GAP;
      media.platen_gap_mode = *c.platen_gap;
    }
    s.job.lpMediaOpt = &media;
    s.job.ex_option |= c.ex_option;
    const auto& settings = s.Build().m_PRTInfo.data_processing;
    // For KVCG_EX_KV with KVCG_EX_T4 the area is 2, so the three entries are 12, 20 and 30.
    EXPECT_THAT(std::span(settings).first(3),
                testing::ElementsAre(10 + c.area, 20 + c.duplex, 30 + c.gap));
  }
}

// The job's seven ink set bytes are keys of their own, beside the media's cutting adjustment.
TEST(PrintMode, TheMiscTableSeesTheJobsInkSet) {
  Setting s;
  // Key 15 sees the first ink byte, 4, and key 21 the seventh, 7, while key 14 sees the cutting
  // adjustment, 3. A shift by one key would make a leaf answer its fallback, 9.
  s.Misc({{12700, s.links.Leaf({{Key(15), {4}}}, {40}, 9)},
          {12701, s.links.Leaf({{Key(21), {7}}}, {47}, 9)},
          {12702, s.links.Leaf({{Key(14), {3}}}, {33}, 9)}});
  uint8_t inks[] = {4, 1, 2, 3, 5, 6, 7};
  JOBDATA data{};
  data.version = JOBDATA_VERSION;
  data.lpInkSetData = inks;
  data.NumInkSetData = 7;
  MEDIAOPT media{};
  media.version = MEDIAOPT_VERSION;
  media.field = MEDIAOPT_CUT_ADJUST;
  media.cutting_adjustment = 3;
  s.job.lpJobData = &data;
  s.job.lpMediaOpt = &media;
  const auto& settings = s.Build().m_PRTInfo.data_processing;
  EXPECT_THAT(std::span(settings).first(3), testing::ElementsAre(40, 47, 33));
}

TEST(PrintMode, RefusesBadJobsAndBadTables) {
  // Code 1003 stands for a fault in the job and 1004 for one in the tables. Many cases share a
  // code, so the logged message is compared too, to show that the intended check refused.
  const struct {
    int code;
    const char* message;
    void (*spoil)(Setting&);
  } cases[] = {
      {1003, "PRTStruct.ex_option", [](Setting& s) { s.job.ex_option = 0; }},
      {1003, "PRTStruct.ex_option", [](Setting& s) { s.job.ex_option |= KVCG_EX_BR | KVCG_EX_BL; }},
      {1003, "PRTStruct.ex_option", [](Setting& s) { s.job.ex_option |= KVCG_EX_AD | KVCG_EX_FD; }},
      {1003, "PRTStruct.mw_type", [](Setting& s) { s.job.mw_type = KVCG_MW_CLAT; }},
      {1003, "failed to GetNumPlane()", [](Setting& s) { s.job.prt_format = 5; }},
      {1004, "RN_LR_MEDIA failed",
       [](Setting& s) {
         // Has neither 10000 nor 10002, the two media pairs that the Setting starts with.
         s.links.Chain(20000, {{10001, 1}});
       }},
      {1004, "RN_LR_MODE_XXXX failed",
       [](Setting& s) {
         s.Mode(0, {{11022, 1}, {11026, 2}});
       }},
      {1004, "shHtOutPlaneNum",
       [](Setting& s) {
         s.Mode(0, {{11016, 1}, {11031, 13}});
       }},
      {1004, "RN_LR_SN04_PAPERID failed", [](Setting& s) { s.Mode(1 << 15); }},
      {1004, "RN_LR_SN04_PAPERID failed",
       [](Setting& s) {
         s.Mode(1 << 15);
         s.links.Chain(25000, {{20003, 0}});  // a thickness, but no paper id
       }},
      {1004, "RN_LR_SN04_ROOT failed",
       [](Setting& s) {
         // The same tables as in BuildsTheMechanismBlockWithItsSum up to the last chain, so it is
         // pair 22100 that brings the refusal.
         s.Mode(1 << 12);
         s.Misc({{12600, 1}, {12601, 7}});
         s.links.Chain(25000, {{20000, 3}, {20003, 0}});
         s.links.Chain(25020, {{20001, 4}});
         s.links.Chain(25040, {{20002, 5}});
         s.links.Chain(26000, {{21000, 0x01F0}, {22100, 0x30}});  // no place in the block
       }},
      {1004, "RN_LR_MISC failed",
       [](Setting& s) {
         // One more than the 300 bytes that the whole block holds.
         s.Misc({{12601, 301}});
       }},
      {1004, "RN_LR_MISC failed",
       [](Setting& s) {
         s.Misc({{12850, 0}});
       }},
      {1004, "RN_LR_MISC failed",
       [](Setting& s) {
         s.Misc({{12200, 1}, {12202, 1}});
       }},
      {1004, "RN_LR_MISC failed",
       [](Setting& s) {
         s.Misc(Pairs(10, {12220, 9}));
       }},
      {1004, "RN_LR_MISC failed",
       [](Setting& s) {
         // One row more than the sixteen that the group holds. The parentheses matter: they make a
         // list of seventeen equal pairs.
         s.Misc(Pairs(17, {12300, 1}));
       }},
      {1004, "RN_LR_MISC failed",
       [](Setting& s) {
         // Announces two dot count inks, but one entry follows, and that entry is 0.
         s.Misc({{12800, 2}, {12801, 0}});
       }},
  };
  for (const auto& c : cases) {
    Setting s;
    c.spoil(s);
    EXPECT_EQ(CodeOf([&] { s.Build(); }), c.code) << c.message;
    EXPECT_THAT(s.logs.DebugLog(), testing::HasSubstr(c.message));
  }
}

TEST(PrintMode, ReadsTheGroupsOfTheMiscTable) {
  Setting s;
  s.job.ex_option |= KVCG_EX_TB;
  s.Mode(0, {{11016, 0}, {11031, 1}});
  s.Misc({{12004, 10},
          {12006, 10},  // band top and left
          {12303, 9},   // a mechanism with a fixed id
          {12500, 7},
          {12501, 2},
          {12502, 1},
          {12850, 5},  // swallows the line step
          {12200, 3},
          {12201, 4},
          {12210, 0xB0},
          {12211, 1},
          {12800, 2},
          {12801, 0x103},
          {12802, 1},
          {12901, 1},
          {12902, 3},
          {12903, 5},
          {12708, 8}});
  const tagPRTINFOSTRUCT& info = s.Build().m_PRTInfo;
  // With KVCG_EX_TB in the job the band's top of 10 comes out as 0, while its left of 10 comes out
  // as 20.
  EXPECT_EQ(info.HTrsc.BandInfo.top, 0);
  EXPECT_EQ(info.HTrsc.BandInfo.left, 20);
  // Pair 12303 gives a row by itself, with the fixed id 128 and its value 9. Pairs 12500 to 12502
  // together give the next row, and 255 is what the last field holds when no pair sets it.
  EXPECT_THAT(info.mechanism_sequence[0], testing::FieldsAre(128, 9, 0, 255));
  EXPECT_THAT(info.mechanism_sequence[1], testing::FieldsAre(7, 2, 1, 255));
  // Still the default of 1, since the 5 of pair 12850 does not reach it.
  EXPECT_EQ(info.shLineStep, 1);
  EXPECT_THAT(info.dry_times[0], testing::FieldsAre(3, 4));
  EXPECT_EQ(info.trim_banner, 0xB001);
  // 12800 announces two inks. The first keeps the low byte of 0x103, which is 3, the second is 1,
  // and the entry after them stays unset.
  EXPECT_THAT(std::span(info.byDotCountInk).first(3), testing::ElementsAre(3, 1, kUnset));
  EXPECT_EQ(info.nInkAmountWeight[0], (std::array{1, 3, 5}));
  EXPECT_EQ(info.data_processing[8], 8);

  // A group takes as many rows as its table holds: sixteen.
  Setting full;
  full.Misc(Pairs(16, {12300, 1}));
  EXPECT_THAT(full.Build().m_PRTInfo.mechanism_sequence,
              testing::Each(testing::FieldsAre(0, 1, 0, 255)));
}

// A trim banner's two halves are each a byte; one unset half is 0xFF, and both unset leave none.
TEST(PrintMode, TakesATrimBannerUnlessBothHalvesAreUnset) {
  const struct {
    uint16_t high, low;
    int trim_banner;
  } cases[] = {{kUnset, 0x22, 0xFF22}, {0x33, kUnset, 0x33FF}, {kUnset, kUnset, -1}};
  // Both halves unset give -1 and not 0xFFFF, so an absent banner differs from any pair of bytes.
  for (const auto& [high, low, trim_banner] : cases) {
    Setting s;
    s.Misc({{12210, high}, {12211, low}});
    EXPECT_EQ(s.Build().m_PRTInfo.trim_banner, trim_banner) << high << ' ' << low;
  }
}

// What the tables leave out keeps its default, and the log shows the whole record.
TEST(PrintMode, LogsTheDefaultsThatNoTableReplaced) {
  Setting s;
  s.Build();
  const std::string log = s.logs.DebugLog();
  // Each string holds neighbouring lines of the log, so their order is checked along with their
  // values. Signed fields without a value show -1 and unsigned 16-bit ones 65535. Media types 5
  // and 6 are the Setting's own, from pairs 10000 and 10002.
  for (const char* lines : {
           "nNumPlane = 4\nbMwType = 0x0\nbExOption = 0x80000000\nbExOption2 = 0x0\n"
           "model_279 = 0\nbPrinterMW = 0\nht_media_type = 5\nmw_media_type = -1\n"
           "ph_m1 = -1\nph_m2 = -1\nmt_m2 = -1\nbMW_PLength_Max_Max = 0\nnResIndex = 1\n"
           "nBinType = 1\nnPaperSizeType = -1\n",
           "shDutySelector = -1\nbase_resolution = 360\n",
           "target_qrsl2 = -1\ntarget_qrsl3 = -1\ntarget_qpage = -1\nEncodeMode = -1\n",
           "wDotSize = 65535\nwDriverMW = 0\nwPreSysEx = 0x8021\n",
           "shEscKParam = -1\n",
           "shIntent = -1\n",
           "HTrsc.BandInfo = 0,0,0,0\nmechanism_sequence = {65535:65535:0:255 65535:",
           "paper_path = {65535 65535}\ntrim_banner = -1\ncustom_mode_size = 0\n",
           "nLineAdvanceAmount = -1\nnBandCheck = -1\n",
           "shLineStep = 1\n",
           "mode_value = -1\nuser_media = -1\nweave_major_version = 1\nweave_minor_version = 4\n",
           "version = -1\ncolor_class = 1\nnMediaType = 6\nnPaperID = -1\n",
           "wSize = 65535\nblock = {}\nnSendNum = -1\n",
       }) {
    EXPECT_THAT(log, testing::HasSubstr(lines));
  }
}

// Only a missing paper id fails a printer that needs one; 0 is an id like any other.
TEST(PrintMode, TakesPaperIdZero) {
  Setting s;
  s.Mode(1 << 15);
  s.links.Chain(25000, {{20000, 0}});
  EXPECT_EQ(s.Build().m_PRTInfo.SN04_Data.nPaperID, 0);
}

TEST(PrintMode, BuildsTheMechanismBlockWithItsSum) {
  Setting s;
  s.Mode(1 << 12);
  s.Misc({{12600, 1}, {12601, 7}});
  s.links.Chain(25000, {{20000, 3}, {20003, 0}});
  s.links.Chain(25020, {{20001, 4}});
  // The 4 found through chain 25020 is the key of this leaf, which answers 0x55. Had it not been
  // passed on, the speed mode would be the fallback, 0.
  s.links.Chain(25040, {{20002, s.links.Leaf({{LinkKey::kSn04YnIndex, {4}}}, {0x55}, 0)}});
  s.links.Chain(26000, {{21000, 0x01F0}, {22002, 0x30}, {23002, 0x0200}});
  const MechanismData& data = s.Build().m_PRTInfo.SN04_Data;
  EXPECT_EQ(data.nSpeedMode, 0x55);
  // Words are stored low byte first: F0 01, then the byte 30, then 00 02. These five bytes add up
  // to 0x123, stored as 23 01, which fills the size of 7. The FF after it lies outside that size.
  EXPECT_EQ(ToVector(Bytes(data.block).first(8)), Hex("F001 30 0002 2301 FF"));
}

// A mechanism size may take in the whole block. The feed mode is silent (0) or fast (1) when the
// job asks for one, and the table's otherwise. The table is read from its first pair on.
TEST(PrintMode, TakesTheWholeMechanismBlockAndTheJobsFeed) {
  for (const auto& [ex_option, feed] :
       {std::pair(0u, 5), std::pair(KVCG_EX_SI, 0), std::pair(KVCG_EX_FA, 1)}) {
    Setting s;
    s.job.ex_option |= ex_option;
    // Written directly, because Misc would put its own four pairs in front and the size and feed
    // would no longer come first.
    s.links.Chain(21000,
                  {{12601, 300}, {12602, 5}, {12000, 7}, {12001, 1}, {12002, 0}, {12003, 2}});
    const MechanismData& data = s.Build().m_PRTInfo.SN04_Data;
    EXPECT_EQ(data.wSize, 300);
    EXPECT_EQ(data.nFeedMode, feed) << ex_option;
  }
}

TEST(PrintMode, PageGapTurnsUncutPagesIntoOneMarkedSheet) {
  for (const bool cut : {false, true}) {
    Setting s;
    s.Mode(1 << 30);
    s.Misc({{13000, 30}, {13002, 254}});
    s.job.ex_option |= cut ? KVCG_EX_AC : 0;
    // Without the page gap option the same tables do give a top skip, so its absence below is the
    // option's doing.
    EXPECT_TRUE(s.Build().m_PRTInfo.bTopSkip);

    s.job.ex_option2 = KVCG_EX2_PAGE_GAP;
    const tagPRTINFOSTRUCT& info = s.Build().m_PRTInfo;
    EXPECT_FALSE(info.bTopSkip);
    // The length 30 is in units of which 254 make an inch: 30 * 720 / 254 is 85.04, cut to 85
    // dots.
    EXPECT_EQ(info.nExtraLength, 85);
    // 720 dots are one inch at the job's resolution. Pages that are cut apart need no gap, banner
    // or closing mark.
    EXPECT_EQ(info.nNextPageGap, cut ? 0 : 720);
    EXPECT_EQ(info.HasAll(ExOption::kBanner, ExOption::kSavePaper), !cut);
    EXPECT_EQ(info.bClosingMark, !cut);
  }
}

TEST(PrintMode, TopSkipNeedsItsCapabilityAndNothingAgainstIt) {
  const struct {
    uint32_t capabilities;
    uint32_t mw_type;
    uint32_t ex_option2;
    bool top_skip;
  } cases[] = {
      {1u << 30, 0, 0, true},
      {0, 0, 0, false},
      {1u << 30 | 1u << 31, 0, 0, false},
      {1u << 30, 0, KVCG_EX2_NO_TOP_SKIP, false},
      {1u << 30, KVCG_MW_MGZT, 0, false},
  };
  for (const auto& c : cases) {
    Setting s;
    s.Mode(c.capabilities);
    // Both tables carry the same capabilities, so whichever one the KVCG_MW_MGZT job picks, its
    // lack of a top skip comes from the job and not from the table.
    s.Mode(c.capabilities, {}, 20540);
    s.job.mw_type = c.mw_type;
    s.job.ex_option2 = c.ex_option2;
    EXPECT_EQ(s.Build().m_PRTInfo.bTopSkip, c.top_skip) << std::hex << c.capabilities;
  }
}

TEST(PrintMode, DutiesFollowThePagesIntent) {
  Setting s;
  const MEDIAOPT media = [] {
    MEDIAOPT record{};
    record.version = 9;
    record.field = MEDIAOPT_DUTY;
    record.duty = 512;
    return record;
  }();
  s.job.lpMediaOpt = &media;
  // The fourth duty exists for intent 2 alone; for any other intent the leaf gives 0xFFFF, which
  // counts as unset.
  const int last = s.links.Leaf({{LinkKey::kDutyIntent, {2}}}, {800}, 0xFFFF);
  s.links.Chain(30000, {{31000, 100}, {31001, 200}, {31002, 400}, {31003, last}});
  // So do the page's overrides.
  s.links.Chain(29500, {{30000, s.links.Leaf({{Key(1001), {2}}}, {7}, 0xFFFF)}});
  CPrtMode& mode = s.Build();
  std::array<int, 4> duties;
  mode.RefreshInitPage(2);
  EXPECT_TRUE(mode.m_media_options.Get_duty_multi(duties));
  // The caller's duty scales the table's, with 1024 as the whole: 512 halves 100, 200, 400 and
  // 800.
  EXPECT_EQ(duties, (std::array{50, 100, 200, 400}));
  EXPECT_EQ(mode.m_PRTInfo.overrides.color_correction, 7);
  mode.RefreshInitPage(0);
  mode.m_media_options.Get_duty_multi(duties);
  // With intent 0 one of the four table duties is unset, and then none of them is used: every ink
  // gets the caller's 512. The override falls back to -1 as well, so nothing of the earlier page
  // stays behind.
  EXPECT_EQ(duties, (std::array{512, 512, 512, 512}));
  EXPECT_EQ(mode.m_PRTInfo.overrides.color_correction, -1);
}

TEST(MediaOptions, AnswerOnlyForFieldsThatTheRecordCarries) {
  CMediaOpt options;
  // Before Init there is no record, and so no duty.
  EXPECT_FALSE(options.Get_duty(1));
  MEDIAOPT media{};
  media.version = 1;
  media.field = 0xFFFFFFFF;
  media.paper_thickness = 25;
  media.feeding_offset = -3;
  media.multi_duty[0] = media.multi_duty[1] = 1024;
  options.Init(&media);
  options.Set_feeding_adjustment(2);
  // A version 1 record gives the thickness in units ten times as coarse, so its 25 reads as 250.
  // From the version 8 record below, 25 stays 25.
  EXPECT_EQ(options.Get_paper_thickness(), 250);
  EXPECT_EQ(options.Get_feeding_offset(), -1);
  EXPECT_FALSE(options.Get_platen_gap_mode());

  media.version = 8;
  options.Init(&media);
  options.Set_duty_default_multi(std::array<int16_t, 2>{-5, 512});
  EXPECT_EQ(options.Get_paper_thickness(), 25);
  // The default of -5 is ignored and leaves the first ink at 1024, while 512 halves the second to
  // 512. The duty for two inks is their average, 768.
  EXPECT_EQ(options.Get_duty(2), 768);
  // The version and the bit would both allow an answer, but a count of 0 is taken as none.
  EXPECT_FALSE(options.Get_num_overprint());
  EXPECT_FALSE(options.Get_qmf_media_id());
}

// Each field counts from the version of the record that brought it, and only with its own bit.
TEST(MediaOptions, EachFieldNeedsItsVersionAndItsBit) {
  // The values all differ, so a getter that reads a neighbouring field is caught.
  MEDIAOPT media{};
  media.feeding_offset = -7;
  media.path_delay_time = 11;
  media.vacuum_intensity = 12;
  media.cutting_adjustment = -13;
  media.page_delay_time = 14;
  media.platen_gap_mode = 15;
  media.feed_roller_type = 16;
  media.auto_dp_delay_time = 17;
  media.roll_tension_mode = 18;
  media.num_overprint = 19;
  media.auto_dp_doc_type = 20;
  media.page_margin = 21;
  media.top_margin = 22;
  media.eject_roller = 23;
  media.user_media_number = 24;
  media.feed_sequence = -25;
  media.qmf_media_id = 0x12345678;
  using Answer = std::optional<int64_t>;
  const struct {
    uint32_t bit;
    int since;
    int64_t value;
    Answer (*get)(const CMediaOpt&);
  } cases[] = {
      {MEDIAOPT_FEED_OFFSET, 1, -7,
       [](const CMediaOpt& o) { return Answer(o.Get_feeding_offset()); }},
      {MEDIAOPT_PATH_DELAY, 1, 11,
       [](const CMediaOpt& o) { return Answer(o.Get_path_delay_time()); }},
      {MEDIAOPT_VACUUM, 1, 12, [](const CMediaOpt& o) { return Answer(o.Get_vacuum_intensity()); }},
      {MEDIAOPT_CUT_ADJUST, 1, -13,
       [](const CMediaOpt& o) { return Answer(o.Get_cutting_adjustment()); }},
      {MEDIAOPT_PAGE_DELAY, 1, 14,
       [](const CMediaOpt& o) { return Answer(o.Get_page_delay_time()); }},
      {MEDIAOPT_PALATEN_GAP, 2, 15,
       [](const CMediaOpt& o) { return Answer(o.Get_platen_gap_mode()); }},
      {MEDIAOPT_FEED_ROLLER, 2, 16,
       [](const CMediaOpt& o) { return Answer(o.Get_feed_roller_type()); }},
      {MEDIAOPT_AUTO_DP_DELAY, 2, 17,
       [](const CMediaOpt& o) { return Answer(o.Get_auto_dp_delay_time()); }},
      {MEDIAOPT_ROLL_TENSION, 3, 18,
       [](const CMediaOpt& o) { return Answer(o.Get_roll_tension_mode()); }},
      {MEDIAOPT_OVERPRINT, 4, 19, [](const CMediaOpt& o) { return Answer(o.Get_num_overprint()); }},
      {MEDIAOPT_AUTO_DP_DOC, 5, 20,
       [](const CMediaOpt& o) { return Answer(o.Get_auto_dp_doc_type()); }},
      {MEDIAOPT_PAGE_MARGIN, 7, 21, [](const CMediaOpt& o) { return Answer(o.Get_page_margin()); }},
      {MEDIAOPT_TOP_MARGIN, 7, 22, [](const CMediaOpt& o) { return Answer(o.Get_top_margin()); }},
      {MEDIAOPT_EJECT_ROLLER, 7, 23,
       [](const CMediaOpt& o) { return Answer(o.Get_eject_roller()); }},
      {MEDIAOPT_USER_MEDIA, 8, 24,
       [](const CMediaOpt& o) { return Answer(o.Get_user_media_number()); }},
      {MEDIAOPT_FEED_SEQUENCE, 9, -25,
       [](const CMediaOpt& o) { return Answer(o.Get_feed_sequence()); }},
      {MEDIAOPT_QMF_MEDIA_ID, 9, 0x12345678,
       [](const CMediaOpt& o) { return Answer(o.Get_qmf_media_id()); }},
  };
  for (const auto& c : cases) {
    // The version just before the field came, the one that brought it, and 9. Roll tension, for
    // one, is silent at version 2 and answers 18 at 3 and 9.
    for (const int version : {c.since - 1, c.since, 9}) {
      media.version = static_cast<uint16_t>(version);
      // All bits set, then all but the field's own, so another field's bit cannot stand in for it.
      for (const uint32_t field : {0xFFFFFFFFu, ~c.bit}) {
        media.field = field;
        CMediaOpt options;
        options.Init(&media);
        const bool answers = version >= c.since && field != ~c.bit;
        EXPECT_EQ(c.get(options), answers ? Answer(c.value) : std::nullopt)
            << "bit " << c.bit << ", version " << version << ", field " << field;
      }
    }
  }
}

TEST(ResolutionBuffer, ConvertsAndLaysOutALine) {
  const COndelBuffer whole(4, 2, 3, 10, {300, 300}, {1200, 600}, 2, true);
  EXPECT_EQ(whole.HExpansion(), 4);
  EXPECT_EQ(whole.GetVRatioValue(5), 10);
  // Across, the factor 4 turns 3 into 12 and 10 into 40, and 4 dots of lead make 44. At 2 bits
  // each that is 88 bits or 11 bytes, then 44 bytes for the four planes and 88 for two lines.
  EXPECT_THAT(whole.Geometry(), testing::FieldsAre(12, 40, 4, 44, 8, 0, 88, 11, 44, 88));

  // At one resolution a dot stays a dot, at either edge.
  const COndelBuffer same(1, 2, 3, 10, {720, 720}, {720, 720}, 2, false);
  EXPECT_EQ(same.GetHConversionValue(11, 1), 11);
  // Here 13 dots take 26 bits, which round up to 4 bytes. One plane and two lines make 8.
  EXPECT_THAT(same.Geometry(), testing::FieldsAre(3, 10, 3, 13, 6, 6, 26, 4, 4, 8));

  // 720 over 270 reduces to 8/3. The expansion keeps the 3 in its high half and the 8 in its low
  // half, and the code is 8 * 256 + 3 = 2051. So 30 dots become 80, and 11 lines at half the
  // resolution round up from 5.5 to 6.
  const COndelBuffer fraction(1, 1, 0, 30, {270, 720}, {720, 360}, 2, false);
  EXPECT_EQ(fraction.HExpansion(), (3 << 16) + 8);
  EXPECT_EQ(fraction.HConversionCode(), 2051);
  EXPECT_EQ(fraction.HConversionFactor(), 0);
  EXPECT_EQ(fraction.GetHConversionValue(30, 0), 80);
  EXPECT_EQ(fraction.GetVConversionValue(11), 6);

  // Where the source is finer, right edges round up and left edges down.
  COndelBuffer reduced(1, 1, 0, 30, {360, 360}, {360, 360}, 2, false);
  reduced.SetHConversion(720, 360);
  EXPECT_EQ(reduced.GetHConversionValue(11, 1), 6);
  EXPECT_EQ(reduced.GetHConversionValue(11, 0), 5);

  // The largest whole factor across, whose code 255 is still whole.
  const COndelBuffer widest(1, 1, 0, 3, {10, 10}, {2560, 10}, 2, false);
  // A whole factor is coded as itself less one, so 256 gives 255; codes from 256 up are read as
  // fractions.
  EXPECT_EQ(widest.HConversionCode(), 255);
  EXPECT_EQ(widest.GetHConversionValue(3, 0), 768);
}

TEST(ResolutionBuffer, RefusesImpossibleGeometry) {
  // Besides empty widths and resolutions of 0, this takes in a width of 1 << 30, which doubled no
  // longer fits in an int.
  const struct {
    int width;
    POINT source;
    POINT printer;
  } cases[] = {
      {0, {360, 360}, {720, 720}}, {-1, {360, 360}, {720, 720}}, {9, {720, 360}, {360, 720}},
      {9, {360, 0}, {720, 720}},   {9, {360, 360}, {720, 0}},    {1 << 30, {360, 360}, {720, 720}},
      {9, {10, 10}, {2570, 10}},  // a factor of 257 across, whose code would read as a fraction
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodeOf([&] { COndelBuffer(4, 2, 0, c.width, c.source, c.printer, 2, true); }), 1003);
  }
  // A count of bits that no dot has, or of lines that holds none, is refused before the dot lines
  // are sized by it.
  const std::pair<int, int> counts[] = {{-1, 2}, {9, 2}, {1 << 24, 2}, {0, 2}, {2, 0}, {2, -1}};
  // Pairs of bits per dot and lines, each with one of the two out of range and the other left at
  // 2, so that either check must refuse by itself.
  for (const std::pair<int, int>& count : counts) {
    EXPECT_EQ(CodeOf([&] {
                COndelBuffer(4, count.first, 0, 600, {360, 360}, {720, 720}, count.second, true);
              }),
              1003)
        << count.first << " bits, " << count.second << " lines";
  }
  // Without dot lines the conversions need neither.
  EXPECT_EQ(COndelBuffer(4, 0, 0, 600, {360, 360}, {720, 720}, 0, false).GetHConversionValue(3, 0),
            6);
}

}  // namespace
}  // namespace kvcg::test

// The document and page commands of the four languages.
#include "commands/generator_qpage.h"
#include "commands/generator_qrsl2.h"
#include "tests/commands/generator_fixture.h"
#include "tools/printer/pages.h"

namespace kvcg::test {
namespace {

using tools::Language;

TEST(Language3, StartsTheDocumentAndFillsInQuality) {
  // The same job starts two documents below, so the two expected strings differ by the generator
  // class alone: the later revision adds a whole remote block between its resets.
  GeneratorJob job({.pre = 0x400, .ex = 0x40001});
  job.mode.ModeData.wDotSize = 0x110;
  EXPECT_EQ(job.StartDoc<CMWCmd_QRSL3>(), "<9>, ESC @, ESC @, ESC @, Q3, <10>");
  // The length 12 has to be given because the literal holds a zero byte after "W:"; without it the
  // string would stop there and the D and Z fields would go unchecked.
  EXPECT_THAT(AsText(job.commands.pvGet_SetPrintingQuality()),
              HasSubstr(std::string("B:\1W:\0D:\1Z:\x10", 12)));
  // Starting the document has replaced the heights the fixture built the command set with, 0x120
  // and 0x100, by all ones.
  EXPECT_EQ(job.commands.ulGetmakeSheetHeight(), 0xFFFFFFFF);
  EXPECT_EQ(job.commands.ulGetmakePrintAreaHeight(), 0xFFFFFFFF);
  EXPECT_EQ(job.StartDoc<CMWCmd_QRSL3_1>(),
            "<9>, KJL, ESC @, ESC @, REMOTE1, JX 0000010101, DP 0000, MI 00012122, "
            "EX 000000000501, FP 00FFFF, EX 000000001400, AC 0000, AC 0040, PP 00FFFF, "
            "END REMOTE, ESC @, Q3, <10>");
}

// Leaves two grey rows waiting in the encode buffer.
void PrintRows(GeneratorJob& job, uint8_t grey) {
  // Two rows of 16 pixels at one byte each, which is why the same 16 and 2 return in the bitmap's
  // rectangle, the row stride and the target.
  const std::vector<uint8_t> rows(2 * 16, grey);
  CEncodeBuffer::Bitmap bitmap = {rows.data(), rows.size(), {0, 0, 16, 2}};
  CEncodeBuffer::Target target = {0, 0, 16, 2, 0, 2};
  // A failing ASSERT returns from this helper alone; the calling test goes on and then fails on
  // what it expects to be sent.
  ASSERT_TRUE(job.strips.bInitEncodeBuffa(360, 0, 0, {}));
  ASSERT_TRUE(job.strips.bWriteENCODEBuff(bitmap, 16, target, true));
}

TEST(Language3, EndsAPageByItsMode) {
  const std::pair<uint32_t, std::string> cases[] = {
      {0, "mkim, proc, dsnd, dsnd, <3>, endp, <4>"},
      {0x800, "mkim, proc, dsnd, dsnd, <3>, endp, <4>"},
      {0x801, "mkim, proc, dsnd, dsnd, <3>, endp, <4>"},
      {1, "mkim, proc, dsnd, dsnd, <3>, mkim, proc, dsnd, dsnd, endp, <4>"},
  };
  // In all four cases the waiting rows are sent before the page end, <3>. With ex at 1 alone a
  // second object follows inside it; adding 0x800 takes that one away again.
  for (const auto& [ex, names] : cases) {
    GeneratorJob job({.ex = ex});
    PrintRows(job, 7);
    // The generator lives for this statement only, but it works on job.strips, where PrintRows has
    // just left the rows.
    job.Make<CMWCmd_QRSL3>()->SendEndPageCmd();
    const tools::Stream stream = job.Take(Language::kQrsl3);
    EXPECT_EQ(stream.Names(), "<99>, " + names);
    // The flag E of endp is set when ex is 0 and clear in the three other cases; at() throws if
    // the command has no such field.
    EXPECT_EQ(stream.First("endp").fields.at('E'), ex == 0);
  }
}

// Both page ends go through one generator and one buffer. The aborted one sends term and a reset
// instead of the rows. If the rows had survived, the second would start with mkim; it sends
// nothing between <3> and <4>.
TEST(Language3, AnAbortedPageLeavesNoRowsToTheNext) {
  GeneratorJob job({.ex = 0x800});
  const auto generator = job.Make<CMWCmd_QRSL3>();
  PrintRows(job, 7);
  generator->m_aborted = true;
  generator->SendEndPageCmd();
  generator->m_aborted = false;
  generator->SendEndPageCmd();
  EXPECT_EQ(job.Sent(Language::kQrsl3),
            "<3>, term 453A00, ESC @, REMOTE1, AC 0041, END REMOTE, FF, <4>, <3>, <4>");
}

TEST(Language3, LostRowsFailThePage) {
  struct Failing : CEncodeBuffer {
    using CEncodeBuffer::CEncodeBuffer;
    // Picks which step fails. With flushes false the flush itself fails; with it true the flush
    // passes, and the failure comes from bOutBunnerObject, which the banner case then reaches.
    bool bFlushENCODEBuff() override { return flushes; }
    bool bOutBunnerObject() override { return false; }
    bool flushes = false;
  };
  for (const bool banner : {false, true}) {
    // The bool becomes ex bit 0, so the second round is a banner page.
    GeneratorJob job({.ex = banner});
    Failing strips(job.spooler, job.commands, 100);
    strips.flushes = banner;
    EXPECT_THROW(job.Make<CMWCmd_QRSL3>(&strips)->SendEndPageCmd(), int);
    // Whatever was sent before the throw must not close the page, or the printer would take it for
    // complete.
    EXPECT_THAT(job.Sent(Language::kQrsl3), Not(HasSubstr("endp")));
  }
}

// Margins are set before the start because ESC ( c, sent by the start, already includes them. The
// argument 1 leaves out the ESC @ resets that StartDoc gets with 0.
template <class Generator>
std::string StartWithoutReset(GeneratorJob& job) {
  const auto generator = job.Make<Generator>();
  generator->SetMarginValue(4, 8);
  generator->SendStartDocCmd(1);
  return job.Sent();
}

TEST(Language2, SetsUnitsAndPageFormat) {
  // The unit base in ESC ( U is 0x1680 = 5760, so a source line at 360 is 16 units. The paper of
  // 0x120 lines becomes 0x1200. The top is 0x10 * 16 - 4 = 0xFC, and the bottom (0x10 + 0x100) *
  // 16 + 8 = 0x1108, with 4 and 8 from SetMarginValue.
  GeneratorJob job({.pre = 0x9000, .field = 0x10080000, .mw = 0x1004});
  job.parameters.prt_resolution = {720, 540};
  job.parameters.src_margin = {0, 0x10};
  job.mode.ModeData.shEscMWmodeN1 = 1;
  job.mode.ModeData.wIRACUnit = 2;
  job.mode.ModeData.wDotSize = 3;
  job.mode.ModeData.shEscKParam = 2;
  // With 28034 at 1 the paper size, ESC ( S, goes out with the document; StartsEachPage sets it to
  // 2 and finds it at the page instead.
  job.Set(28034, 1);
  job.Set(28036, 1);
  EXPECT_EQ(StartWithoutReset<CMWCmd_QRSL2>(job),
            "<9>, ESC ( U 0101088016, ESC U 00, ESC ( C 00120000, ESC ( c FC00000008110000, "
            "ESC ( S 0020000000120000, ESC ( K 0002, ESC ( K 0101, ESC ( K 0202, ESC ( i 01, "
            "ESC ( m 02000000, ESC ( e 0003, ESC ( D 80160108, <10>");

  // The table's offsets and doubled columns, which the later revisions do without.
  GeneratorJob other({.pre = 0x8000, .post = 0x1000, .ex = 0x10010});
  const TRIMINFO trim = {1, {}, {0, 0x200}, {}};
  // The trim record is a local that the job only points to, so it has to live until the last
  // generator below is done.
  other.parameters.lpTrimInfo = &trim;
  other.parameters.prt_format = 0;
  other.parameters.prt_resolution = {720, 720};
  other.parameters.src_margin = {0, 1};
  ModeSettings& table = other.mode.ModeData;
  table.bMGA = true;
  table.wTopOffset = 9, table.wBottomOffset = 9, table.wT4_TopOffset = 1,
  table.wT4_BottomOffset = 2;
  table.shEscMWmodeN1 = 0, table.shEscMWmodeN2 = 4;  // both modes, the first of them 0
  EXPECT_EQ(StartWithoutReset<CMWCmd_QRSL2>(other),
            "<9>, ESC ( U 020201A005, ESC U 01, ESC ( c FDFFFFFF00040000, ESC r 00, "
            "ESC ( i 000400, ESC ( D A0050201, <10>");
  EXPECT_EQ(StartWithoutReset<CMWCmd_QRSL2_1>(other),
            "<9>, ESC ( U 020202A005, ESC U 01, ESC ( C 40020000, ESC ( c 500000000A020000, "
            "ESC r 00, <10>");
}

TEST(Language2, RevisionsDifferInDuplexPlatenGapAndFeed) {
  GeneratorJob job({.pre = 1});
  // Row 1 of the table holds 2. QRSL2_1 sends it unchanged as SN 000102, while QRSL2_2 sends the
  // platen gap mode 6 from the media options, SN 000106.
  job.mode.mechanism_sequence[0] = {1, 2};
  job.Set(28015, 2);
  job.options.field = MEDIAOPT_PALATEN_GAP;
  job.options.platen_gap_mode = 6;
  EXPECT_THAT(job.StartDoc<CMWCmd_QRSL2_1>(),
              HasSubstr("REMOTE1, DP 0000, MI 00012122, SN 000102"));
  EXPECT_THAT(job.StartDoc<CMWCmd_QRSL2_2>(),
              HasSubstr("REMOTE1, MI 00012122, SN 000106, EX 000000000500, FP 00FFFF, "
                        "EX 000000001400, AC 0000, AC 0040, PP 00FFFF, EX 000000004D00FF, "
                        "END REMOTE, ESC ( G 01"));
  // Nothing is taken between the two calls, so both feeds come back in one string. The distance
  // 0x120 is four bytes, low byte first; the base class adds a fifth byte, 01, which QRSL2_2
  // leaves off.
  job.Make<CMWCmd_QRSL2>()->SendVPosCmd(0x120);
  job.Make<CMWCmd_QRSL2_2>()->SendVPosCmd(0x120);
  EXPECT_EQ(job.Sent(), "ESC ( v 2001000001, ESC ( v 20010000");
  // The override fills the byte after 4D, which was 00 in the document above.
  job.mode.overrides.image_type = 5;
  EXPECT_THAT(job.StartDoc<CMWCmd_QRSL2_1>(), HasSubstr("EX 000000004D05FF"));
}

// With no bits at all ESC U is 01, as the next test shows. Here mw 4 turns it to 00, field bit 21
// brings 01 back, and bit 22 gives 00 even without mw 4.
TEST(Language2, ChoosesPrintDirectionAndColourSettings) {
  const struct {
    Bits bits;
    uint8_t platen_gap;
    std::string expected;
  } cases[] = {
      {{.field = 1 << 21, .mw = 4}, 0, "ESC U 01"},
      {{.field = 1 << 22}, 0, "ESC U 00"},
      {{.mw = 4}, 0, "ESC U 00"},
      // A raised head prints one way, except on a large-format printer.
      {{.mw = 4}, 1, "ESC U 01"},
      {{.pre = 0x8000, .mw = 4}, 1, "ESC U 00"},
      {{.field = 1 << 28}, 0, "ESC ( K 0002, ESC ( K 0202"},
      {{.field = 1 << 28, .ex = 0x40000}, 0, "ESC ( K 0002, ESC ( K 0201"},
  };
  for (const auto& row : cases) {
    GeneratorJob job(row.bits);
    job.mode.ModeData.shEscKParam = 2;
    // A gap of 0 means that the option is not given at all, rather than given as 0.
    job.options.field = row.platen_gap ? MEDIAOPT_PALATEN_GAP : 0;
    job.options.platen_gap_mode = row.platen_gap;
    // The pointer difference is the index of the row, which a failure prints to tell the cases
    // apart.
    EXPECT_THAT(StartWithoutReset<CMWCmd_QRSL2>(job), HasSubstr(row.expected)) << &row - cases;
  }
}

TEST(Language2, WeavesInThePrinterAndOverprintsAsAsked) {
  GeneratorJob job;
  job.mode.bPrinterMW = true;
  // With the reset the weave command ESC ( i 01 follows ESC U; without it, in the next check, ESC
  // ( c comes directly after ESC U. The neighbours are part of the expected text so that a stray
  // command between them fails.
  EXPECT_THAT(job.StartDoc<CMWCmd_QRSL2>(), HasSubstr("ESC U 01, ESC ( i 01, ESC ( c"));
  EXPECT_THAT(StartWithoutReset<CMWCmd_QRSL2>(job), HasSubstr("ESC U 01, ESC ( c"));

  GeneratorJob large({.pre = 0x8000});
  large.options.field = MEDIAOPT_OVERPRINT;
  large.options.num_overprint = 3;
  // <10> closes the start of the document, so this also pins the overprint count as its last
  // command.
  EXPECT_THAT(StartWithoutReset<CMWCmd_QRSL2>(large), HasSubstr("ESC ( E 0003, <10>"));
}

// Each page may bring its paper size, its colour selection, and the count of pages to follow.
TEST(Language2, StartsEachPage) {
  // The page count needs ex bit 0x8000000 and, without pre 0x8000, bit 0x200 too. A count of 0
  // sends nothing unless bit 2 is set, which gives 01, and 300 is cut to the one byte FF.
  const struct {
    Bits bits;
    int next_page;
    std::string expected;
  } cases[] = {
      {{.pre = 0x1000}, 0, "ESC ( S 0002000020010000"},
      {{.field = 1 << 17}, 0, "ESC ( K 0002"},
      {{.pre = 0x8000, .ex = 0x8000000}, 0, ""},
      {{.pre = 0x8000, .ex = 0x8000000}, 300, "<13>, ESC ( j FF, <14>"},
      // Framed output goes one page at a time.
      {{.pre = 0x8000, .ex = 0x8000002}, 0, "<13>, ESC ( j 01, <14>"},
      {{.ex = 0x8000200}, 2, "<13>, ESC ( j 02, <14>"},
      {{.ex = 0x8000000}, 2, ""},
      {{.pre = 0x8000, .ex = 0x200}, 2, ""},
  };
  for (const auto& [bits, next_page, expected] : cases) {
    GeneratorJob job(bits);
    job.Set(28034, 2);
    job.mode.ModeData.shEscKParam = 2;
    job.Make<CMWCmd_QRSL2>()->SendStartPageCmd(next_page);
    // Compares everything the page start sent, so the cases with an empty string prove that no
    // other command slips in.
    EXPECT_EQ(job.Sent(), expected) << next_page << ' ' << bits.ex;
  }
}

// What a page may have besides its mode bits.
void WithGaps(GeneratorJob& job) {
  job.mode.nExtraLength = 0x20;
  job.mode.nNextPageGap = 0x80;
}
void FedByHand(GeneratorJob& job) { job.parameters.bin_ID = 7; }
void Trimmed(GeneratorJob& job) {
  // Static, because the job keeps the pointer after this function has returned.
  static const TRIMINFO trim = {1, {}, {0, 0x200}, {}};
  job.parameters.lpTrimInfo = &trim;
}

TEST(Language2, EndsPagesAndBannerSheets) {
  // Three pages of 0x100 printable lines on paper of 0x120; `last` is the last raster printed.
  const auto paper = [](const char* length) {
    // The length is given as sent, low byte first: "6003" is 0x360, three papers of 0x120, and
    // "4002" is 0x240, two of them.
    return "ESC ( S 00020000" + std::string(length) + "0000, FF";
  };
  const struct {
    // The column base belongs to CMWCmd_QRSL2 and revised to CMWCmd_QRSL2_1, which states the
    // paper length before it feeds. The lengths add up from the values set in check: 9200 is 0x80
    // + 2 + 0x10 = 0x92, and 8003 is three papers plus the extra 0x20.
    Bits bits;
    int last;
    bool aborted;
    std::string base, revised;
    void (*page)(GeneratorJob&) = nullptr;
  } cases[] = {
      {{.pre = 0x8000}, 0x80, false, "FF", paper("2001")},
      {{.pre = 0x8000, .ex = 0x800}, 0x80, false, "FF", paper("9200")},
      {{.pre = 0x8000, .ex = 0x801}, 0x80, false, "FF", paper("A200")},
      {{.pre = 0x8000, .ex = 0x800}, 0, false, "", ""},
      {{.pre = 0x8000, .ex = 0x201}, 0x180, false, "FF, LF, FF", paper("6003")},
      {{.pre = 0x8000, .ex = 0x201}, 0, false, "FF, LF, FF, LF, FF", paper("6003")},
      {{.pre = 0x8000, .ex = 0x001}, 0x180, false, "FF", paper("4002")},
      {{.pre = 0x8000, .ex = 0x201}, 0x301, false, "FF", paper("6003")},
      {{.pre = 0x8020}, 0x80, true, "ESC @, REMOTE1, AC 0041, END REMOTE, FF", paper("9200")},
      {{.pre = 0x8020, .field = 1 << 26},
       0x80,
       true,
       "ESC ( S 0000000000000000, ESC ( c 0000000000000000, FF",
       paper("9200")},
      {{.ex = 0x200}, 0, false, "LF, FF", paper("2001")},
      {{.ex = 1}, 0x300, false, "", paper("6003")},
      {{.pre = 0x4020, .ex = 0x80221}, 0x180, false, "FF, LF, FF, ESC EM 43", paper("6003")},
      {{.pre = 0x4020, .ex = 0x201}, 0x301, false, "FF", paper("6003")},
      {{.pre = 0x4020, .ex = 1},
       0x80,
       true,
       "ESC + FF, LF, LF, ESC + 5A, LF, ESC + 3C",
       paper("9200")},
      // A sheet of 3 x 0x100 + 0x20 lines with gaps of 0x80 between the pages is 0x420 long, and
      // a page with its gap 0x180: 0x420 - 0x180 leaves one whole page, 0x420 - 0x28A one too.
      {{.pre = 0x8000, .ex = 0x201}, 0x180, false, "FF, LF, FF", paper("8003"), WithGaps},
      {{.pre = 0x8000, .ex = 0x001}, 0x28A, false, "FF", paper("6002"), WithGaps},
      // A desktop banner knows no gaps: pages of 0x120 lines, and 0x360 - 0x258 is none of them.
      {{.pre = 0x4020, .ex = 0x201}, 0x258, false, "FF", paper("8003"), WithGaps},
      // A sheet is one page long, and a blank one is fed all the same.
      {{.pre = 0x8000, .ex = 0x201}, 0x180, false, "FF, LF, FF", paper("2001"), FedByHand},
      {{.pre = 0x8000, .ex = 0xA00}, 0, false, "LF, FF", "LF, " + paper("2001"), FedByHand},
      // A trimmed borderless page is as long as its rows, 0x80 + 2 - 0x10.
      {{.pre = 0x8000, .ex = 0x10800}, 0x80, false, "FF", paper("7200"), Trimmed},
      {{.pre = 0x8000, .ex = 0x800}, 0x80, false, "FF", paper("9200"), Trimmed},
  };
  for (const auto& row : cases) {
    GeneratorJob job(row.bits);
    // Matters to the aborted desktop banner: 600 is 255 + 255 + 90, hence ESC + FF, two line
    // feeds, ESC + 5A and one more.
    job.mode.nLineAdvanceAmount = 600;
    if (row.page != nullptr) row.page(job);
    // Both classes run on the same job, which works because Sent empties the output after each.
    // The state is set on the generator directly, as if three pages had been printed up to the
    // raster in last.
    const auto check = [&](CMWCmd& generator, const std::string& expected) {
      generator.m_page_number = 3;
      generator.m_FirstRasterAbsVPos = 0x10;
      generator.m_SkipVPos = 2;
      generator.m_LastRasterAbsVPos = row.last;
      generator.m_aborted = row.aborted;
      generator.SendEndPageCmd();
      // An empty expectation needs its own ending, since the separator would otherwise stand twice
      // between <3> and <4>.
      EXPECT_EQ(job.Sent(), "<3>, " + expected + (expected.empty() ? "<4>" : ", <4>"))
          << &row - cases;
    };
    check(*job.Make<CMWCmd_QRSL2>(), row.base);
    check(*job.Make<CMWCmd_QRSL2_1>(), row.revised);
  }
}

// What an aborted banner page of a desktop printer ends with.
TEST(Language2, FeedsOneHeadByTheLineAdvance) {
  // ESC + takes one byte, so the advance is split into steps of 255: 254 and 255 need one line
  // feed, and 510 two with no remainder to set. A closing ESC + 3C puts the spacing at 60. A
  // negative advance sets no spacing and sends six plain line feeds.
  const std::pair<int, std::string> cases[] = {
      {-1, "LF, LF, LF, LF, LF, LF"},      {0, "ESC + 00, LF, ESC + 3C"},
      {254, "ESC + FE, LF, ESC + 3C"},     {255, "ESC + FF, LF, ESC + 3C"},
      {510, "ESC + FF, LF, LF, ESC + 3C"},
  };
  for (const auto& [advance, expected] : cases) {
    GeneratorJob job({.pre = 0x4020, .ex = 1});
    // The page has no rasters and stays at its initial page number, so the line advance is what
    // varies between the rows.
    job.mode.nLineAdvanceAmount = advance;
    const auto generator = job.Make<CMWCmd_QRSL2>();
    generator->m_aborted = true;
    generator->SendEndPageCmd();
    EXPECT_EQ(job.Sent(), "<3>, " + expected + ", <4>") << advance;
  }
}

TEST(Language2, APageWithoutLengthFeedsNoBlankPages) {
  for (const uint16_t pre : {0x8000, 0x4020}) {
    GeneratorJob job({.pre = pre, .ex = 0x201});
    // With no lines in the print area the sheet of two pages has no length either, so no blank
    // page is left to feed. The same bits with a normal area give LF, FF for every blank page in
    // the table above.
    job.parameters.src_print_area.y = 0;
    const auto generator = job.Make<CMWCmd_QRSL2>();
    generator->m_page_number = 2;
    generator->SendEndPageCmd();
    EXPECT_EQ(job.Sent(), "<3>, FF, <4>");
  }
}

TEST(PageLanguage, SetsUpAPageOnlyWhenItsColoursChange) {
  GeneratorJob job({.pre = 0x8400, .ex = 0x800200});
  job.mode.nBinType = kBinTypeSheet;
  job.mode.ModeData.wDotSize = 3;
  const auto generator = job.Make<CMWCmd_QPAGE>();
  generator->SendStartDocCmd(0);
  for (int page = 0; page < 2; ++page) {
    // Both pages ask for the same colours. The GS commands therefore stand between <11> and <12>
    // of the first page, and the second has nothing there.
    generator->SetColorOption(0, 0, 0, 0, 0, 0, 0);
    generator->SendStartPageCmd(0);
    // Page 0 ends with its last raster at 0 and counts as blank, which adds the LF before FF; page
    // 1 has printed up to 1 and gets FF alone.
    generator->m_LastRasterAbsVPos = page;
    generator->SendEndPageCmd();
  }
  generator->SendEndDocCmd();
  EXPECT_EQ(job.Sent(),
            "<9>, ESC @, ESC @, REMOTE1, END REMOTE, PAGE, <10>, <11>, GS mw FFFF, GS di 01, "
            "GS ds 03, GS inkd 00000400, GS cam 0A000000000000, <12>, <3>, LF, FF, <4>, "
            "<11>, <12>, <3>, FF, <4>, <1>, END PAGE, REMOTE1, LD, END REMOTE, <2>");
}

// A desktop printer ejects every page; a large one keeps a blank page of a paper-saving roll.
TEST(PageLanguage, EndsABlankPageAsItsPrinterDoes) {
  // Bit 0x800 saves paper and 0x200 asks for blank pages to be fed. The desktop printer feeds in
  // both cases, and the LF in front of FF appears with 0x200 only.
  const struct {
    uint16_t pre;
    uint32_t ex;
    const char* sent;
  } cases[] = {
      {0x8000, 0x800, "<3>, <4>"},
      {0x0000, 0x800, "<3>, FF, <4>"},
      {0x8000, 0x200, "<3>, FF, <4>"},
      {0x0000, 0x200, "<3>, LF, FF, <4>"},
  };
  for (const auto& c : cases) {
    GeneratorJob job({.pre = c.pre, .ex = c.ex});
    job.mode.nBinType = kBinTypeRoll;
    // No raster has been reported to this new generator, so the page it ends is blank.
    job.Make<CMWCmd_QPAGE>()->SendEndPageCmd();
    EXPECT_EQ(job.Sent(), c.sent) << c.pre << " " << c.ex;
  }
}

TEST(RasterLanguage, SetsUpJobAndPage) {
  GeneratorJob job({.pre = 1, .post = 0x400, .field = 0x20000980, .mw = 0x10088});
  job.parameters.quality_type = 2;
  job.mode.ht_media_type = 0x102;
  job.options.field = MEDIAOPT_DUTY;
  job.options.duty = 1126;
  HTSTRUCT3 page{};
  // These come back in the page's setq: 05, then DC for 220, FF for -1 and 06 as the last byte.
  page.color_correction = 5, page.gamma = 220, page.brightness = -1, page.b_strength = 6;
  const auto generator = job.Make<CMWCmd_QRSLR>();
  // The page count can't be sent until a page start has supplied one, so the same call fails here
  // and succeeds after SendStartPageCmd. There 300 is cut to FF in setn.
  EXPECT_FALSE(generator->SendSetPageNumSettingCmd());
  generator->SendStartDocCmd(0);
  // Has to come between the start of the document and that of the page, whose setq carries these
  // values.
  generator->SetPageQualityParams(0, false, false, &page);
  generator->SendStartPageCmd(300);
  EXPECT_TRUE(generator->SendSetPageNumSettingCmd());
  // Numbers in this language go high byte first: setj opens with the paper, 00000200 and 00000120,
  // and has the print area 000001E0 and 00000100 further on.
  EXPECT_EQ(job.Sent(),
            "<9>, ESC @, ESC @, REMOTE1, DP 0000, SN 00, US 000000, US 000100, US 000201, "
            "END REMOTE, QRSLR, setq 210200000000000000, setb " +
                std::string(72, '0') +
                ", setm 22000163000100, setu 0201FF00, chku 0100, "
                "setj 000002000000012000000000000001E0000001000001, <10>, sttp, "
                "setq 01020500DC0AFF0000000006, <13>, setn FF, <14>");

  // Borderless on all sides; borderless alone is not.
  job.mode.bExOption = Flags<ExOption>(0x10000);
  job.Make<CMWCmd_QRSLR>()->SendStartDocCmd(0);
  EXPECT_THAT(job.Sent(), testing::AllOf(HasSubstr("SN 00, US 000002,"),
                                         HasSubstr("setm 22010163000100, setu 0201FF02")));
  job.mode.bExOption = Flags<ExOption>(0x400);
  job.Make<CMWCmd_QRSLR>()->SendStartDocCmd(0);
  EXPECT_THAT(job.Sent(), HasSubstr("setm 22000163000100, setu 0201FF00"));
}

// Runs of random length among noise, in grey where the layout holds nothing else.
tools::Image Picture(int width, int height, int channels, Random& random) {
  tools::Image image = {width, height, channels, random.Noise(width * height * channels)};
  // Row 0 stays pure noise, while the rows below mix noise with runs, so an encoder meets literal
  // and repeated stretches on one line.
  for (int y = 1; y < height; ++y) {
    for (int x = random.Between(1, 200); x < width; x += random.Between(1, 200)) {
      // Both loops advance the same x, so the next run starts a random distance behind this one.
      // The minimum keeps a run inside the row.
      for (int end = std::min(width, x + random.Between(1, 140)); x < end; ++x) {
        // Each pixel is copied from its left neighbour, which spreads one colour over the whole
        // run; x starts at 1 so that there is a neighbour.
        std::copy_n(&image.Row(y)[(x - 1) * channels], channels, &image.Row(y)[x * channels]);
      }
    }
  }
  return image;
}

TEST(RasterLanguage, PagesComeBackExactly) {
  // `quality` is what the job's "setq" says: monochrome, and the layout's code.
  const struct {
    // In the quality text the third byte is 01 for monochrome, and the seventh is 02 for the two
    // layouts that carry one channel.
    uint32_t mw, ex;
    int format, channels;
    std::string quality;
  } cases[] = {
      {0x8000, 0, 1, 3, "210000000000000000"},        {0x8000, 0, 0, 3, "210001000000000000"},
      {0x10000, 0, 1, 3, "210000000000000000"},       {0x50000, 0, 0, 1, "210001000000020000"},
      {0x10000, 0x40000, 1, 1, "210001000000020000"},
  };
  // The fixed seed gives the same pictures on every run, so a failure can be repeated.
  Random random(1);
  for (const auto& [mw, ex, format, channels, quality] : cases) {
    const tools::Image picture = Picture(0x1E0, 0x100, channels, random);
    GeneratorJob job({.ex = ex, .mw = mw});
    job.parameters.prt_format = format;
    const auto generator = job.Make<CMWCmd_QRSLR>();
    generator->SendStartDocCmd(0);
    generator->SetPageQualityParams(format, ex != 0, false, nullptr);
    generator->SendStartPageCmd(0);
    for (int y = 0; y < picture.height; ++y) {
      std::vector<uint8_t> line(4 * picture.width);
      // The generator takes four bytes per pixel. With three channels the fourth byte repeats the
      // first, and with one channel all four hold the same grey.
      for (size_t i = 0; i < line.size(); ++i)
        line[i] = picture.Row(y)[i / 4 * channels + i % 4 % channels];
      // The last argument alternates from row to row, so both of its values go through the round
      // trip.
      generator->MakeCommand_RGBData(picture.width, 0, y, line.data(), y % 2);
    }
    generator->SendEndPageCmd();
    generator->SendEndDocCmd();
    const tools::Stream stream = job.Take();
    EXPECT_THAT(Spell(stream), HasSubstr("QRSLR, setq " + quality)) << mw << ' ' << format;
    const std::vector<tools::Page> pages = tools::ReadPages(stream);
    ASSERT_EQ(pages.size(), 1u);
    // The picture is compared after reading the commands back, which leaves the encoder free in
    // how it splits runs as long as the pixels agree.
    EXPECT_TRUE(tools::Render(pages[0]) == picture) << mw << ' ' << format;
  }
}

TEST(RasterLanguage, NoFieldOfALineWraps) {
  GeneratorJob job({.mw = 0x8000});
  const auto generator = job.Make<CMWCmd_QRSLR>();
  std::vector<uint8_t> line = Random(2).Noise(4 * 21846);
  // Before the document has started a row is turned down with 0 and no exception.
  EXPECT_EQ(generator->MakeCommand_RGBData(1, 0, 0, line.data(), false), 0u);
  generator->SendStartDocCmd(0);
  // Throws away the start of the document, so that the check below can demand dsnd as the very
  // first command.
  job.Take();

  // A row is 3 bytes per pixel with a 16-bit length: 21845 pixels make 65535 bytes and just fit,
  // while 21846 make 65538 and throw.
  EXPECT_THROW(generator->MakeCommand_RGBData(21846, 0, 0, line.data(), false), int);
  EXPECT_EQ(generator->MakeCommand_RGBData(21845, 0, 65535, line.data(), false), 17u + 65535);
  // Row 65535 was the last whose position fits 16 bits. Row 65536 goes out as dsn2 with wider
  // positions, 00010000 being the row and 0003 the bytes of its one pixel.
  generator->MakeCommand_RGBData(1, 0, 65536, line.data(), false);
  EXPECT_THAT(job.Sent(Language::kRaster),
              testing::StartsWith("dsnd 0000FFFF00FFFF, dsn2 0000000000010000000003"));
}

}  // namespace
}  // namespace kvcg::test

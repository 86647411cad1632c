#include "commands/command_encoder.h"

#include <gtest/gtest.h>

#include "commands/qrsl3_commands.h"
#include "commands/run_length.h"
#include "tests/support/data.h"
#include "tools/printer/command_syntax.h"

namespace kvcg::test {
namespace {

using tools::Language;

struct Example {
  std::vector<uint8_t> actual;
  std::string expected;

  Example(Bytes bytes, std::string hex) : actual(ToVector(bytes)), expected(std::move(hex)) {}
};

std::string Zeros(size_t count) { return std::string(2 * count, '0'); }

// Each example has the right bytes, and the printer takes them as one whole command.
void Check(Language language, std::initializer_list<Example> examples) {
  for (const Example& example : examples) {
    SCOPED_TRACE(example.expected);
    EXPECT_EQ(example.actual, Hex(example.expected));
    ByteReader in(example.actual);
    tools::ReadCommand(in, language);
    EXPECT_TRUE(in.AtEnd());
  }
}

TEST(CommandEncoder, EscapeCommands) {
  CPCommandConv c;
  Check(Language::kQrsl2,
        {
            {c.SetUnitEx(720, 720), "1B '(U' 0500 02 02 02 A005"},
            {c.SetUnitEx(2880, 1440), "1B '(U' 0500 01 01 02 400B"},
            {c.SetImageResolution(300, 600), "1B '(D' 0400 5802 02 01"},
            {c.SetDataProcSetting(Hex("01 02")), "1B '(A' 0900 01 02" + Zeros(7)},
            {c.SelectDotsize(0x0103), "1B '(e' 0200 00 03"},
            {c.SetPageFormat(1, 0x0203), "1B '(c' 0400 0100 0302"},
            {c.SetRelFineHPos(5), "1B '(\\' 0400 A005 0500"},
            {c.SelectColorLt(c.PlaneToWColor(4)), "1B '(r' 0200 01 02"},
            {c.SelectColor(c.PlaneToColor(2)), "1B 'r' 04"},
            {c.SetRelHPos(0x0102), "1B 5C 0201"},
            {c.PrintRasterGraphics(0, 10, 20, 0, 0x0102), "1B '.' 00 0A 14 00 0201"},
            {c.SendD4OffMode(), "000000 1B01 '@KJL 1284.4' 0A '@KJL     ' 0A"},
            // Commands that no job sends.
            {c.ForcePrint(), "1B 06"},
            {c.SetAbsHPos(0x0102), "1B 24 0201"},
            {c.CarriageReturn(), "0D"},
            {c.SetUnit(5), "1B '(U' 0100 05"},
            {c.SetPageLength(0x0102), "1B '(C' 0200 0201"},
            {c.SetAbsVPos(0x0102), "1B '(V' 0200 0201"},
            {c.SetRelVPos(0x0102), "1B '(v' 0200 0201"},
            {c.SelectPrintSpeed(3), "1B '(s' 0100 03"},
        });
}

TEST(CommandEncoder, RemoteCommands) {
  CPCommandConv c;
  Check(Language::kRemote,
        {
            {c.SetTimeStamp(2024, 5, 6, 7, 8, 9), "'TI' 0800 00 07E8 05 06 07 08 09"},
            {c.JobStart({}), "'JS' 0200 00 00"},
            {c.SetJXCommand({}), "'JX' 0200 00 00"},
            {c.JobHostName(Hex("'ab'"), 1, 0x0203), "'JH' 0800 00 01 03020000 'ab'"},
            {c.SetPrintingModeCustom(Hex("010203")), "'EX' 0D00 00000000 1A 010203" + Zeros(5)},
            {c.SetAdjustFeedEx(0xFF, 2, 3, 4, 2, 5), "'AF' 0700 00 01 07 0300 0400"},
            {c.SetPaperSize(1, 2, 3, 4), "'MS' 0800 00 00 01 02 0300 0400"},
            {c.SetDataNum(1, 2), "'DN' 0500 00 0100 0200"},
            {c.SetGapSeq(7), "'SN' 0300 00 01 07"},
            {c.SetOutTray(2), "'EX' 0600 00000000 17 02"},
            {c.SetSimmCopyMode(), "'CS' 0200 00 00"},
            {c.EndSimmCopyMode(), "'CE' 0100 00"},
            {c.SelectQRSL2(), "'PM' 0200 00 00"},
            {c.SetCompKMode(3), "'CB' 0200 00 03"},
            {c.SetFeedMode(4), "'PI' 0200 00 04"},
            {c.SetNoSmearMode(5), "'NS' 0200 00 05"},
            {c.SetAutoTearOffMode(6), "'TO' 0200 00 06"},
            {c.SetParaInOut(7), "'PN' 0200 00 07"},
            {c.SetMedia(8), "'MT' 0300 00 00 08"},
            {c.SetMechSeq(9), "'SN' 0300 00 00 09"},
            {c.SetCopyNum(0x0102), "'CG' 0300 00 0201"},
        });
}

TEST(CommandEncoder, RasterAndPageLanguage) {
  CPCommandConv c;
  const uint16_t short_x = 3, short_y = 4;
  Check(Language::kRaster,
        {
            {c.PR_SetCustomizeSetting(0x0102, 3, 4), "1B 'u' 04000000 'setu' 0201 03 04"},
            {c.PR_SetPrintJob({1, 2}, {3, 4}, {5, 6}, 600, false),
             "1B 'j' 16000000 'setj' 00000001 00000002 0004 0003 00000005 00000006 03 01"},
            {c.PR_SetPageQuality(true, 1, 220, 2, {3, 4, 5, 6, 7, 8}, 9),
             "1B 'p' 0C000000 'setq' 00 09 01 00DC 02 030405060708"},
            {c.PR_SetImageProcessingMode(1, 2, true), "1B 'q' 05000000 'seti' 01 0000 02 01"},
            {c.PR_SetMechAdditionalInfoSetting(true), "1B 'm' 01000000 'seti' 02"},
            {c.PR_SetSpecialImageProcessingMode(true), "1B 'q' 01000000 'sets' 01"},
            {c.PR_SetPageImageProcessingMode(0x01020304), "1B 'p' 04000000 'seti' 01020304"},
            {c.PR_SetRGBDataHeaderRLE(3u, 4u, 1, 0),
             "1B 'd' 2C000000 'dsn2' 00000003 00000004 01 0000" + Zeros(33)},
            {c.PR_SetRGBDataHeaderRHV2(1, 2, short_x, short_y, 5, 6, {7, 8, 9, 10}, 0),
             "1B 'd' 12000000 'bsnd' 02 0001 0003 0004 05 06 0007 0008 0009 000A 00"},
            {c.PR_SetRGBDataHeaderRHV2(1, 2, 3u, 4u, 5, 6, {7, 8, 9, 10}, 0),
             "1B 'd' 34000000 'bsn2' 02 0001 00000003 00000004 05 06 0007 0008 0009 000A" +
                 Zeros(31)},
        });
  EXPECT_EQ(ToVector(c.PR_SetRGBDataHeaderRLE(short_x, short_y, 1, 100)),
            Hex("1B 'd' 6B000000 'dsnd' 0003 0004 01 0064"));
  EXPECT_TRUE(c.PR_SetPrintJob({}, {}, {}, 1440, true).empty());
  EXPECT_TRUE(c.GS_SetGamma(220).empty());
  EXPECT_TRUE(c.GS_SetMinUnit(361).empty());
  EXPECT_TRUE(c.GS_SetDriverPageMode().empty());
}

TEST(CommandEncoder, RefusesWhatNoCommandCanCarry) {
  CPCommandConv c;
  EXPECT_EQ(c.SetJXCommand(std::vector<uint8_t>(506)).size(), 512u);
  EXPECT_THROW(c.SetJXCommand(std::vector<uint8_t>(507)), int);
  EXPECT_THROW(c.SetPrintingModeCustom(std::vector<uint8_t>(9)), int);
  EXPECT_THROW(c.SendBlank(513), int);
  EXPECT_THROW(c.SetUnitEx(0, 720), int);
  EXPECT_THROW(c.PlaneToColor(4), int);
}

TEST(Language3Commands, Revision1) {
  CQRSL3V1_1 c({360, 720}, {1440, 720}, {1, 2}, {3, 4}, {5, 6});
  c.vSetqltyOverprint(1);
  c.vSetqltyUnitNumber(0x01020304);
  c.vSetqltyIntent(9);
  c.vSetqltyPhoto(220, 0, 0, 0, 0, 0, 0, 4, {});
  c.vSetmkimVerticalJpegPosition(0x10000);
  Check(Language::kQrsl3,
        {
            {c.pvGet_SetPrintingQuality(),
             "1B 'm' 002F 'qltyB:' 00 'W:' 00 'D:' 00 'Z:' 00 'H:' 05A0 'V:' 02D0 'F:' 01 'S:' 00"
             "'L:' 0000 'X:' 02D0 'E:' 0001 'J:' 01 'G:' 01020304"},
            {c.pvGet_MakePage(),
             "1B 'p' 002B 'makeD:' 02D0 'M:' 00000001 'N:' 00000002 'T:' 00000006 'L:' 00000005"
             "'W:' 00000003 'H:' 00000004 'A:' 02"},
            {c.pvGet_MakeImageObject(),
             "1B 'o' 0026 'mkim#:' 0000 'D:' 02D0 'X:' 00000000 'Y:' 00000000 'W:' 00000000"
             "'H:' 00000000 'J:' 00010000"},
            {c.pvGet_SetUserDefinedLUT(), "1B 'm' 000A 'slutI:' 0000 '+:' 00000000"},
            {c.pvGet_SendData(), "1B 'd' 000E 'dsnd#:' 0000 'S:' 0001 '+:' 00000000"},
            {c.pvGet_Proceed(), "1B 'p' 0000 'proc'"},
            {c.pvGet_EndOfPage(), "1B 'p' 0003 'endpE:' 01"},
            {c.pvGet_TerminatePage(), "1B 'p' 0003 'termE:' 01"},
        });
  EXPECT_EQ(c.usGetqltyOverprint(), 1);
  EXPECT_EQ(c.bSelectHalftone(4, 1), 5);
  EXPECT_EQ(c.bSelectHalftone(0, 3), 0);
  EXPECT_EQ(c.bSelectHalftone(0, 2), std::nullopt);
  EXPECT_EQ(c.bSelectBlackAndWhitePrinting(0, false, true), 1);
}

TEST(Language3Commands, Revision2ClampsItsPhotoValuesAndHasNoTables) {
  CQRSL3V1_2 c({360, 360}, {720, 720}, {}, {}, {});
  const std::string fields =
      "'qltyB:' 00 'W:' 00 'D:' 00 'Z:' 00 'H:' 02D0 'V:' 02D0 'F:' 01 'L:' FFFF 'X:' 0168"
      "'I:' FFFFFFFF 'G:' 00000000 'U:' 00000000 'P:'";
  c.vSetqltyIntent(-1);
  c.vSetqltyPhoto(400, -60, 10, 0, 0, 0, 51, 2, std::vector{-1, 5000, 7});
  Check(Language::kQrsl3, {{c.pvGet_SetPrintingQuality(),
                            "1B 'm' 0041" + fields + "012C CE0A00000032 0002 0000 1000"}});
  c.vSetqltyPhoto(99, 0, 0, 0, 0, 0, 0, 0, {});
  Check(Language::kQrsl3,
        {{c.pvGet_SetPrintingQuality(), "1B 'm' 003D" + fields + "0064 000000000000 0000"}});
  c.vSetqltyPhoto(220, 0, 0, 0, 0, 0, 0, 20, {});
  EXPECT_EQ(c.ucGetqltyCommandHeaderSize(), 93);
  EXPECT_EQ(c.uiGetLength_SetPrintingQuality(), 101u);
  c.vSetqltyPhoto(220, 0, 0, 0, 0, 0, 0, -3, {});
  EXPECT_EQ(c.uiGetLength_SetPrintingQuality(), 69u);

  c.vSetslutDataLength(5);
  EXPECT_EQ(c.ulGetslutDataLength(), 0u);
  EXPECT_EQ(c.uiGetLength_SetUserDefinedLUT(), 0u);
  EXPECT_EQ(c.uiGetLength_MakeImageObject(), 49u);
  EXPECT_EQ(c.bSelectHalftone(0, 1), std::nullopt);
  EXPECT_EQ(c.bSelectBlackAndWhitePrinting(0, false, false), 3);
}

TEST(RunLength, CodesRepeatsAndLiteralsAndGivesUpWhenItLoses) {
  // A literal holds at most 128 pixels, whatever follows.
  std::string pairs;
  for (int i = 0; i < 64; ++i) pairs += "AB";
  const std::string ten(10, 'C');
  // The costliest start, 4 bytes for each 3 pixels, fills the line's own size exactly; the literal
  // after it then takes all the room: 129 * 4 + 1 + 128 = 645 bytes for 516 pixels.
  std::string costly, costly_code;
  for (int i = 0; i < 129; ++i) {
    costly += "ABB";
    costly_code += "00 'A' FF 'B' ";
  }
  std::string alternating;
  for (int i = 0; i < 64; ++i) alternating += "CD";
  const struct {
    std::string line;
    std::string code;
    bool coded;
  } cases[] = {
      {"", "", true},
      {"AAA", "FE 'A'", true},
      {std::string(130, 'A'), "80 'A' 00 'A'", true},
      {"AABB", "FF 'A' FF 'B'", true},
      {"AAAAABCD", "FC 'A' 01 'BC' 00 'D'", true},
      {"ABCCD", "01 'AB' FF 'C' 00 'D'", false},
      {pairs + ten, "7F '" + pairs + "' F7 'C'", true},
      {pairs + 'A' + ten, "7F '" + pairs + "' 00 'A' F7 'C'", true},
      {costly + alternating + 'C', costly_code + "7F '" + alternating + "'", false},
  };
  constexpr size_t kGuardBytes = 4;
  constexpr uint8_t kGuard = 0xA5;
  for (const auto& [line, code, coded] : cases) {
    const size_t room = RunLengthRoom(line.size(), 1);
    std::vector<uint8_t> out(room + kGuardBytes, kGuard);
    const RunLengthResult result = RunLengthEncode(AsBytes(line), MutableBytes(out).first(room), 1);
    EXPECT_EQ(ToVector(Bytes(out).first(result.size)), Hex(code)) << line;
    EXPECT_EQ(result.coded, coded) << line;
    EXPECT_EQ(ToVector(Bytes(out).last(kGuardBytes)), std::vector(kGuardBytes, kGuard)) << line;
  }
}

}  // namespace
}  // namespace kvcg::test

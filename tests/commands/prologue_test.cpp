// The remote-mode blocks at the two ends of a document.
#include "commands/generator_qpage.h"
#include "commands/generator_qrsl2.h"
#include "resource/resource_access.h"
#include "tests/commands/generator_fixture.h"
#include "tests/support/scratch.h"
#include "tools/resource/resource_writer.h"

namespace kvcg::test {
namespace {

// Goes into Bits::ex to keep the job's own frame out of the start, so that the first remote block
// holds just what a case asks for.
constexpr uint32_t kNoJobFrame = 0x800000;

// The commands of the first remote block that the generator sends.
template <class Generator = CMWCmd_QRSL3>
std::string Prologue(GeneratorJob& job) {
  const std::string all = job.StartDoc<Generator>();
  // Skips "REMOTE1, ", nine characters. A remote block has to be there, as nothing checks the
  // result of find.
  const size_t start = all.find("REMOTE1") + 9;
  const size_t end = all.find("END REMOTE");
  // The 2 is the separator in front of END REMOTE. An empty block has none, and without its own
  // branch the unsigned length would wrap and return the rest of the document.
  return end == start ? "" : all.substr(start, end - start - 2);
}

JOBDATA SomeJob() {
  JOBDATA data{};
  data.version = JOBDATA_VERSION;
  // One different letter per text, so that a record can be told by its byte: 44 is the D of the
  // document, 4F the owner, 48 the host, 56 the vendor, 53 the system, 4D the media. The sizes
  // leave out the closing zero.
  data.lpszDocName = "D", data.DocNameSize = 1;
  data.lpszOwnerName = "O", data.OwnerNameSize = 1;
  data.lpszHostName = "H", data.HostNameSize = 1, data.HostNameType = 7, data.dwJobID = 9;
  data.lpszVenderInfo = "V", data.VenderInfoSize = 1;
  data.lpszOsVerInfo = "S", data.OsVerInfoSize = 1;
  data.lpszMediaInfo = "M", data.MediaInfoSize = 1;
  data.DisablePrinterErrorCheck = 1;
  return data;
}

TEST(Prologue, EachFlagBringsItsCommands) {
  const struct {
    Bits bits;
    std::string expected;
    bool normal_paper_source = false;  // the printer feeds this paper without an extended area
    // Unequal to the source's 360 only in the last row, where 720 doubles the cut positions.
    int printer_dpi = 360;
  } cases[] = {
      {{}, ""},
      {{.pre = 4}, ""},
      {{.post = 0x408, .ex = 0x5001}, "DP 0001, IR 0001"},
      {{.post = 0x408, .ex = 0x1000}, "DP 0000, IR 0003"},
      {{.field = 0x8000}, "MI 00012122"},
      {{.pre = 1, .field = 0x8800, .ex = 0x2000010},
       "SN 00, MI 00012122, US 000001, US 000100, US 000201"},
      {{.pre = 1, .field = 0x900, .ex = 0x2010000},
       "SN 00, MI 00012122, US 000002, US 000100, US 000200"},
      {{.pre = 1, .field = 0x8800, .ex = 0x2000010},
       "SN 00, MI 00012122, US 000000, US 000100, US 000201",
       true},
      {{.pre = 1, .field = 0x900, .ex = 0x2010010},
       "SN 00, MI 00012122, US 000002, US 000100, US 000200",
       true},
      {{.pre = 1, .field = 0x111C0},
       "PP 000304, SN 00, SN 0005FFFF, AF 00000000000000, MI 00012122, US 000000, US 000100"},
      {{.pre = 0x8001, .post = 0x1000, .ex = 0x400}, "US 000000, FP 00B0FF, PP 000304"},
      {{.pre = 0x4020, .ex = 0x4000800}, "EX 000000000502, FP 000000, AC 0041"},
      {{.pre = 0x8020, .ex = 0x41},
       "EX 000000000501, EX 000000001401, AC 0002, AC 0040, PP 000304"},
      {{.pre = 0x8020, .ex = 0x10060},
       "EX 000000000500, EX 000000001400, AC 0001, AC 0040, PP 000304"},
      {{.field = 0x20, .ex = 8}, "PC 0001, PP 000304"},
      {{.field = 0x200}, "PP 000304"},
      {{.ex = 0x21}, "CO 0000010005000000, CO 00000200FAFFFFFF"},
      // Twice the rows of the source: positions 10 and -12 in resolution 1.
      {{.ex = 0x21}, "CO 000001010A000000, CO 00000201F4FFFFFF", false, 720},
  };
  // The positions 5 and -6 go out as 32-bit numbers, low byte first: 05000000 and FAFFFFFF.
  const CUTCMD cut = {1, CUTCMD_PANORAMA, 5, -6};
  for (auto [bits, expected, normal_paper_source, printer_dpi] : cases) {
    // The loop takes each row by value, which is what allows this bit to be added to a const
    // table.
    bits.ex |= kNoJobFrame;
    GeneratorJob job(bits);
    // Turns US 000001 into US 000000 for the extended paper source. The borderless rows, ex
    // 0x10000, keep their US 000002 either way.
    job.mode.bIracPaperSrcForceNormal = normal_paper_source;
    job.parameters.prt_resolution.y = printer_dpi;
    job.parameters.lpCutCmdData = &cut;
    // Appears as PP 000304 in the rows that send a paper path.
    job.mode.paper_path = {3, 4};
    // Version and size show up in SN 0005FFFF: the 05, then two bytes of data.
    job.mode.SN04_Data.version = 5;
    job.mode.SN04_Data.wSize = 2;
    EXPECT_EQ(Prologue(job), expected);
  }
}

TEST(Prologue, AJobOfItsOwnIsStampedAndRestarted) {
  GeneratorJob job({.pre = 0x8004, .post = 4, .field = 0x3000006, .ex = 0x40000000});
  // A command in its raw form: the name ZZ, the length 1 with its low byte first, and one byte of
  // data. That makes the five bytes given below, and ZZ 07 comes last in the second remote block.
  const std::vector<uint8_t> own = Hex("'ZZ' 0100 07");
  const REMOTECMD remote = {own.data(), 5};
  job.parameters.lpRemoteCmd = &remote;
  job.mode.ink_word = 8;
  job.mode.user_settings[0] = {6, 7};
  job.mode.custom_mode_size = 1;
  job.options.field = MEDIAOPT_THICK_001;
  job.options.paper_thickness = 200;
  // A pattern is needed because TI carries the current time. The high byte of the year is 07 up to
  // 2047 and 08 from 2048, and the twelve digits behind it may be anything. The rest has to match
  // in full.
  EXPECT_THAT(job.StartDoc<CMWCmd_QRSL3>(),
              testing::MatchesRegex(
                  "<9>, DC1, KJL, ESC @, ESC @, REMOTE1, TI 000[78].{12}, IK 0008, NC 0001, "
                  "JS 00000000, JU 000000, END REMOTE, ESC \\( d, ESC \\( d, KJL, ESC @, ESC @, "
                  "REMOTE1, US 000607, EX 000000001AFF00000000000000, PH 009600, ZZ 07, "
                  "END REMOTE, ESC @, Q3, <10>"));
  // Clearing the mode bits changes NC from 0001 to 0000, while the ink word stays 0008.
  job.mode.bExOption = {};
  EXPECT_THAT(job.StartDoc<CMWCmd_QRSL3>(), HasSubstr("IK 0008, NC 0000, JS"));
}

TEST(Prologue, UserMediaReplacesTheMediaNumber) {
  GeneratorJob job({.field = 0x8000, .ex = kNoJobFrame});
  // With user media MI carries FC where the other tests see the media type 21; the paper 22 stays.
  job.mode.user_media = 2;
  job.options.field = MEDIAOPT_USER_MEDIA | MEDIAOPT_QMF_MEDIA_ID;
  job.options.user_media_number = 0x103;
  job.options.qmf_media_id = 4;
  EXPECT_EQ(Prologue(job), "MI 0001FC22, EX 000000001C0302, MX 0004000000");
  // A number of -1 drops the EX record with 1C but leaves the FC in MI. The media id 4 in MX
  // doesn't depend on it.
  job.options.user_media_number = -1;
  EXPECT_EQ(Prologue(job), "MI 0001FC22, MX 0004000000");
}

TEST(Prologue, JobStartRecords) {
  GeneratorJob job({.pre = 0x8000, .field = 0x42004});
  JOBDATA data = SomeJob();
  // One character more than the vendor record takes: at 41 the record is missing from the first
  // list, and at 40, further down, it is sent whole.
  const std::string vendor(41, 'V');
  data.lpszVenderInfo = vendor.c_str(), data.VenderInfoSize = 41;
  job.parameters.lpJobData = &data;
  // The system and media texts are padded with blanks to ten characters, so S becomes 53 and nine
  // times 20.
  const std::string host_data = "HD 000253202020202020202020, HD 00044D202020202020202020";
  EXPECT_EQ(Prologue(job), "JS 0000004400, JH 00070900000048, JU 0000004F, " + host_data);
  // This class sends the same host records but no JU between them.
  EXPECT_THAT(Prologue<CMWCmd_QRSLR>(job), HasSubstr("JH 00070900000048, " + host_data));
  // The host is named only to a printer that takes its name, and only with a type.
  for (const auto& [field, type] : {std::pair(0x40004u, 7), std::pair(0x42004u, -1)}) {
    // The first pair lacks bit 0x2000 and the second has no host type; either is enough to drop
    // JH, while JS and JU stay.
    job.mode.ModeData.dwBitField = Flags<Capability>(field);
    data.HostNameType = type;
    EXPECT_EQ(Prologue(job), "JS 0000004400, JU 0000004F, " + host_data) << type;
  }
  job.mode.ModeData.dwBitField = Flags<Capability>(0x42004);
  data.HostNameType = 7;
  data.VenderInfoSize = 40;
  // MatchesRegex would have to cover the whole block; this looks for the record anywhere in it and
  // pins its length by the comma.
  EXPECT_THAT(Prologue(job), testing::ContainsRegex("HD 0001(56){40},"));
  // Job data whose version doesn't match is passed over as a whole, so not even JS and JU are
  // sent.
  data.version = 0;
  EXPECT_EQ(Prologue(job), "");
}

TEST(Prologue, JobInformationRecords) {
  GeneratorJob job({.field = 1 << 27, .ex = 4});
  const JOBDATA data = SomeJob();
  job.parameters.lpJobData = &data;
  job.parameters.num_copy = 3;
  // Each record is a tag, a length and the data. In the second, tag 20, the six bytes are the host
  // type 07, the job id 9 as four bytes with the low one first, and the H.
  const std::string names =
      "080144"
      "2006070900000048"
      "0C014F"
      "0D0148";
  const std::string rest =
      "180156"
      "170153"
      "19014D"
      "2B0101";
  // The base class sends a record when its printer setting asks for it, so there are none yet. The
  // revised class on the next line sends these without being asked.
  EXPECT_EQ(Prologue(job), "");
  EXPECT_THAT(Prologue<CMWCmd_QRSL3_1>(job), HasSubstr("JX 0000010101" + names + rest + ","));
  // Now the base class sends them too, along with the records 02 and 0F; the copies in 0F are 3,
  // low byte first.
  job.TakeAllJobRecords();
  EXPECT_EQ(Prologue(job),
            "JX 0000010101"
            "02080101000000000000" +
                names + "0F020300" + rest);
  // A printer that makes no copies of its own is asked for one.
  job.mode.bExOption = {};
  EXPECT_THAT(Prologue(job), HasSubstr(names + "0F020100" + rest));
  job.mode.bExOption.Set(ExOption::kPrinterCopies);
  // Takes out the record with tag 20, the one that joins the job id and the host.
  job.Set(28004, kUnset);
  EXPECT_THAT(Prologue<CMWCmd_QRSL2_1>(job), HasSubstr("JX 0000010101"
                                                       "080144"
                                                       "0C014F"
                                                       "0D0148" +
                                                       rest));
  job.mode.bExOption.Set(ExOption::kNoJobFrame);
  // Without the job frame the media text and the error-check byte are all that is left.
  EXPECT_EQ(Prologue(job), "JX 000019014D2B0101");
}

TEST(Prologue, TextSizesAreNotTrusted) {
  GeneratorJob job({.field = 1 << 27});
  // Asks for the document name alone, so that the whole block is this one record.
  job.Set(28003, 1);
  JOBDATA data = SomeJob();
  job.parameters.lpJobData = &data;
  // A negative size drops the record. A size of 2 for the text D takes its closing zero along,
  // 4400, and 100000 falls back to the one stored letter.
  const std::pair<int, std::string> cases[] = {
      {-1, ""}, {2, "JX 000008024400"}, {100000, "JX 0000080144"}};
  for (const auto& [size, expected] : cases) {
    data.DocNameSize = size;
    EXPECT_EQ(Prologue(job), expected);
  }

  // The claimed size is still 100000 from the last row above, now with 600 letters behind it.
  const std::string name(600, 'n');
  data.lpszDocName = name.c_str();
  job.Make<CMWCmd_QRSL3>()->SendStartDocCmd(0);
  // The four bytes are the two that open JX, then tag and length; the name is cut to 96.
  EXPECT_EQ(job.Take().First("JX").parameters.size(), 4u + 96);

  // Each text is cut to what its record holds; the job id's record adds five bytes to the host.
  for (auto [text, size] : {std::tie(data.lpszOwnerName, data.OwnerNameSize),
                            std::tie(data.lpszHostName, data.HostNameSize),
                            std::tie(data.lpszVenderInfo, data.VenderInfoSize),
                            std::tie(data.lpszOsVerInfo, data.OsVerInfoSize),
                            std::tie(data.lpszMediaInfo, data.MediaInfoSize)}) {
    // std::tie holds references, so this writes into data even though the loop variable is a copy
    // of the tuple.
    text = name.c_str(), size = name.size();
  }
  job.TakeAllJobRecords();
  job.Make<CMWCmd_QRSL3>()->SendStartDocCmd(0);
  const tools::Stream stream = job.Take();
  const Bytes records = stream.First("JX").parameters;
  std::vector<std::pair<int, int>> lengths;  // of each record, by its tag
  // Starts behind the two opening bytes and steps over tag, length and data each time. The
  // condition makes sure that a length byte is there to be read.
  for (size_t at = 2; at + 1 < records.size(); at += 2 + records[at + 1]) {
    lengths.emplace_back(records[at], records[at + 1]);
  }
  EXPECT_EQ(lengths, (std::vector<std::pair<int, int>>{{1, 1},
                                                       {2, 8},
                                                       {8, 96},
                                                       {32, 5 + 32},
                                                       {12, 48},
                                                       {13, 48},
                                                       {15, 2},
                                                       {24, 40},
                                                       {23, 10},
                                                       {25, 10},
                                                       {43, 1}}));
}

// Each text goes as far as it is stored and its record has room, whatever the path limit.
TEST(Prologue, JobStartTextsFillTheirRecords) {
  GeneratorJob job({.pre = 0x8000, .field = 0x2004});
  JOBDATA data = SomeJob();
  job.parameters.lpJobData = &data;
  // The first argument is how much text is really stored, the second what the job data claims. The
  // text lives only inside the lambda, so the document has to be sent before it returns.
  const auto sizes = [&](size_t length, int32_t claimed) {
    const std::string text(length, 't');
    data.lpszDocName = data.lpszOwnerName = data.lpszHostName = text.c_str();
    data.DocNameSize = data.OwnerNameSize = data.HostNameSize = claimed;
    job.Make<CMWCmd_QRSL3>()->SendStartDocCmd(0);
    const auto sent = job.Take();
    // Behind each length: the fixed bytes, then the text.
    return std::array{sent.First("JS").parameters.size() - 4,
                      sent.First("JU").parameters.size() - 3,
                      sent.First("JH").parameters.size() - 6};
  };
  // The four calls try an honest size, a claim beyond the stored text, a claim short of it, and a
  // text longer than the command has room for.
  EXPECT_THAT(sizes(300, 300), testing::ElementsAre(300, 300, 300));
  EXPECT_THAT(sizes(300, 100000), testing::ElementsAre(300, 300, 300));
  EXPECT_THAT(sizes(450, 420), testing::ElementsAre(420, 420, 420));
  // A whole command is 512 bytes.
  EXPECT_THAT(sizes(600, 601), testing::ElementsAre(504, 505, 502));
}

TEST(Prologue, SendsTheWeaveResourceIfItIsThereAndFits) {
  const ScratchDirectory directory;
  const CRscDLL resources("");
  const auto send = [&](uint16_t id, size_t size) {
    tools::ResourceWriter file;
    file.Add(4000, id, tools::Block(size, 0xAB));
    // Loads the file for the whole process and replaces the one before: in the second call, where
    // the file holds id 257, the resource 256 of the first is no longer found.
    kvs_resLoadFile(directory.Write("weave.res", file.Finish()).c_str());
    GeneratorJob job({.field = 1 << 30, .ex = kNoJobFrame});
    const auto generator = job.Make<CMWCmd_QRSL3>();
    // Has to come before the start of the document, which is what looks the resource up.
    generator->SetRscDLL(&resources);
    generator->SendStartDocCmd(0);
    return job.Sent();
  };
  EXPECT_THAT(send(256, 2), HasSubstr("REMOTE1, EX 000000003700ABAB, FM 0000, END"));
  EXPECT_THAT(send(257, 2), HasSubstr("REMOTE1, FM 0000, END"));
  // Six fixed bytes stand in front of the resource, so 65529 gives 65535, the most a 16-bit length
  // can hold; one byte more throws. Spell shows the bare EX because the parameters are long.
  EXPECT_THAT(send(256, 65529), HasSubstr("REMOTE1, EX, FM 0000, END"));
  EXPECT_THROW(send(256, 65530), int);
  // Otherwise the last resource would stay loaded for the tests that run after this one.
  kvs_resUnLoadFile();
}

TEST(Prologue, RefusesAnOversizedMechanismBlock) {
  GeneratorJob job({.pre = 1, .field = 0x1000});
  // A block of this size is refused with an exception rather than cut to fit.
  job.mode.SN04_Data.wSize = 301;
  EXPECT_THROW(job.Make<CMWCmd_QRSL3>()->SendStartDocCmd(0), int);
}

std::string Spell(const std::vector<IdValue>& values) {
  std::string text;
  // Every pair ends in a blank, the last one too, so a search for " 132=0 " can't match part of a
  // longer number.
  for (const auto [id, value] : values)
    text += std::to_string(id) + '=' + std::to_string(value) + ' ';
  return text;
}

TEST(Mechanism, OptionsAdjustTheTableByEachFamilysRules) {
  GeneratorJob job({.ex = 0x20});
  // A row is an id and a value, and in some rows a lower and an upper limit. The row 3=3 behind
  // the unset one turns up in no expected list.
  job.mode.mechanism_sequence = {{{0, 1},
                                  {1, 2, 0, 5},
                                  {2, 3},
                                  {4, 4},
                                  {5, 10, 0, 20},
                                  {6, 1},
                                  {7, 2},
                                  {8, 30, 0, 100},
                                  {9, 3},
                                  {130, 60, 20, 70},
                                  {132, 9},
                                  {133, 1},
                                  {137, 1},
                                  {143, 1},
                                  {kUnset},
                                  {3, 3}}};
  const CUTCMD cut = {1, CUTCMD_TWOCUT, 0, 0};
  const auto check = [&](uint16_t when, const std::string& base, const std::string& revised) {
    // All settings get the same value, so each call shows which rows go out under it. At 0 the
    // base rules send nothing, while the revised ones still send rows 0 and 2.
    job.mode.printer_settings.fill(when);
    // MechanismSequence is called without going through Make, so options changed since the last
    // check have to be taken over here.
    job.media.Init(&job.options);
    EXPECT_EQ(Spell(MechanismSequence(job.mode, job.media, &cut)), base);
    EXPECT_EQ(Spell(RevisedMechanismSequence(job.mode, job.media, &cut, 6)), revised);
  };
  // Row 132 holds 9 in the table but goes out as 2, the number of cuts in CUTCMD_TWOCUT.
  check(0, "", "0=1 2=3 ");
  check(2, "4=4 132=2 ", "0=1 2=3 132=2 ");
  check(1, "0=1 1=2 4=4 5=10 8=30 130=60 132=2 133=1 137=1 143=1 ",
        "0=1 1=2 2=3 4=4 5=10 8=0 130=60 132=2 133=1 137=1 143=1 ");
  // A panorama cut is no count of cuts.
  const CUTCMD panorama = {1, CUTCMD_PANORAMA, 0, 0};
  EXPECT_THAT(Spell(MechanismSequence(job.mode, job.media, &panorama)), HasSubstr(" 132=0 "));

  MEDIAOPT& options = job.options;
  // Gives every option but one. The check below uses setting 2, under which the base rules sent
  // two rows before; an option that is given brings its row along regardless.
  options.field = ~MEDIAOPT_EJECT_ROLLER;
  options.feed_sequence = 7, options.platen_gap_mode = 6, options.vacuum_intensity = 200;
  options.top_margin = 300, options.feeding_offset = 20, options.feed_roller_type = 2;
  options.roll_tension_mode = 4, options.page_margin = 2;
  // The two families limit differently: the top margin 300 becomes 100 in row 8 by the table's
  // upper limit, and 255 under the revised rules. The feed sequence 7 reaches row 0 in the base
  // list alone.
  check(2, "0=7 1=2 4=4 5=19 8=100 130=70 132=2 133=2 137=4 143=2 ",
        "0=1 1=2 2=3 5=16 8=255 130=141 132=2 137=1 143=2 ");

  // Narrows the options to the top margin. With all settings at 0, the base list then consists of
  // row 8, and the revised list goes without it.
  options.field = MEDIAOPT_TOP_MARGIN, options.top_margin = 20;
  job.mode.bPageGap = true, job.mode.nPageGap = 30;
  check(0, "8=17 ", "0=1 2=3 ");
}

TEST(Mechanism, DryTimes) {
  GeneratorJob job({.pre = 0x8000});
  job.mode.dry_times = {{{0, 1}, {1, 2}, {64, 3}, {65, 4}, {66, 5}, {7, 6}}};
  job.options.field = MEDIAOPT_PATH_DELAY;
  // Adds 200 to one entry. With pre 0x8000 that is entry 64, 3 becoming 203; once the bits are
  // cleared it is entry 0, 1 becoming 201.
  job.options.path_delay_time = 2;
  job.media.Init(&job.options);
  job.mode.printer_settings.fill(2);
  const auto times = [&](DryTimeRule rule) { return Spell(DryTimes(job.mode, job.media, rule)); };
  // The first two rules differ in one entry: this one sends 65, the next sends 66 instead. The
  // third rule sends all six.
  EXPECT_EQ(times(DryTimeRule::kWhenGiven), "0=1 64=203 65=4 7=6 ");
  EXPECT_EQ(times(DryTimeRule::kByPrinterSetting), "0=1 64=203 66=5 7=6 ");
  job.mode.ModeData.wPreSysEx = {};
  EXPECT_EQ(times(DryTimeRule::kAlways), "0=201 1=2 64=3 65=4 66=5 7=6 ");
}

TEST(Mechanism, PaperThickness) {
  const struct {
    int16_t m1, m2;
    uint16_t given, form;
    // The comma is part of each text so that a longer parameter can't pass: PH 001E has no second
    // byte, while PH 003402 does.
    std::string base, revised;
  } cases[] = {
      {0x34, 2, 0, 1, "PH 003402,", "PH 0038,"},
      {30, -1, 0, 2, "PH 001E,", "PH 002C01,"},
      {30, -1, 260, 2, "PH 000F,", "PH 00FA00,"},
      {-1, -1, 47, 1, "PH 002F00,", "PH 0004,"},
  };
  for (const auto& [m1, m2, given, form, base, revised] : cases) {
    GeneratorJob job({.field = 1 << 23});
    job.mode.ph_m1 = m1, job.mode.ph_m2 = m2;
    // A thickness of 0 stands for an option that is not given.
    job.options.field = given ? MEDIAOPT_THICK_001 : 0;
    job.options.paper_thickness = given;
    // Selects the form the revised class sends. Under form 2 the table's 30 becomes 300, two bytes
    // with the low one first, 2C01.
    job.Set(28000, form);
    EXPECT_THAT(job.StartDoc<CMWCmd_QRSL2>(), HasSubstr(base));
    EXPECT_THAT(job.StartDoc<CMWCmd_QRSL2_1>(), HasSubstr(revised));
  }
}

// Returns the commands of the last remote block. Unlike Prologue it keeps the separator in front
// of END REMOTE, so each expected command ends in a comma and a blank, and an empty block is an
// empty string.
template <class Generator>
std::string Epilogue(Bits bits, bool aborted, uint16_t duplex_end = 1) {
  GeneratorJob job(bits);
  job.Set(28031, duplex_end);
  const auto generator = job.Make<Generator>();
  generator->SendStartDocCmd(0);
  // Set after the start, so that the document opens normally and the abort affects its end alone.
  generator->m_aborted = aborted;
  generator->SendEndDocCmd();
  const std::string all = job.Sent();
  const size_t start = all.rfind("REMOTE1") + 9;
  return all.substr(start, all.rfind("END REMOTE") - start);
}

TEST(Epilogue, EachGeneratorEndsADuplexRunByItsOwnRule) {
  const struct {
    // Without kNoJobFrame, 0x800000, JE 00 closes the job in the base classes. Bit 0x1000 without
    // the frame bit drops LD everywhere. The revised column shows neither JE nor DP in any row.
    uint32_t ex;
    bool aborted;
    std::string language3, language2, revised, raster;
  } cases[] = {
      {0, false, "LD, JE 00, ", "LD, JE 00, ", "LD, ", "LD, JE 00, "},
      {0x20800000, false, "", "", "LD, ", ""},
      {0x1000, false, "JE 00, ", "JE 00, ", "", "JE 00, "},
      {0x801000, true, "DP 0000, LD, ", "DP 0000, LD, ", "LD, ", ""},
      {0x809000, false, "DP 0000, LD, ", "DP 0000, LD, ", "LD, ", "DP 0000, LD, "},
      {0xC00000, false, "", "DP 0000, LD, ", "LD, ", "DP 0000, LD, "},
  };
  for (const auto& [ex, aborted, language3, language2, revised, raster] : cases) {
    // The six checks below share their lines between all rows, so the trace names the ex value of
    // the one that failed.
    SCOPED_TRACE(ex);
    const Bits bits = {.post = 0x420, .ex = ex};
    EXPECT_EQ(Epilogue<CMWCmd_QRSL3>(bits, aborted), language3);
    // The page language follows the rule of the third language, so it has no column of its own;
    // QRSL2_2 shares the revised column with QRSL3_1 in the same way.
    EXPECT_EQ(Epilogue<CMWCmd_QPAGE>(bits, aborted), language3);
    EXPECT_EQ(Epilogue<CMWCmd_QRSL2>(bits, aborted), language2);
    EXPECT_EQ(Epilogue<CMWCmd_QRSL3_1>(bits, aborted), revised);
    EXPECT_EQ(Epilogue<CMWCmd_QRSL2_2>(bits, aborted), revised);
    EXPECT_EQ(Epilogue<CMWCmd_QRSLR>(bits, aborted), raster);
  }

  // The ink rests after the job: 0 after a banner, 2 after pages.
  for (const auto& [ex, expected] : {std::pair(KVCG_EX_BR, "IR 0000"), std::pair(0u, "IR 0002")}) {
    EXPECT_THAT(Epilogue<CMWCmd_QRSL3>({.post = 0x8, .ex = ex}, false), HasSubstr(expected)) << ex;
  }

  // Duplex end 2 ends only a run whose sides were turned by hand.
  for (const auto& [ex, expected] :
       {std::pair(0x9000u, "DP 0000, LD, JE 00, "), std::pair(0x408000u, "LD, JE 00, ")}) {
    // The bit 0x1000 is what separates the two values: it is in 0x9000, which gets DP 0000, and
    // not in 0x408000.
    const Bits bits = {.post = 0x420, .ex = ex};
    EXPECT_EQ(Epilogue<CMWCmd_QRSL3>(bits, false, 2), expected) << ex;
    EXPECT_EQ(Epilogue<CMWCmd_QPAGE>(bits, false, 2), expected) << ex;
    EXPECT_EQ(Epilogue<CMWCmd_QRSL2>(bits, false, 2), expected) << ex;
  }
}

TEST(Epilogue, SumsUpPagesDotsAndLength) {
  GeneratorJob job({.post = 0x2008, .field = 1 << 27, .ex = 0x800});
  job.TakeAllJobRecords();
  job.mode.shLineStep = 2;
  job.mode.nDotCountInkNum = 3;
  // Says which count fills each of the three ink places: 2 takes the second one, while 0 and 3
  // find none and leave zeros.
  job.mode.byDotCountInk = {2, 0, 3};
  const auto generator = job.Make<CMWCmd_QRSL3>();
  generator->m_page_number = 3;
  // Ends a blank page that the paper-saving bit 0x800 keeps from being fed. The record with tag 10
  // then gives 2 pages, although the page number is 3.
  generator->SendEndPageCmd();
  EXPECT_EQ(job.Sent(), "<3>, <4>");

  // The second entry arrives as 4, 8 and 12, four times its counts, with a line step of 2. The 9s
  // of the first belong to no ink place and appear nowhere.
  generator->SetDotCount(std::vector<SMLDATA>{{9, 9, 9}, {1, 2, 3}});
  generator->m_printed_length_mm = 0x102;
  generator->SendEndDocCmd();
  // Record 21 is 0x24 = 36 bytes long: three inks of three 32-bit counts, where the 48 zeros are
  // the 24 bytes of the last two. Record 29 holds the length 0x102 with its low byte first.
  EXPECT_EQ(job.Sent(),
            "<1>, ESC @, REMOTE1, IR 0002, JX 0000"
            "10020200"
            "2124"
            "04000000080000000C000000" +
                std::string(48, '0') + "29020201, LD, JX 0000010102, END REMOTE, NUL, <2>");
}

}  // namespace
}  // namespace kvcg::test

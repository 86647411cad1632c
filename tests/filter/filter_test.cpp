// The filter program, and through it the shared library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/byte_writer.h"
#include "tests/support/sample_job.h"
#include "tools/filter/failure.h"
#include "tools/printer/dot_page.h"

namespace kvcg {
namespace {

using test::Hex;
using testing::HasSubstr;
using tools::Image;

class FilterTest : public testing::Test {
 protected:
  FilterTest() { folder.Write("sample.res", SampleResources(test::kLosslessSample).Finish()); }

  // The filter, in the scratch folder. Returns the exit status.
  int Run(const std::string& arguments) { return Shell("'" KVCG_FILTER "' " + arguments); }

  // A command in the scratch folder, with its output in "out" and "err".
  int Shell(const std::string& command) {
    const std::string line = "cd '" + folder.path().native() + "' && " + command + " >out 2>err";
    return WEXITSTATUS(std::system(line.c_str()));
  }

  std::string Error() const { return test::ReadText(folder / "err"); }

  // How a mount table of its own is made here: as root, a mount namespace alone; as any other
  // user, one inside a user namespace, whose root the user is, with every right over the user's
  // own files and none over anyone else's. Nothing where neither can be made.
  static std::optional<std::string> Unshare() {
    for (const std::string command : {"unshare -m", "unshare -rm"}) {
      if (std::system((command + " true 2>/dev/null").c_str()) == 0) return command;
    }
    return std::nullopt;
  }

  // A script in the scratch folder with a mount table of its own, in which "private" stands for
  // /tmp and "small" is a folder of 64 KiB. Nothing where no mount table of its own can be made.
  // Programs built under /tmp stay where they were: the real /tmp is kept in the private one, and
  // each of its folders that the programs or the scratch folder lie in is linked to from there.
  std::optional<int> Privately(const std::string& script) {
    const std::optional<std::string> unshare = Unshare();
    if (!unshare) return std::nullopt;
    std::filesystem::create_directories(folder / "private/.host");
    std::filesystem::create_directories(folder / "small");
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(folder / "private", std::filesystem::perms(01777));
    std::set<std::string> kept;
    for (const std::string& path : {std::string(KVCG_FILTER), folder.path().native()}) {
      if (path.starts_with("/tmp/")) kept.insert(path.substr(5, path.find('/', 5) - 5));
    }
    std::string links;
    for (const std::string& name : kept) links += "ln -sfn '/tmp/.host/" + name + "' /tmp\n";
    folder.Write("private.sh", AsBytes("set -e\nmount --make-rprivate /\n"
                                       "mount -t tmpfs -o size=64k,mode=1777 small small\n"
                                       "mount --bind /tmp private/.host\n"
                                       "mount --rbind private /tmp\n" +
                                       links + script));
    return Shell(*unshare + " sh private.sh");
  }

  std::vector<Image> Printed(const char* file) const {
    std::vector<Image> pictures;
    for (tools::Page page : ReadPages(tools::Stream(test::ReadBytes(folder / file)))) {
      page.height = 0;
      pictures.push_back(Render(page));
    }
    return pictures;
  }

  void WritePnm(const char* name, const Image& image) const {
    ByteWriter file;
    file.Text((image.channels == 1 ? "P5\n" : "P6\n") + std::to_string(image.width) + " " +
              std::to_string(image.height) + " 255\n");
    folder.Write(name, file.Append(image.pixels).bytes());
  }

  // The pages that kvcg-printer draws of `stream`, or nothing when it fails.
  std::vector<Image> Drawn(const std::string& stream) {
    std::filesystem::remove(folder / "drawn.png");
    std::filesystem::remove(folder / "drawn-2.png");
    if (Shell("'" KVCG_PRINTER "' --png drawn.png " + stream) != 0) return {};
    std::vector<Image> pages;
    for (const std::string& file : {std::string("drawn.png"), std::string("drawn-2.png")}) {
      png_image png{};
      png.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_file(&png, (folder / file).c_str())) break;
      const std::vector<uint8_t> bytes = test::ReadBytes(folder / file);
      const Bytes end = Bytes(bytes).last(std::min<size_t>(bytes.size(), 12));
      EXPECT_EQ(test::ToVector(end), Hex("00000000 'IEND' AE426082")) << file;  // a whole file
      png.format = PNG_FORMAT_RGB;
      Image& page = pages.emplace_back(Image::Filled(png.width, png.height, 3, 0));
      EXPECT_TRUE(png_image_finish_read(&png, nullptr, page.pixels.data(), 0, nullptr)) << file;
    }
    return pages;
  }

  test::ScratchDirectory folder;
};

TEST_F(FilterTest, PrintsAPageForEachImageOnBothRoads) {
  const Image first = test::NoiseImage(40, 70, 3);
  const Image second = test::NoiseImage(9, 3, 3);
  WritePnm("1.ppm", first);
  WritePnm("2.ppm", second);
  for (const std::string road : {"-o pagesize=letter --output page.prn", "--language raster"}) {
    ASSERT_EQ(Run("-r sample.res 1.ppm 2.ppm " + road), 0) << test::ReadText(folder / "err");
    const std::vector<Image> pages = Printed(road.ends_with(".prn") ? "page.prn" : "out");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(test::MaxError(pages[0], first), 0);
    EXPECT_EQ(test::MaxError(pages[1], second), 0);
  }
}

// The paper fits the image, but is never smaller than the smallest custom page, 107 x 153 mm,
// which prints 1194 x 1737 pixels.
TEST_F(FilterTest, TheCoreRoadTakesAPageSizeOrFitsThePaperToTheImage) {
  WritePnm("wide.ppm", Image::Filled(2500, 1, 3, 0));
  WritePnm("narrow.ppm", Image::Filled(100, 2000, 3, 0));
  const std::tuple<const char*, int, int> cases[] = {{"<wide.ppm", 2500, 1737},
                                                     {"<narrow.ppm", 1194, 2000},
                                                     {"<wide.ppm -o PageSize=A4", 2410, 3438}};
  for (const auto& [option, width, height] : cases) {
    ASSERT_EQ(Run(std::string("-r sample.res --language 2 - ") + option), 0);
    const tools::DotPage page = ReadDotPages(tools::Stream(test::ReadBytes(folder / "out"))).at(0);
    EXPECT_THAT(page.print_area, testing::FieldsAre(2 * width, 2 * height));
    EXPECT_LE(page.width, 2 * width + 7);  // a line ends with whole bytes
  }
}

TEST_F(FilterTest, ReadsEachKindOfImage) {
  folder.Write("bits.pbm", Hex("'P4 # two rows' 0A '3 2' 0A  A0 40"));
  folder.Write("deep.pgm", Hex("'P5 3 2 1000' 0A  0000 03E8 0000  03E8 0000 FFFF"));
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = 3;
  png.height = 2;
  png.format = PNG_FORMAT_GA;
  const std::vector<uint8_t> clear_and_black = Hex("00FF 0000 00FF  FFFF 00FF 8000");
  ASSERT_TRUE(png_image_write_to_file(&png, (folder / "alpha.png").c_str(), 0,
                                      clear_and_black.data(), 0, nullptr));

  ASSERT_EQ(Run("-r sample.res -o ColorModel=Gray bits.pbm deep.pgm alpha.png"), 0);
  const std::vector<Image> pages = Printed("out");
  ASSERT_EQ(pages.size(), 3u);
  for (const Image& page : pages) {
    EXPECT_EQ(test::MaxError(page, {3, 2, 1, Hex("00 FF 00  FF 00 FF")}), 0);
  }
}

TEST_F(FilterTest, ListsOptionsAndChoices) {
  ASSERT_EQ(Run("--list"), 0);
  // 247 sizes, and the 46 of them that are rolls also without "_Roll".
  EXPECT_THAT(test::ReadText(folder / "out"),
              HasSubstr("\nPageSize    A4 A4_Roll A4_Banner A4_Sheet ... (293 in all)\n"));
  ASSERT_EQ(Run("--list Mode"), 0);
  EXPECT_EQ(test::ReadText(folder / "out"), "Standard\nAdobe\nNoCMM\n");
  ASSERT_EQ(Run("--list Mode colormodel"), 0);
  EXPECT_EQ(test::ReadText(folder / "out"),
            "Mode:\nStandard\nAdobe\nNoCMM\n\ncolormodel:\nRGB\nGray\n");

  ASSERT_EQ(Shell("'" KVCG_FILTER "' --list PageSize | sort | uniq -d"), 0);
  EXPECT_EQ(test::ReadText(folder / "out"), "");
  ASSERT_EQ(Run("--list PageSize"), 0);
  EXPECT_THAT(test::ReadText(folder / "out"), testing::StartsWith("A4\nA4_Roll\nA4_Banner\n"));
  WritePnm("dot.ppm", Image::Filled(1, 1, 3, 0));
  EXPECT_EQ(Run("-r sample.res -o PageSize=A3 --output a3.prn dot.ppm"), 0) << Error();
}

TEST_F(FilterTest, AFailureIsOneLineAndLeavesTheOutputFileAlone) {
  // What follows is of the debug log, which may be another user's.
  constexpr char kCutIndex[] =
      "cannot start a job with cut.res as the resource file: a link table is missing or damaged "
      "(core code 1004; ";
  WritePnm("good.ppm", test::NoiseImage(9, 3, 3));
  folder.Write("short.ppm", AsBytes("P6 9 3 255\nabc"));
  folder.Write("short.png", Hex("89 'PNG' 0D 0A 1A 0A"));
  folder.Write("cut.ppm", AsBytes("P6 9 3"));
  folder.Write("junk.ppm", AsBytes("P6 9 x 255\n"));
  folder.Write("zero.ppm", AsBytes("P6 9 3 0\n"));
  folder.Write("deep.ppm", AsBytes("P6 9 3 70000\n"));
  {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png.height = 64;
    png.format = PNG_FORMAT_GRAY;
    const Image noise = test::NoiseImage(64, 64, 1);
    ASSERT_TRUE(png_image_write_to_file(&png, (folder / "whole.png").c_str(), 0,
                                        noise.pixels.data(), 0, nullptr));
    const std::vector<uint8_t> whole = test::ReadBytes(folder / "whole.png");
    folder.Write("cut.png", Bytes(whole).first(whole.size() / 2));
    std::vector<uint8_t> bad = whole;
    bad[20] ^= 0xFF;  // the header's checksum no longer holds
    folder.Write("bad.png", bad);
  }
  folder.Write("cut.res", Bytes(test::ReadBytes(folder / "sample.res")).first(5000));
  folder.Write("page.prn", AsBytes("earlier"));
  std::filesystem::create_symlink("page.prn", folder / "link.prn");
  // Through a link, so that a fault that replaced the device would replace the link instead.
  std::filesystem::create_symlink("/dev/full", folder / "full");
  const std::pair<const char*, const char*> cases[] = {
      {"missing.png", "missing.png: No such file"},
      {"sample.res", "neither a PNG nor"},
      {"good.ppm short.ppm", "short.ppm: the file ends early"},
      {"short.png", "short.png: the file ends early"},
      {"cut.png", "cut.png: the file ends early"},
      {"cut.ppm", "cut.ppm: the file ends early"},
      {"junk.ppm", "junk.ppm: bad PNM header (a size or sample value is missing or too long)"},
      {"zero.ppm", "zero.ppm: bad PNM header (the largest sample value is 0, not 1 to 65535)"},
      {"deep.ppm", "deep.ppm: bad PNM header (the largest sample value is 70000, not 1 to 65535)"},
      {"bad.png", "bad.png: bad PNG file ("},
      {"good.ppm -r none.res", "none.res: No such file"},
      {"good.ppm -r .", ".: not a regular file"},
      {"good.ppm short.ppm --output link.prn", "short.ppm: the file ends early"},
      {"good.ppm -r good.ppm", "cannot start a job with good.ppm"},
      // The front end gives the same code for every failure; the core tells more.
      {"good.ppm -r cut.res", kCutIndex},
      {"good.ppm -r cut.res --language 2", kCutIndex},
      {"good.ppm -o Staple=On", "unknown option Staple"},
      {"good.ppm -o Mode=Vivid", "Mode has no choice Vivid"},
      {"good.ppm -o PageSize=custom.1x1mm", "custom page size"},
      {"good.ppm --language 2 -o AutoCut=Off", "AutoCut applies to language 3 only"},
      {"good.ppm --output full", "full: No space left"},
  };
  for (const auto& [arguments, message] : cases) {
    EXPECT_NE(Run(std::string("-r sample.res --output page.prn ") + arguments), 0) << arguments;
    const std::string error = test::ReadText(folder / "err");
    EXPECT_THAT(error, HasSubstr(message));
    EXPECT_EQ(std::ranges::count(error, '\n'), 1) << error;
  }
  EXPECT_EQ(test::ReadText(folder / "page.prn"), "earlier");
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_THAT(entry.path().filename().native(), testing::Not(HasSubstr("partial")));
  }
}

// Where the job's lines did not reach the debug log, as when it is another user's, the message
// says so, and why, in place of naming it. A log that may be written but not read is written.
TEST_F(FilterTest, NamesTheDebugLogOnlyWhereItHoldsTheJobsLines) {
  const std::optional<std::string> unshare = Unshare();
  // Root has a mount namespace, and any other user a user namespace, wherever the tests are meant
  // to run: a machine that allows neither cannot show these faults, and is told so by a failure.
  ASSERT_TRUE(unshare) << "neither a mount namespace nor a user namespace can be made here";
  folder.Write("cut.res", Bytes(test::ReadBytes(folder / "sample.res")).first(5000));
  WritePnm("good.ppm", test::NoiseImage(9, 3, 3));
  // A copy of the filter and its library, which the other user may run wherever the build lies.
  const std::filesystem::path built = std::filesystem::path(KVCG_FILTER).parent_path();
  std::filesystem::create_directories(folder / "bin");
  std::filesystem::copy_file(KVCG_FILTER, folder / "bin/kvcg-filter");
  std::filesystem::copy_file(std::filesystem::canonical(built / "libkvcg.so.1"),
                             folder / "bin/libkvcg.so.1");
  std::filesystem::permissions(folder / "bin", std::filesystem::perms(0755));
  // As root, the log is another user's, or one that user 65534 may only write, and the filter runs
  // as that user. Otherwise only root could give the log to another user: a log of the user's own
  // that it may not write stands for another's, and the filter runs without the rights over the
  // user's files that the root of the user namespace has.
  const bool root = *unshare == "unshare -m";
  const std::string as_user = std::string("LD_LIBRARY_PATH=bin setpriv ") +
                              (root ? "--reuid=65534 --regid=65534 --clear-groups"
                                    : "--bounding-set=-all --inh-caps=-all") +
                              " bin/kvcg-filter -r cut.res good.ppm";
  const char* unwritten = "could not be written: Permission denied)";
  const char* named = "; more in the debug log /tmp/Ondel.txt)";
  using Case = std::tuple<const char*, const char*, const char*>;
  const std::vector<Case> cases =
      root ? std::vector<Case>{{"root:root", "644", unwritten},
                               {"root:root", "600", unwritten},
                               {"root:65534", "620", named},
                               {"65534:root", "200", named}}
           : std::vector<Case>{{"", "444", unwritten}, {"", "400", unwritten}, {"", "200", named}};
  for (const auto& [owner, mode, message] : cases) {
    const std::string chown = *owner ? std::string("chown ") + owner + " /tmp/Ondel.txt\n" : "";
    const std::optional<int> status = Privately("printf \"earlier job\" >/tmp/Ondel.txt\n" + chown +
                                                "chmod " + mode + " /tmp/Ondel.txt\n" + as_user);
    ASSERT_TRUE(status) << "no mount table of its own here";
    EXPECT_EQ(*status, 1) << Error();
    EXPECT_THAT(Error(), HasSubstr(message)) << owner << " " << mode;
    // So that its owner, if not root, may read it back.
    std::filesystem::permissions(folder / "private/Ondel.txt", std::filesystem::perms(0600));
    const std::string log = test::ReadText(folder / "private/Ondel.txt");
    EXPECT_EQ(log == "earlier job", message == unwritten) << mode << ": " << log;
  }
}

// A full disk, of the output or of the folder that standard input is copied to when it must be
// read twice: each tool names the file and the reason, in one line of its own.
TEST_F(FilterTest, EveryToolSaysWhichFileAFullDiskRefused) {
  WritePnm("good.ppm", test::NoiseImage(300, 400, 3));
  ASSERT_EQ(Run("-r sample.res --output page.prn good.ppm"), 0);
  const std::string printer = "'" KVCG_PRINTER "' ";
  const std::pair<std::string, const char*> cases[] = {
      {"'" KVCG_FILTER "' -r sample.res --output small/page.prn good.ppm",
       "kvcg-filter: small/page.prn: No space left on device\n"},
      {"'" KVCG_FILTER "' -r sample.res --language 2 --output small/page.prn good.ppm",
       "kvcg-filter: small/page.prn: No space left on device\n"},
      {printer + "--png small/page.png page.prn",
       "kvcg-printer: small/page.png: No space left on device\n"},
      {"'" KVCG_TESTPAGE "' small/test.png",
       "kvcg-testpage: small/test.png: No space left on device\n"},
      {"cat page.prn | TMPDIR=small " + printer + "--png page.png -",
       "kvcg-printer: standard input: cannot keep a copy for drawing in small (TMPDIR): No space "
       "left on device\n"},
  };
  for (const auto& [command, message] : cases) {
    const std::optional<int> status = Privately(command);
    ASSERT_TRUE(status) << "neither a mount namespace nor a user namespace can be made here";
    EXPECT_EQ(*status, 1) << command;
    EXPECT_EQ(Error(), message) << command;
  }
  // Standard input read once, or a file, needs no copy.
  for (const char* command : {"cat page.prn | TMPDIR=small '" KVCG_PRINTER "' - >/dev/null",
                              "TMPDIR=small '" KVCG_PRINTER "' --png page.png - <page.prn"}) {
    EXPECT_EQ(Privately(command), 0) << command << ": " << Error();
  }
}

// A job that is refused as it starts writes nothing to the pipe; one cut short by a later failure
// ends as a whole job, without the page that was cut, and says so.
TEST_F(FilterTest, APipeGetsWholeJobsOrNothing) {
  folder.Write("cut.res", Bytes(test::ReadBytes(folder / "sample.res")).first(5000));
  WritePnm("good.ppm", test::NoiseImage(9, 3, 3));
  folder.Write("short.ppm", AsBytes("P6 9 3 255\nabc"));
  for (const char* language : {"3", "raster", "2"}) {
    const std::string road = std::string(" --language ") + language;
    EXPECT_EQ(Shell("{ '" KVCG_FILTER "' -r cut.res good.ppm" + road + " | cat >piped; }"), 0);
    EXPECT_THAT(Error(), HasSubstr("cannot start a job with cut.res")) << language;
    EXPECT_EQ(test::ReadText(folder / "piped"), "") << language;

    ASSERT_EQ(Run("-r sample.res --output whole.prn good.ppm" + road), 0);
    EXPECT_EQ(
        Shell("{ '" KVCG_FILTER "' -r sample.res good.ppm short.ppm" + road + " | cat >piped; }"),
        0);
    // The raster language has no command that takes back the lines sent.
    EXPECT_EQ(Error(), std::string("kvcg-filter: short.ppm: the file ends early; ") +
                           (language == std::string("raster")
                                ? "the raster language cannot cancel a page, so the job ends with "
                                  "1 page and page 2 as far as its lines came\n"
                                : "page 2 is cancelled, and the job ends with 1 page\n"))
        << language;
    // The same trailer ends both, and the printer reads a sound stream.
    const std::vector<uint8_t> whole = test::ReadBytes(folder / "whole.prn");
    const std::vector<uint8_t> cut = test::ReadBytes(folder / "piped");
    ASSERT_GT(cut.size(), whole.size()) << language;
    EXPECT_TRUE(std::equal(whole.end() - 24, whole.end(), cut.end() - 24)) << language;
    EXPECT_EQ(Shell("'" KVCG_PRINTER "' piped"), 0) << Error();
  }
}

TEST(FilterFailure, NamesTheMeaningOfACoreCode) {
  const std::pair<int, const char*> cases[] = {
      {1004, "a link table is missing or damaged (core code 1004; "},
      {-27304, "the weave engine failed in its direct driver's resource (core code -27304; "},
      {-23001, "the weave engine failed in its pass schedule (core code -23001; "},
      {-26000, "the weave engine failed (core code -26000; "},
      {-2201, "the colour engine failed (core code -2201; "},
      {-5003, "the banding correction failed (core code -5003; "},
      {-3, "core code -3 ("},
  };
  for (const auto& [code, meaning] : cases) {
    EXPECT_EQ(tools::CoreFailure(code),
              meaning + std::string("more in the debug log /tmp/Ondel.txt)"));
  }
}

TEST_F(FilterTest, NoToolWritesOverItsInputUnderAnyName) {
  WritePnm("good.ppm", test::NoiseImage(9, 3, 3));
  WritePnm("wide.ppm", test::NoiseImage(300, 1, 3));
  std::filesystem::create_symlink("good.ppm", folder / "link.ppm");
  std::filesystem::create_hard_link(folder / "good.ppm", folder / "hard.ppm");
  ASSERT_EQ(Run("-r sample.res --output one.prn good.ppm"), 0);
  ASSERT_EQ(Run("-r sample.res --output two.prn --language 2 good.ppm wide.ppm"), 0);
  std::filesystem::copy(folder / "two.prn", folder / "two-2.png");
  std::filesystem::create_symlink("one.prn", folder / "one.png");

  const std::string filter = "'" KVCG_FILTER "' -r sample.res ";
  const std::string printer = "'" KVCG_PRINTER "' ";
  const std::tuple<std::string, const char*, const char*> cases[] = {
      {filter + "--output good.ppm good.ppm", "good.ppm: refusing to overwrite the input good.ppm",
       "good.ppm"},
      {filter + "--output ./good.ppm good.ppm", "./good.ppm: refusing", "good.ppm"},
      {filter + "--output link.ppm wide.ppm good.ppm",
       "link.ppm: refusing to overwrite the input "
       "good.ppm",
       "good.ppm"},
      {filter + "--output hard.ppm good.ppm", "hard.ppm: refusing", "good.ppm"},
      {filter + "--output sample.res good.ppm", "the input sample.res", "sample.res"},
      {"{ " + filter + "good.ppm >>good.ppm; }", "standard output: refusing", "good.ppm"},
      {filter + "--output good.ppm - <good.ppm", "the input standard input", "good.ppm"},
      {printer + "--png one.prn one.prn", "one.prn: refusing", "one.prn"},
      {printer + "--png one.png one.prn", "one.png: refusing", "one.prn"},
      // The second page's file is the stream.
      {printer + "--png two.png two-2.png", "two-2.png: refusing", "two-2.png"},
  };
  for (const auto& [command, message, input] : cases) {
    const std::vector<uint8_t> before = test::ReadBytes(folder / input);
    EXPECT_EQ(Shell(command), 1) << command;
    EXPECT_THAT(Error(), HasSubstr(message)) << command;
    EXPECT_EQ(test::ReadBytes(folder / input), before) << command;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ppm"));
}

TEST_F(FilterTest, AnOutputReplacesTheFileBehindALinkWholeAndKeepsItsMode) {
  WritePnm("good.ppm", test::NoiseImage(9, 3, 3));
  folder.Write("page.prn", AsBytes("earlier"));
  std::filesystem::permissions(folder / "page.prn", std::filesystem::perms(0640));
  std::filesystem::create_symlink("page.prn", folder / "link.prn");
  ASSERT_EQ(Run("-r sample.res --output link.prn good.ppm"), 0) << Error();
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.prn"));
  EXPECT_EQ(Printed("page.prn").size(), 1u);
  EXPECT_EQ(std::filesystem::status(folder / "page.prn").permissions(),
            std::filesystem::perms(0640));
}

TEST_F(FilterTest, AStoppedRunLeavesNoPartialFile) {
  folder.Write("page.prn", AsBytes("earlier"));
  // The image never ends, until the filter is stopped while it writes the stream.
  folder.Write("stop.sh", AsBytes("mkfifo image\n"
                                  "'" KVCG_FILTER "' -r sample.res --output page.prn image &\n"
                                  "exec 3>image\n"
                                  "printf 'P6 9 3 255\\n' >&3\n"
                                  "for i in $(seq 1000); do\n"
                                  "  ls page.prn.partial-* >/dev/null 2>&1 && break\n"
                                  "  sleep 0.01\n"
                                  "done\n"
                                  "kill -TERM $!\n"
                                  "wait $!\n"));
  EXPECT_EQ(Shell("bash stop.sh"), 128 + SIGTERM) << Error();
  EXPECT_EQ(test::ReadText(folder / "page.prn"), "earlier");
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_THAT(entry.path().filename().native(), testing::Not(HasSubstr("partial")));
  }
}

TEST_F(FilterTest, DashIsStandardOutputForEveryOutput) {
  WritePnm("good.ppm", test::NoiseImage(9, 3, 3));
  WritePnm("wide.ppm", test::NoiseImage(300, 1, 3));
  ASSERT_EQ(Run("-r sample.res --output page.prn good.ppm"), 0);
  ASSERT_EQ(Run("-r sample.res --output - good.ppm"), 0);
  EXPECT_EQ(test::ReadBytes(folder / "out"), test::ReadBytes(folder / "page.prn"));

  // Status goes to standard error, which carries no picture.
  ASSERT_EQ(Shell("'" KVCG_PRINTER "' --png page.png page.prn"), 0);
  EXPECT_EQ(test::ReadText(folder / "out"), "");
  EXPECT_EQ(Error(), "page 1: 2410 x 3438 pixels in page.png\n");
  ASSERT_EQ(Shell("'" KVCG_PRINTER "' --png page.jpg page.prn"), 0);
  EXPECT_EQ(Error(),
            "kvcg-printer: page.jpg: the pages are PNG files, whatever their names say\n"
            "page 1: 2410 x 3438 pixels in page.jpg\n");
  EXPECT_EQ(test::ReadBytes(folder / "page.jpg"), test::ReadBytes(folder / "page.png"));
  ASSERT_EQ(Shell("'" KVCG_PRINTER "' --png page page.prn"), 0);
  EXPECT_EQ(Error(),
            "kvcg-printer: page: the pages are PNG files, whatever their names say\n"
            "page 1: 2410 x 3438 pixels in page\n");
  ASSERT_EQ(Shell("'" KVCG_PRINTER "' --png - page.prn"), 0) << Error();
  EXPECT_EQ(test::ReadBytes(folder / "out"), test::ReadBytes(folder / "page.png"));
  EXPECT_EQ(Error(), "page 1: 2410 x 3438 pixels to standard output\n");

  ASSERT_EQ(Run("-r sample.res --output two.prn --language 2 good.ppm wide.ppm"), 0);
  EXPECT_EQ(Shell("'" KVCG_PRINTER "' --png - two.prn"), 1);
  EXPECT_EQ(Error(),
            "kvcg-printer: standard output takes one page, and the stream has 2 (--png FILE "
            "writes them all)\n");
  EXPECT_EQ(test::ReadText(folder / "out"), "");
  // Nor does a device or a pipe, where the second page's name would make a file beside it.
  ASSERT_EQ(Shell("'" KVCG_PRINTER "' --png /dev/null page.prn"), 0);
  EXPECT_EQ(Error(), "page 1: 2410 x 3438 pixels in /dev/null\n");
  EXPECT_EQ(Shell("'" KVCG_PRINTER "' --png /dev/null two.prn"), 1);
  EXPECT_EQ(Error(),
            "kvcg-printer: /dev/null takes one page, and the stream has 2 (--png FILE writes them "
            "all)\n");
  ASSERT_EQ(Shell("mkfifo pipe && { cat pipe >/dev/null & '" KVCG_PRINTER
                  "' --png pipe two.prn; status=$?; echo >pipe; wait; exit $status; }"),
            1);
  EXPECT_EQ(Error(),
            "kvcg-printer: pipe takes one page, and the stream has 2 (--png FILE writes them "
            "all)\n");

  // A terminal takes no stream and no picture.
  for (const char* command :
       {KVCG_FILTER "' -r sample.res good.ppm", KVCG_PRINTER "' --png - page.prn"}) {
    EXPECT_EQ(Shell(std::string("script -qec \"'") + command + "\" /dev/null"), 1) << command;
    EXPECT_THAT(test::ReadText(folder / "out"), HasSubstr(": refusing to write to a terminal"));
  }

  ASSERT_EQ(Shell("'" KVCG_RESOURCE "' file.res && '" KVCG_RESOURCE "' -"), 0);
  EXPECT_EQ(test::ReadBytes(folder / "out"), test::ReadBytes(folder / "file.res"));
  ASSERT_EQ(Shell("'" KVCG_TESTPAGE "' test.png && '" KVCG_TESTPAGE "' -"), 0);
  EXPECT_EQ(test::ReadBytes(folder / "out"), test::ReadBytes(folder / "test.png"));
}

// The notice names the advised choice last; printing with it must cut nothing, and with a page one
// millimetre narrower or shorter it must.
TEST_F(FilterTest, SaysWhatAPageCutsOffAndWhatWouldHoldItWhole) {
  WritePnm("big.pgm", Image::Filled(2500, 4000, 1, 0));
  ASSERT_EQ(Run("-r sample.res --output page.prn big.pgm"), 0);
  const std::string notice =
      "kvcg-filter: page 1 prints 2410 x 3438 pixels, so 90 columns at the right and 562 rows at "
      "the foot of big.pgm (2500 x 4000) are left out\nkvcg-filter: -o PageSize=custom.";
  ASSERT_THAT(Error(), testing::StartsWith(notice));
  int width = 0, height = 0;
  ASSERT_EQ(std::sscanf(Error().c_str() + notice.size(), "%dx%dmm would hold it whole\n", &width,
                        &height),
            2)
      << Error();
  const auto print_on = [&](int width, int height) {
    return Run("-r sample.res --output page.prn big.pgm -o PageSize=custom." +
               std::to_string(width) + "x" + std::to_string(height) + "mm");
  };
  ASSERT_EQ(print_on(width, height), 0);
  EXPECT_EQ(Error(), "");
  ASSERT_EQ(print_on(width - 1, height), 0);
  EXPECT_THAT(Error(), HasSubstr(" columns at the right of big.pgm"));
  ASSERT_EQ(print_on(width, height - 1), 0);
  EXPECT_THAT(Error(), HasSubstr(" rows at the foot of big.pgm"));

  // A custom page prints its size at 300 dpi less 35 pixels on each side: 210 mm make 2410 pixels
  // and 3054 mm make 36001, one more of either needs a millimetre more.
  const std::tuple<int, int, const char*> smallest[] = {{2410, 36001, "custom.210x3054mm"},
                                                        {2411, 36002, "custom.211x3055mm"}};
  for (const auto& [across, down, page] : smallest) {
    WritePnm("across.pgm", Image::Filled(across, 1, 1, 0));
    WritePnm("down.pgm", Image::Filled(1, down, 1, 0));
    ASSERT_EQ(Run("-r sample.res --output page.prn -o PageSize=A3 across.pgm down.pgm"), 0);
    EXPECT_THAT(Error(), testing::EndsWith(std::string("kvcg-filter: -o PageSize=") + page +
                                           " would hold every image whole\n"));
  }

  // The core's paper fits the image, up to the widest roll.
  ASSERT_EQ(Run("-r sample.res --language 2 -o PageSize=A4 - <big.pgm"), 0);
  EXPECT_THAT(Error(), testing::EndsWith(
                           "562 rows at the foot of standard input (2500 x 4000) are left out\n"
                           "kvcg-filter: paper that fits the image, without -o PageSize, would "
                           "hold it whole\n"));
  ASSERT_EQ(Run("-r sample.res --language 2 big.pgm"), 0);
  EXPECT_EQ(Error(), "");

  WritePnm("wide.pgm", Image::Filled(12'888, 1, 1, 0));
  WritePnm("long.pgm", Image::Filled(1, 255'100, 1, 0));
  // Every language knows the same largest page.
  const std::string largest = "the largest page, custom.1097x21600mm, prints 12887 x 255048 pixels";
  const std::pair<std::string, std::string> beyond[] = {
      {"--language 2 wide.pgm",
       "1 column at the right of wide.pgm (12888 x 1) is left out\nkvcg-filter: no page holds "
       "it whole: " +
           largest + "\n"},
      {"long.pgm big.pgm", "kvcg-filter: no page holds every image whole: " + largest + "\n"},
      {"--language 2 long.pgm",
       "kvcg-filter: page 1 prints 1194 x 255048 pixels, so 52 rows at the foot of long.pgm (1 x "
       "255100) are left out\nkvcg-filter: no page holds it whole: " +
           largest + "\n"},
      {"--language raster long.pgm", "no page holds it whole: " + largest + "\n"},
      {"--language page long.pgm", "no page holds it whole: " + largest + "\n"},
  };
  for (const auto& [arguments, message] : beyond) {
    ASSERT_EQ(Run("-r sample.res --output page.prn " + arguments), 0) << Error();
    EXPECT_THAT(Error(), HasSubstr(message));
  }
}

TEST_F(FilterTest, EveryToolSaysWhatIsWrongWithItsCommandLine) {
  const std::tuple<std::string, int, const char*> cases[] = {
      {"'" KVCG_PRINTER "'", 2, "kvcg-printer: no STREAM named (try --help)\n"},
      {"'" KVCG_PRINTER "' --png", 2, "kvcg-printer: --png needs a FILE (try --help)\n"},
      {"'" KVCG_PRINTER "' a b", 2, "kvcg-printer: one STREAM at a time, not a and b\n"},
      {"'" KVCG_PRINTER "' --pgn x a", 2, "kvcg-printer: unknown flag --pgn (try --help)\n"},
      {"'" KVCG_PRINTER "' missing", 1, "kvcg-printer: missing: No such file or directory\n"},
      {"'" KVCG_TESTPAGE "' a b", 2, "kvcg-testpage: expected one FILE (try --help)\n"},
      {"'" KVCG_RESOURCE "'", 2, "kvcg-resource: no file named (try --help)\n"},
  };
  for (const auto& [command, status, message] : cases) {
    EXPECT_EQ(Shell(command), status) << command;
    EXPECT_EQ(Error(), message);
  }
  for (const char* program : {KVCG_FILTER, KVCG_PRINTER, KVCG_RESOURCE, KVCG_TESTPAGE}) {
    ASSERT_EQ(Shell(std::string("'") + program + "' --help"), 0) << program;
    EXPECT_THAT(
        test::ReadText(folder / "out"),
        testing::StartsWith("Usage: " + std::filesystem::path(program).filename().string()));
  }
}

// A coded line of dots is padded to whole pairs of bytes, past the right edge of the print area.
TEST_F(FilterTest, TheDrawnDotPageIsAsWideAsThePageWhateverItsInk) {
  Image edge = Image::Filled(2410, 4, 3, 0xFF);
  for (int x = 2400; x < 2410; ++x) edge.Row(1)[3 * x] = 0;  // cyan in the last ten columns
  WritePnm("white.ppm", Image::Filled(2410, 4, 3, 0xFF));
  WritePnm("edge.ppm", edge);
  for (const char* picture : {"white", "edge"}) {
    ASSERT_EQ(Run(std::string("-r sample.res --language 2 -o PageSize=A4 --output dots.prn ") +
                  picture + ".ppm"),
              0);
    const std::vector<Image> pages = Drawn("dots.prn");
    ASSERT_EQ(pages.size(), 1u) << picture << ": " << test::ReadText(folder / "err");
    EXPECT_EQ(pages[0].width, 2 * 2410) << picture;
    EXPECT_EQ(pages[0].height, 2 * 3438) << picture;
    // The ink is still there, up to the last column.
    const uint8_t* last = &pages[0].Row(2)[3 * (pages[0].width - 1)];
    EXPECT_EQ(last[0] < 0xFF, picture == std::string("edge")) << picture;
  }
}

// The printer draws a sheet a strip at a time, as the paper passes; what it draws is still the
// whole of each page.
TEST_F(FilterTest, DrawsEachPageWholeAStripAtATime) {
  const Image tall = test::NoiseImage(300, 3000, 3, 2);
  const Image small = test::NoiseImage(20, 10, 3, 3);
  WritePnm("tall.ppm", tall);
  WritePnm("small.ppm", small);
  for (const char* language : {"3", "raster"}) {
    ASSERT_EQ(
        Run(std::string("-r sample.res -o PageSize=A4 --output pages.prn tall.ppm small.ppm") +
            " --language " + language),
        0);
    const std::vector<Image> pages = Drawn("pages.prn");
    ASSERT_EQ(pages.size(), 2u) << language << ": " << test::ReadText(folder / "err");
    for (const Image& page : pages) {
      EXPECT_EQ(page.width, 2410) << language;
      EXPECT_EQ(page.height, 3438) << language;
      EXPECT_EQ(test::ToVector(page.Row(3437).last(3)), test::Hex("FFFFFF")) << language;
    }
    EXPECT_EQ(test::MaxError(pages[0], tall), 0) << language;
    EXPECT_EQ(test::MaxError(pages[1], small), 0) << language;
  }
  // Dots have no picture to compare with, but the page read whole draws the same.
  ASSERT_EQ(Run("-r sample.res --language 2 --output dots.prn tall.ppm"), 0);
  const std::vector<Image> dots = Drawn("dots.prn");
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_TRUE(dots[0] ==
              Render(ReadDotPages(tools::Stream(test::ReadBytes(folder / "dots.prn"))).at(0)));
}

// A page is drawn as large as what lies on it; one that is left blank and never ended gets no
// file.
TEST_F(FilterTest, DrawsPagesAsLargeAsWhatLiesOnThem) {
  // Grey lines on a print area of 4 x 2: the first page is skipped, the second has a line beyond
  // it.
  folder.Write("lines.prn",
               Hex("1B '(R' 0600 00 'QRSLR'  1B 'q' 09000000 'setq' 000001000000020000"
                   "1B 'j' 16000000 'setj' 00000004 00000002 0000 0000 00000004 00000002 00 00"
                   "1B 'p' 00000000 'sttp'  1B 'p' 00000000 'sttp'"
                   "1B 'd' 09000000 'dsnd' 0005 0001 00 0002 40 80  1B 'p' 01000000 'endp' 00"));
  std::vector<Image> pages = Drawn("lines.prn");
  ASSERT_EQ(pages.size(), 1u) << test::ReadText(folder / "err");
  EXPECT_EQ(pages[0].width, 7);
  EXPECT_EQ(test::ToVector(pages[0].Row(1)),
            Hex("FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF 404040 808080"));
  // Lines that go back up the page, as bands given in any order may; the last one lies over the
  // first.
  folder.Write("back.prn",
               Hex("1B '(R' 0600 00 'QRSLR'  1B 'q' 09000000 'setq' 000001000000020000"
                   "1B 'j' 16000000 'setj' 00000004 00000003 0000 0000 00000004 00000003 00 00"
                   "1B 'p' 00000000 'sttp'  1B 'd' 08000000 'dsnd' 0000 0001 00 0001 20"
                   "1B 'd' 08000000 'dsnd' 0000 0002 00 0001 30"
                   "1B 'd' 08000000 'dsnd' 0001 0000 00 0001 10"
                   "1B 'd' 08000000 'dsnd' 0000 0001 00 0001 FF  1B 'p' 01000000 'endp' 00"));
  pages = Drawn("back.prn");
  ASSERT_EQ(pages.size(), 1u) << test::ReadText(folder / "err");
  EXPECT_EQ(test::ToVector(pages[0].Row(0).first(6)), Hex("FFFFFF 101010"));
  EXPECT_EQ(test::ToVector(pages[0].Row(1).first(6)), Hex("FFFFFF FFFFFF"));
  EXPECT_EQ(test::ToVector(pages[0].Row(2).first(6)), Hex("303030 FFFFFF"));
  // Dots at 600 dpi on a print area of 10 x 4 (paper of 150 less 70 at either side), four of
  // black ink from column 8 on.
  folder.Write("dots.prn", Hex("1B '(U' 0500 00 01 01 5802  1B '(S' 0800 96000000 00000000"
                               "1B '(c' 0800 00000000 04000000  1B '($' 0400 08000000"
                               "1B 'i' 00 00 02 0100 0100 FF  0C"));
  pages = Drawn("dots.prn");
  ASSERT_EQ(pages.size(), 1u) << test::ReadText(folder / "err");
  EXPECT_EQ(pages[0].width, 12);
  EXPECT_EQ(pages[0].height, 4);
  EXPECT_EQ(test::ToVector(pages[0].Row(0).last(3)), Hex("0A0A0A"));
  // The page language feeds its pages as language 2 does, but they hold no dots.
  WritePnm("small.ppm", test::NoiseImage(9, 3, 3));
  ASSERT_EQ(Run("-r sample.res --language page --output page.prn small.ppm"), 0);
  EXPECT_TRUE(Drawn("page.prn").empty());
  EXPECT_THAT(Error(), HasSubstr("the page language carries no image to draw"));
}

}  // namespace
}  // namespace kvcg

// The filter program, and through it the shared library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/byte_writer.h"
#include "tests/support/sample_job.h"
#include "tools/printer/dot_page.h"

namespace kvcg {
namespace {

using test::Hex;
using testing::HasSubstr;
using tools::Image;

class FilterTest : public testing::Test {
 protected:
  FilterTest() { folder.Write("sample.res", SampleResources(test::kLosslessSample).Finish()); }

  // In the scratch folder. Returns the exit status.
  int Run(const std::string& arguments) {
    const std::string command =
        "cd '" + folder.path().native() + "' && '" KVCG_FILTER "' " + arguments + " >out 2>err";
    return WEXITSTATUS(std::system(command.c_str()));
  }

  std::vector<Image> Printed(const char* file) const {
    std::vector<Image> pictures;
    for (tools::Page page : ReadPages(tools::Stream(test::ReadBytes(folder / file)))) {
      page.height = 0;
      pictures.push_back(Render(page));
    }
    return pictures;
  }

  void WritePpm(const char* name, const Image& image) const {
    ByteWriter file;
    file.Text("P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + " 255\n");
    folder.Write(name, file.Append(image.pixels).bytes());
  }

  test::ScratchDirectory folder;
};

TEST_F(FilterTest, PrintsAPageForEachImageOnBothRoads) {
  const Image first = test::NoiseImage(40, 70, 3);
  const Image second = test::NoiseImage(9, 3, 3);
  WritePpm("1.ppm", first);
  WritePpm("2.ppm", second);
  for (const std::string road : {"-o pagesize=letter --output page.prn", "--language raster"}) {
    ASSERT_EQ(Run("-r sample.res 1.ppm 2.ppm " + road), 0) << test::ReadText(folder / "err");
    const std::vector<Image> pages = Printed(road.ends_with(".prn") ? "page.prn" : "out");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(test::MaxError(pages[0], first), 0);
    EXPECT_EQ(test::MaxError(pages[1], second), 0);
  }
}

TEST_F(FilterTest, TheCoreRoadTakesAPageSizeOrFitsThePaperToTheImage) {
  WritePpm("wide.ppm", Image::Filled(2500, 1, 3, 0));
  const std::tuple<const char*, int, int> cases[] = {{"", 2500, 32},
                                                     {"-o PageSize=A4", 2410, 3438}};
  for (const auto& [option, width, height] : cases) {
    ASSERT_EQ(Run(std::string("-r sample.res --language 2 - <wide.ppm ") + option), 0);
    const tools::DotPage page = ReadDotPages(tools::Stream(test::ReadBytes(folder / "out"))).at(0);
    EXPECT_THAT(page.print_area, testing::FieldsAre(2 * width, 2 * height));
    EXPECT_NEAR(page.width, 2 * width, 7);  // a line ends with whole bytes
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
  EXPECT_THAT(test::ReadText(folder / "out"), HasSubstr("A4_Board ... (247 in all)\n"));
  ASSERT_EQ(Run("--list Mode"), 0);
  EXPECT_EQ(test::ReadText(folder / "out"), "Standard\nAdobe\nNoCMM\n");
}

TEST_F(FilterTest, AFailureIsOneLineAndLeavesTheOutputFileAlone) {
  WritePpm("good.ppm", test::NoiseImage(9, 3, 3));
  folder.Write("short.ppm", AsBytes("P6 9 3 255\nabc"));
  folder.Write("short.png", Hex("89 'PNG' 0D 0A 1A 0A"));
  folder.Write("page.prn", AsBytes("earlier"));
  std::filesystem::create_symlink("page.prn", folder / "link.prn");
  const std::pair<const char*, const char*> cases[] = {
      {"missing.png", "missing.png: No such file"},
      {"sample.res", "neither a PNG nor"},
      {"good.ppm short.ppm", "short.ppm: the file ends early"},
      {"short.png", "short.png: bad PNG file"},
      {"good.ppm -r none.res", "none.res: No such file"},
      {"good.ppm -r .", ".: not a regular file"},
      {"good.ppm short.ppm --output link.prn", "short.ppm: the file ends early"},
      {"good.ppm -r good.ppm", "cannot start a job with good.ppm"},
      {"good.ppm -o Staple=On", "unknown option Staple"},
      {"good.ppm -o Mode=Vivid", "Mode has no choice Vivid"},
      {"good.ppm -o PageSize=custom.1x1mm", "custom page size"},
      {"good.ppm --language 2 -o AutoCut=Off", "AutoCut applies to language 3 only"},
      {"good.ppm --output /dev/full", "/dev/full: No space left"},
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

}  // namespace
}  // namespace kvcg

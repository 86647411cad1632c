// One picture in every layout that a caller may hand in, on every printer that takes it: each
// page must be the one that the plain layout gives, and each refusal must come where it belongs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "tests/support/sample_job.h"
#include "tests/support/source_layouts.h"
#include "tools/printer/dot_page.h"
#include "tools/resource/sample_links.h"

namespace kvcg::test {
namespace {

using tools::Image;
using tools::PrinterLanguage;
using tools::StripEncoding;

constexpr POINT kSize{61, 30};
constexpr int kBandLines = 7;

struct Printer {
  const char* name;
  PrinterLanguage language;
  StripEncoding encoding = StripEncoding::kRhv2;
  bool gray = false;
  bool ink_tables = false;  // the print mode's tables take CMYK
  bool composite_black = false;
  int halftone_type = 3;  // ordered dither; 6 is error diffusion on a thread per ink

  // Whose pages are made of a grey, from light or from inks alike.
  bool grayish() const { return gray || composite_black; }
};

// clang-format off
const Printer kPrinters[] = {
    {"Language2", PrinterLanguage::kLanguage2},
    {"Language2Inks", PrinterLanguage::kLanguage2, StripEncoding::kRhv2, false, true},
    {"Language2Gray", PrinterLanguage::kLanguage2, StripEncoding::kRhv2, true},
    {"Language2Hybrid", PrinterLanguage::kLanguage2, StripEncoding::kRhv2, false, false, false, 6},
    {"Language2GrayHybrid", PrinterLanguage::kLanguage2, StripEncoding::kRhv2, true, false, false,
     6},
    {"Language2CompositeBlack", PrinterLanguage::kLanguage2, StripEncoding::kRhv2, false, false,
     true},
    {"Language2CompositeBlackInks", PrinterLanguage::kLanguage2, StripEncoding::kRhv2, false, true,
     true},
    {"Rhv2", PrinterLanguage::kLanguage3},
    {"Rhv2Inks", PrinterLanguage::kLanguage3, StripEncoding::kRhv2, false, true},
    {"Rhv2Gray", PrinterLanguage::kLanguage3, StripEncoding::kRhv2, true},
    {"Rhv2CompositeBlack", PrinterLanguage::kLanguage3, StripEncoding::kRhv2, false, false, true},
    {"Jpeg", PrinterLanguage::kLanguage3, StripEncoding::kJpeg12},
    {"JpegGray", PrinterLanguage::kLanguage3, StripEncoding::kJpeg12, true},
    {"Raster", PrinterLanguage::kRaster},
    {"RasterGray", PrinterLanguage::kRaster, StripEncoding::kRhv2, true},
};

const int kSourceFormats[] = {
    1, 2, 3, 7, 8, 4, 0,     // RGB, BGR, XRGB, RGBX, BGRX, CMYK, grey
    135, 132,                // RGBX and CMYK of 16-bit samples
    1001, 1002, 1003, 1007, 1008, 1004, 1000, 1135, 1132,  // the same in planes
};
// clang-format on

// What becomes of a job: its page, or the call that refuses it and the code.
struct Outcome {
  const char* call = nullptr;
  int code = 0;
};

// The rules as a user may read them. Tables are for light or for inks, and only grey pages take
// both; the printer of the raster language takes light alone; language 3 sends grey, RGBX, BGRX
// and, in RHV2, CMYK as they are; its grey pages are the grey of light, from inks as well.
Outcome Expected(const Printer& printer, int src_format) {
  const int layout = LayoutOf(src_format);
  const bool inks = IsInks(src_format);
  if (printer.language == PrinterLanguage::kRaster) {
    return inks ? Outcome{"InitPage", -204} : Outcome{};
  }
  if (!printer.grayish() && inks != printer.ink_tables) return {"InitPage", -204};
  const bool jpeg = printer.encoding != StripEncoding::kRhv2;
  if (printer.language == PrinterLanguage::kLanguage3) {
    if (layout == 2 || layout == 3 || (jpeg && inks)) return {"InitPage", 1003};
  }
  return {};
}

// Patches of colour on paper, with grey ramps, black and white among them.
Image Picture() {
  Random random(7);
  Image picture = PatchworkPicture(random, kSize.x, kSize.y, 3);
  for (int y = 20; y < 26; ++y) {
    for (int x = 0; x < kSize.x; ++x) std::fill_n(&picture.Row(y)[3 * x], 3, 255 * x / 60);
  }
  return picture;
}

Image Grayed(const Image& picture) {
  Image gray = picture;
  for (size_t i = 0; i < gray.pixels.size(); ++i) {
    gray.pixels[i] = GrayOf(&picture.pixels[i / 3 * 3]);
  }
  return gray;
}

struct Printed {
  std::vector<uint8_t> stream;
  Outcome outcome;
};

Printed Print(const SampleFile& sample, const Printer& printer, int src_format,
              const Image& picture) {
  Printed printed;
  tools::CoreJob core(sample.path(), [&](Bytes bytes) {
    printed.stream.insert(printed.stream.end(), bytes.begin(), bytes.end());
    return true;
  });
  tools::CoreRecords records = tools::MakeCoreRecords(printer.language, kSize);
  if (printer.gray) tools::MakeMonochrome(records);
  if (printer.ink_tables) records.job.lut_format = tools::kSampleFourComponentLut;
  if (printer.composite_black) records.job.ex_option |= KVCG_EX_CB;
  records.job.src_format = src_format;
  records.page.halftone_type = printer.halftone_type;

  const auto step = [&](const char* call, int code) {
    if (code != 0 && !printed.outcome.call) printed.outcome = {call, code};
    return code == 0;
  };
  if (!step("InitJob", core.Start(records.job)) ||
      !step("InitPage", core.StartPage(records.page))) {
    return printed;
  }
  for (int top = 0; top < kSize.y; top += kBandLines) {
    const int lines = std::min(kBandLines, kSize.y - top);
    Band band(picture, src_format, top, lines);
    const RECT clip{0, 0, kSize.x, lines}, rect{0, top, kSize.x, top + lines};
    if (!step("BandOut", BandOut(core.handle(), &clip, &band.bitmap, nullptr, &rect, nullptr))) {
      return printed;
    }
  }
  step("TerminatePageEx", core.EndPage());
  step("DestroyJob", core.End());
  return printed;
}

// What lies on the paper: the dots of each ink, or the page's picture in RGB (CMYK stays CMYK).
std::vector<Image> Paper(const Printer& printer, const std::vector<uint8_t>& bytes) {
  const tools::Stream stream(bytes);
  std::vector<Image> paper;
  if (printer.language == PrinterLanguage::kLanguage2) {
    const std::vector<tools::DotPage> pages = ReadDotPages(stream);
    EXPECT_EQ(pages.size(), 1u);
    for (const tools::DotPage& page : pages) {
      std::set<int> colors;
      for (const tools::DotBlock& block : page.blocks) colors.insert(block.color);
      for (const int color : colors) paper.push_back(DotPlane(page, color));
    }
    return paper;
  }
  const std::vector<tools::Page> pages = ReadPages(stream);
  EXPECT_EQ(pages.size(), 1u);
  for (const tools::Page& page : pages) paper.push_back(RenderAsFarAsItReaches(page));
  return paper;
}

// The picture in the layout that the plain road prints, as it should come back.
Image Model(const Printer& printer, const Image& picture) {
  if (printer.ink_tables) {
    Image inks = Image::Filled(picture.width, picture.height, 4, 0);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const std::vector<uint8_t> pixel = Components(&picture.Row(y)[3 * x], 4, x);
        std::ranges::copy(pixel, &inks.Row(y)[4 * x]);
      }
    }
    return inks;
  }
  return printer.grayish() ? Grayed(picture) : picture;
}

class EverySourceFormat : public testing::TestWithParam<Printer> {};

TEST_P(EverySourceFormat, PrintsThePlainPage) {
  const Printer& printer = GetParam();
  const SampleFile sample(tools::SampleResources({printer.encoding}));
  const Image picture = Picture();

  // The plain page: RGB, or CMYK for tables of inks in colour.
  const int plain = printer.ink_tables && !printer.grayish() ? 4 : 1;
  const Printed reference = Print(sample, printer, plain, picture);
  ASSERT_EQ(reference.outcome.call, nullptr) << reference.outcome.code;
  const std::vector<Image> paper = Paper(printer, reference.stream);
  ASSERT_FALSE(paper.empty());
  if (printer.language != PrinterLanguage::kLanguage2 && printer.encoding == StripEncoding::kRhv2) {
    EXPECT_EQ(MaxError(paper[0], Model(printer, picture)), 0);
  }
  // A grey in colour is the RGB page of the grey picture.
  const std::vector<Image> gray_paper =
      printer.grayish() || printer.ink_tables
          ? paper
          : Paper(printer, Print(sample, printer, 1, Grayed(picture)).stream);

  for (const int src_format : kSourceFormats) {
    SCOPED_TRACE("source format " + std::to_string(src_format));
    const Outcome expected = Expected(printer, src_format);
    const Printed printed = Print(sample, printer, src_format, picture);
    if (expected.call) {
      EXPECT_STREQ(printed.outcome.call, expected.call);
      EXPECT_EQ(printed.outcome.code, expected.code);
      continue;
    }
    ASSERT_EQ(printed.outcome.call, nullptr) << printed.outcome.code;
    EXPECT_EQ(Paper(printer, printed.stream), LayoutOf(src_format) == 0 ? gray_paper : paper);
  }
}

INSTANTIATE_TEST_SUITE_P(, EverySourceFormat, testing::ValuesIn(kPrinters),
                         [](const auto& info) { return std::string(info.param.name); });

// Where pages are grey, blank CMYK paper gets no ink and full black the most, as RGB black does.
TEST(GrayPagesOfInks, PrintNothingForPaperAndBlackForBlack) {
  const SampleFile sample(tools::SampleResources({}));
  for (const Printer& printer : kPrinters) {
    if (printer.language != PrinterLanguage::kLanguage2 || !printer.grayish()) continue;
    SCOPED_TRACE(printer.name);
    const auto dots = [&](int src_format, uint8_t value) {
      const Printed printed =
          Print(sample, printer, src_format, Image::Filled(kSize.x, kSize.y, 3, value));
      EXPECT_EQ(printed.outcome.call, nullptr) << printed.outcome.code;
      return Paper(printer, printed.stream);
    };
    // White in CMYK is four zeros, and black a full K.
    for (const int src_format : {1, 4}) {
      for (const Image& plane : dots(src_format, 255)) {
        EXPECT_THAT(plane.pixels, testing::Each(0)) << src_format;
      }
    }
    const std::vector<Image> black = dots(1, 0);
    ASSERT_FALSE(black.empty());
    EXPECT_THAT(black[0].pixels, testing::Contains(testing::Ne(0)));
    EXPECT_EQ(dots(4, 0), black);
  }
}

}  // namespace
}  // namespace kvcg::test

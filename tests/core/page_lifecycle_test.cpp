// Pages that are refused, ended twice or never, on every language and kind of sheet. A call out of
// place is refused and changes nothing of what prints; a page left open is cancelled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/sample_job.h"
#include "tools/printer/dot_page.h"

namespace kvcg {
namespace {

using test::JobRecord;
using test::NoiseImage;
using test::SampleJob;
using testing::ElementsAre;
using tools::CoreRecords;
using tools::Image;
using tools::PrinterLanguage;

constexpr POINT kArea{40, 40};
constexpr int kPageCountTag = 16;

enum class Sheet { kPages, kBanner, kPageGap };

constexpr PrinterLanguage kLanguages[] = {PrinterLanguage::kLanguage2, PrinterLanguage::kLanguage3,
                                          PrinterLanguage::kRaster, PrinterLanguage::kPage};

struct Kind {
  PrinterLanguage language;
  Sheet sheet;
  bool blank_ink;
};

std::ostream& operator<<(std::ostream& out, const Kind& kind) {
  constexpr const char* kSheets[] = {"pages", "banner", "page-gap sheet"};
  return out << "mw_type " << static_cast<uint32_t>(kind.language) << ", "
             << kSheets[static_cast<int>(kind.sheet)] << (kind.blank_ink ? ", blank ink" : "");
}

std::vector<Kind> AllKinds() {
  std::vector<Kind> kinds;
  for (const PrinterLanguage language : kLanguages) {
    for (const Sheet sheet : {Sheet::kPages, Sheet::kBanner, Sheet::kPageGap}) {
      for (const bool blank_ink : {false, true}) kinds.push_back({language, sheet, blank_ink});
    }
  }
  return kinds;
}

CoreRecords Records(const Kind& kind) {
  CoreRecords records = MakeCoreRecords(kind.language, kArea);
  if (kind.sheet == Sheet::kBanner) records.job.ex_option |= KVCG_EX_BR;
  if (kind.sheet == Sheet::kPageGap) records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
  // Composite black refuses the automatic colour correction, which a page may ask for.
  records.job.ex_option |= KVCG_EX_CB;
  // A highlight puts ink on blank paper.
  static const MGZT_PARAMS kHighlight = [] {
    MGZT_PARAMS highlight{};
    highlight.highlight_point = 1;
    return highlight;
  }();
  if (kind.blank_ink) records.page.lpMGZT_params = &kHighlight;
  return records;
}

// Three pages of 40 x 20, each as one band, and what the caller does besides at each page.
struct Job {
  Kind kind;
  std::function<void(SampleJob&, const CoreRecords&, int page)> before_page = {};
  std::function<void(SampleJob&, const CoreRecords&, int page)> after_page = {};
  std::function<void(SampleJob&, const CoreRecords&, int page)> in_page = {};
};

struct Printed {
  std::vector<uint8_t> stream;
  ERR_CODE end = 0;
};

// Strips that come back exactly, and dot counts, which bring the job record.
tools::ResourceWriter Resources() {
  return tools::SampleResources({.encoding = tools::StripEncoding::kRhv2, .count_dots = true});
}

Printed Print(const Job& job) {
  const CoreRecords records = Records(job.kind);
  SampleJob sample(Resources());
  EXPECT_EQ(sample.Start(records.job), 0);
  for (int page = 0; page < 3; ++page) {
    if (job.before_page) job.before_page(sample, records, page);
    EXPECT_EQ(sample.StartPage(records.page), 0) << "page " << page;
    Image image = NoiseImage(kArea.x, 20, 3, page + 1);
    if (job.in_page) job.in_page(sample, records, page);
    EXPECT_EQ(sample.PrintBand(image.pixels, image.width, 0, image.height), 0);
    EXPECT_EQ(sample.EndPage(), 0);
    if (job.after_page) job.after_page(sample, records, page);
  }
  const ERR_CODE end = sample.End();
  return {sample.output, end};
}

// The careful caller corrects a refused page and starts it again; the page after a page's end is
// out of place for a band or a second end. None of them leaves a trace in the print.
TEST(PageLifecycle, CallsRefusedBetweenPagesLeaveThePrintAsItWas) {
  struct Slip {
    const char* name;
    bool refuses_page;  // a later page of a sheet does not, as it only lengthens the sheet
    bool in_page;       // made at the start of the page
    std::function<ERR_CODE(SampleJob&, const CoreRecords&)> call;
    ERR_CODE code;
  };
  const auto refused_page = [](int field, int value) {
    return [=](SampleJob& job, const CoreRecords& records) {
      HTSTRUCT3 page = records.page;
      (field == 0 ? page.color_correction : page.halftone_type) = value;
      return job.StartPage(page);
    };
  };
  const Slip slips[] = {
      {"InitPage with colour correction 10", true, false, refused_page(0, 10), -1},
      {"InitPage with colour correction 11", true, false, refused_page(0, 11), -1},
      // Rows 120 and 121 of a page of 40 rows, as the page's first band: the held blank rows of
      // the page before go out ahead of the refusal, whole.
      {"a band below the page", false, true,
       [](SampleJob& job, const CoreRecords&) {
         Image image = NoiseImage(kArea.x, 2, 3);
         return job.PrintBand(image.pixels, image.width, 120, 2);
       },
       -203},
      {"a second TerminatePage", false, false,
       [](SampleJob& job, const CoreRecords&) { return job.EndPage(); }, -2},
      {"a band after the page's end", false, false,
       [](SampleJob& job, const CoreRecords&) {
         Image image = NoiseImage(kArea.x, 2, 3);
         return job.PrintBand(image.pixels, image.width, 0, 2);
       },
       -2},
  };
  for (const Kind& kind : AllKinds()) {
    const Printed clean = Print({kind});
    ASSERT_EQ(clean.end, 0) << kind;
    for (const Slip& slip : slips) {
      // The page language takes its colour correction from the print mode.
      if (slip.refuses_page && kind.language == PrinterLanguage::kPage) continue;
      SCOPED_TRACE(testing::Message() << kind << ", " << slip.name);
      const auto make = [&](SampleJob& job, const CoreRecords& records, int page) {
        if (slip.refuses_page && page > 0 && kind.sheet != Sheet::kPages) return;
        EXPECT_EQ(slip.call(job, records), slip.code) << "page " << page;
      };
      const Printed printed = slip.refuses_page ? Print({kind, make})
                              : slip.in_page    ? Print({kind, {}, {}, make})
                                                : Print({kind, {}, make});
      EXPECT_EQ(printed.end, 0);
      EXPECT_TRUE(printed.stream == clean.stream);
    }
  }
}

// Language 3 refuses a halftone that the printer does not know when the band processor is made:
// at the first page, which the caller then starts again. Three pages are counted, not four.
TEST(PageLifecycle, APageRefusedAtItsSetUpTakesNoPageNumber) {
  for (const Sheet sheet : {Sheet::kPages, Sheet::kPageGap}) {
    const Kind kind{PrinterLanguage::kLanguage3, sheet, false};
    SCOPED_TRACE(testing::Message() << kind);
    const Printed clean = Print({kind});
    const Printed printed = Print({kind, [](SampleJob& job, const CoreRecords& records, int page) {
                                     if (page > 0) return;
                                     HTSTRUCT3 refused = records.page;
                                     refused.halftone_type = 5;
                                     EXPECT_EQ(job.StartPage(refused), 1005);
                                   }});
    EXPECT_EQ(printed.end, 0);
    EXPECT_TRUE(printed.stream == clean.stream);
    if (sheet == Sheet::kPages) {
      EXPECT_THAT(JobRecord(tools::Stream(printed.stream), kPageCountTag), ElementsAre(3, 0));
    }
  }
}

// A band sent for a refused page is lost, and the job's end says so; the pages after it answer
// only for themselves, on a sheet that stays open between them too.
TEST(PageLifecycle, APageAfterARefusedOneAnswersForItself) {
  for (const Kind& kind : AllKinds()) {
    if (kind.sheet == Sheet::kPages) continue;
    SCOPED_TRACE(testing::Message() << kind);
    // A sheet's pages all lie as its first one does.
    const Printed printed = Print({kind, [](SampleJob& job, const CoreRecords& records, int page) {
                                     if (page != 1) return;
                                     HTSTRUCT3 turned = records.page;
                                     turned.doRotation = 1;
                                     EXPECT_EQ(job.StartPage(turned), 1003);
                                     Image image = NoiseImage(kArea.x, 20, 3, 9);
                                     EXPECT_EQ(job.PrintBand(image.pixels, image.width, 0, 20), -2);
                                     EXPECT_EQ(job.EndPage(), -2);
                                   }});
    EXPECT_EQ(printed.end, 1003);

    // The page started again takes the refused one's place: a band out of place after it is
    // refused for itself alone.
    const Job corrected{kind,
                        [](SampleJob& job, const CoreRecords& records, int page) {
                          if (page != 1) return;
                          HTSTRUCT3 turned = records.page;
                          turned.doRotation = 1;
                          EXPECT_EQ(job.StartPage(turned), 1003);
                        },
                        [](SampleJob& job, const CoreRecords&, int page) {
                          if (page != 1) return;
                          Image image = NoiseImage(kArea.x, 20, 3, 9);
                          EXPECT_EQ(job.PrintBand(image.pixels, image.width, 0, 20), -2);
                        }};
    const Printed again = Print(corrected);
    EXPECT_EQ(again.end, 0);
    EXPECT_TRUE(again.stream == Print({kind}).stream);
  }
}

// A job ended with its page open cancels that page, as an abort of it would, and fails for the
// calls' order. The printer is not left waiting for the rest of the page.
TEST(PageLifecycle, AJobEndedOnAnOpenPageCancelsIt) {
  for (const Kind& kind : AllKinds()) {
    SCOPED_TRACE(testing::Message() << kind);
    const CoreRecords records = Records(kind);
    const auto print = [&](bool abort) {
      SampleJob job(Resources());
      EXPECT_EQ(job.Start(records.job), 0);
      Image image = NoiseImage(kArea.x, 20, 3);
      EXPECT_EQ(job.StartPage(records.page), 0);
      EXPECT_EQ(job.PrintBand(image.pixels, image.width, 0, 20), 0);
      EXPECT_EQ(job.EndPage(), 0);
      EXPECT_EQ(job.StartPage(records.page), 0);
      EXPECT_EQ(job.PrintBand(image.pixels, image.width, 0, 10), 0);
      if (abort) {
        EXPECT_EQ(job.EndPage(/*abort=*/true), 0);
      }
      EXPECT_EQ(job.End(), abort ? 0 : -2);
      return job.output;
    };
    const std::vector<uint8_t> aborted = print(true);
    EXPECT_TRUE(print(false) == aborted);
  }
}

}  // namespace
}  // namespace kvcg

namespace kvcg {
namespace {

// The reset that drops an aborted page of language 3 leaves the language; the next page switches
// back, with its table block and quality, and prints whole.
TEST(PageLifecycle, APageAfterAnAbortedOneOfLanguage3Prints) {
  const CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, kArea);
  SampleJob job(Resources());
  ASSERT_EQ(job.Start(records.job), 0);
  std::vector<Image> images;
  for (int page = 0; page < 3; ++page) {
    images.push_back(NoiseImage(kArea.x, 20, 3, page + 1));
    Image& image = images.back();
    ASSERT_EQ(job.StartPage(records.page), 0);
    ASSERT_EQ(job.PrintBand(image.pixels, image.width, 0, image.height), 0);
    ASSERT_EQ(job.EndPage(/*abort=*/page == 1), 0);
  }
  ASSERT_EQ(job.End(), 0);

  const tools::Stream stream = job.stream();
  for (const char* name : {"Q3", "slut", "qlty"}) EXPECT_EQ(stream.All(name).size(), 2u) << name;
  const std::vector<tools::Page> pages = ReadPages(stream);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[1].end, tools::PageEnd::kAborted);
  for (const int page : {0, 2}) {
    EXPECT_EQ(pages[page].end, tools::PageEnd::kEjected);
    EXPECT_TRUE(test::RenderAsFarAsItReaches(pages[page]) == images[page]) << page;
  }
}

}  // namespace
}  // namespace kvcg

namespace kvcg {
namespace {

constexpr int kLengthTag = 41;

// An aborted page of a sheet keeps its place: the pages after it lie where they would if it had
// been left blank, and the record counts its paper.
TEST(PageLifecycle, AnAbortedPageOfASheetKeepsItsPlace) {
  for (const PrinterLanguage language : kLanguages) {
    for (const Sheet sheet : {Sheet::kBanner, Sheet::kPageGap}) {
      const Kind kind{language, sheet, false};
      SCOPED_TRACE(testing::Message() << kind);
      CoreRecords records = MakeCoreRecords(language, kArea);
      if (sheet == Sheet::kBanner) records.job.ex_option |= KVCG_EX_BR;
      if (sheet == Sheet::kPageGap) records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
      const auto print = [&](bool abort) {
        SampleJob job(Resources());
        EXPECT_EQ(job.Start(records.job), 0);
        for (int page = 0; page < 3; ++page) {
          // The middle page is white, and so leaves no ink whether it is aborted or not.
          Image image =
              page == 1 ? Image::Filled(kArea.x, 20, 3, 255) : NoiseImage(kArea.x, 20, 3, page + 1);
          EXPECT_EQ(job.StartPage(records.page), 0);
          EXPECT_EQ(job.PrintBand(image.pixels, image.width, 0, image.height), 0);
          EXPECT_EQ(job.EndPage(/*abort=*/abort && page == 1), 0);
        }
        EXPECT_EQ(job.End(), 0);
        return job.stream();
      };
      const tools::Stream blank = print(false);
      const tools::Stream aborted = print(true);
      EXPECT_EQ(JobRecord(aborted, kLengthTag), JobRecord(blank, kLengthTag));
      if (language == PrinterLanguage::kLanguage2) {
        const std::vector<tools::DotPage> sheets = ReadDotPages(aborted);
        const std::vector<tools::DotPage> expected = ReadDotPages(blank);
        ASSERT_EQ(sheets.size(), expected.size());
        for (size_t i = 0; i < sheets.size(); ++i) {
          EXPECT_TRUE(Render(sheets[i]) == Render(expected[i])) << i;
        }
      } else if (language != PrinterLanguage::kPage) {
        const std::vector<tools::Page> sheets = ReadPages(aborted);
        const std::vector<tools::Page> expected = ReadPages(blank);
        ASSERT_EQ(sheets.size(), expected.size());
        for (size_t i = 0; i < sheets.size(); ++i) {
          EXPECT_TRUE(Render(sheets[i]) == Render(expected[i])) << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kvcg

namespace kvcg {
namespace {

// Each page of language 3 is turned as it asks, whatever the page before it asked: it prints as it
// does in a job of its own. The other languages cannot turn a page, and refuse to before it begins.
TEST(PageLifecycle, EachPageIsTurnedAsItAsks) {
  constexpr POINT kPortrait{30, 50};
  const Image upright = NoiseImage(kPortrait.x, kPortrait.y, 3, 1);
  const Image turned = NoiseImage(kPortrait.y, kPortrait.x, 3, 2);  // the caller's rows, turned
  const auto print = [&](const std::vector<bool>& rotations) {
    CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, kPortrait);
    SampleJob job(Resources());
    EXPECT_EQ(job.Start(records.job), 0);
    for (const bool rotate : rotations) {
      records.page.doRotation = rotate;
      Image image = rotate ? turned : upright;
      EXPECT_EQ(job.StartPage(records.page), 0);
      EXPECT_EQ(job.PrintBand(image.pixels, image.width, 0, image.height), 0);
      EXPECT_EQ(job.EndPage(), 0);
    }
    EXPECT_EQ(job.End(), 0);
    std::vector<Image> pages;
    for (const tools::Page& page : ReadPages(job.stream())) pages.push_back(Render(page));
    return pages;
  };
  const Image alone[2] = {print({false}).at(0), print({true}).at(0)};
  for (const bool first : {false, true}) {
    SCOPED_TRACE(first ? "rotated first" : "upright first");
    const std::vector<Image> pages = print({first, !first});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0] == alone[first]);
    EXPECT_TRUE(pages[1] == alone[!first]);
  }

  // The pages of a sheet lie one way, the first page's.
  {
    CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, kPortrait);
    records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
    SampleJob job(Resources());
    ASSERT_EQ(job.Start(records.job), 0);
    for (int page = 0; page < 2; ++page) {
      Image image = upright;
      if (page == 1) {
        records.page.doRotation = 1;
        EXPECT_EQ(job.StartPage(records.page), 1003);
        records.page.doRotation = 0;
      }
      EXPECT_EQ(job.StartPage(records.page), 0);
      EXPECT_EQ(job.PrintBand(image.pixels, image.width, 0, image.height), 0);
      EXPECT_EQ(job.EndPage(), 0);
    }
    EXPECT_EQ(job.End(), 0);
  }

  for (const PrinterLanguage language :
       {PrinterLanguage::kLanguage2, PrinterLanguage::kRaster, PrinterLanguage::kPage}) {
    SCOPED_TRACE(static_cast<uint32_t>(language));
    CoreRecords records = MakeCoreRecords(language, kPortrait);
    SampleJob job(Resources());
    ASSERT_EQ(job.Start(records.job), 0);
    records.page.doRotation = 1;
    EXPECT_EQ(job.StartPage(records.page), 1003);
    records.page.doRotation = 0;
    Image image = upright;
    EXPECT_EQ(job.StartPage(records.page), 0);
    EXPECT_EQ(job.PrintBand(image.pixels, image.width, 0, image.height), 0);
    EXPECT_EQ(job.EndPage(), 0);
    EXPECT_EQ(job.End(), 0);
  }
}

}  // namespace
}  // namespace kvcg

namespace kvcg {
namespace {

// A JPEG frame has 16-bit sides. A page wider than that is refused before it begins; a band taller
// than that goes out as several objects, which together show all of its rows.
TEST(PageLifecycle, JpegObjectsStayWithinWhatAFrameCanDescribe) {
  for (const tools::StripEncoding encoding :
       {tools::StripEncoding::kJpeg8, tools::StripEncoding::kJpeg12}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    const tools::ResourceWriter resources = tools::SampleResources({.encoding = encoding});
    {
      const CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, {65536, 9});
      SampleJob job(resources);
      ASSERT_EQ(job.Start(records.job), 0);
      EXPECT_EQ(job.StartPage(records.page), 1003);
      EXPECT_EQ(job.End(), 1003);  // the job prints none of its pages
      EXPECT_TRUE(ReadPages(job.stream()).empty());
    }
    constexpr POINT kTall{8, 70000};
    const CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, kTall);
    SampleJob job(resources);
    ASSERT_EQ(job.Start(records.job), 0);
    Image image = NoiseImage(kTall.x, kTall.y, 3);
    // Smooth rows, which JPEG keeps well.
    for (int y = 0; y < kTall.y; ++y) {
      for (int x = 0; x < kTall.x * 3; ++x) image.Row(y)[x] = static_cast<uint8_t>(y / 64 + x);
    }
    const Image sent = image;
    ASSERT_EQ(job.StartPage(records.page), 0);
    ASSERT_EQ(job.PrintBand(image.pixels, image.width, 0, image.height), 0);
    ASSERT_EQ(job.EndPage(), 0);
    ASSERT_EQ(job.End(), 0);
    const std::vector<tools::Page> pages = ReadPages(job.stream());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GE(pages[0].objects.size(), 2u);
    for (const tools::ImageObject& object : pages[0].objects) {
      EXPECT_LE(object.image.height, 65535);
    }
    EXPECT_LE(test::MaxError(Render(pages[0]), sent), 8);
  }
}

}  // namespace
}  // namespace kvcg

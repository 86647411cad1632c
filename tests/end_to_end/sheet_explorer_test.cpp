// Random jobs, each held to a model of its sheets that follows from how pages are laid out alone:
// where each page's picture lands, as far as the clips show it, how long each sheet is, where the
// gaps and the closing mark lie, which bands are refused, and the length that the job reports.
// Language 3 in RHV2 and the raster language must give the model's samples exactly; language 3 in
// JPEG must come near them, and give what the same job of plain pixels gives. Language 2 must lay
// the dots that the model's sheet gives when it is printed as one plain page, near them where its
// clips cut columns, and nothing that lies under its clips.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/explore.h"
#include "tests/support/sample_job.h"
#include "tests/support/source_layouts.h"
#include "tools/printer/dot_page.h"
#include "tools/resource/sample_links.h"

namespace kvcg::test {
namespace {

using tools::Image;
using tools::PrinterLanguage;

constexpr int kSourceDpi = 300;  // of MakeCoreRecords
constexpr int kMarkRows = 8;
constexpr uint8_t kFrameColour = 0;  // black, so that a frame row that is printed shows
constexpr int kRgb = 1;
constexpr int kInks = 4;        // CMYK
constexpr int kLengthTag = 41;  // of the "JX" records
constexpr double kJpegMeanError = 4;

int GapRows(int tenths_of_mm) { return tenths_of_mm * kSourceDpi / 254; }

enum class Sheet {
  kPages,       // each page a sheet of its own
  kBanner,      // all pages on one sheet, one below the other
  kPageGap,     // the same with the print mode's gaps, and a mark that holds the sheet open
  kCutPageGap,  // pages cut apart, each with the gap above it
};

// How the caller cuts a page into bands: rows of its image, frame included, in the order sent.
using Bands = std::vector<std::pair<int, int>>;  // top, rows
// What each band shows of its rows, in the band's own coordinates.
using Clips = std::vector<RECT>;

bool IsBanner(Sheet sheet) { return sheet == Sheet::kBanner || sheet == Sheet::kPageGap; }

// Page records that the core refuses before anything of the page goes out, as the page's own fault.
enum class Refusal {
  kNone,
  kRotation,  // a turn that the language, or the sheet that the page lies on, does not allow
  kHalftone,  // a halftone type that language 3's printer does not know
};

struct Job {
  PrinterLanguage language = PrinterLanguage::kLanguage3;
  int src_format = 1;
  bool mirror = false;
  bool turn_over = false;
  std::vector<bool> rotations;  // of each page; language 3 only
  int frame = 0;
  Sheet sheet = Sheet::kPages;
  bool save_paper = false;  // leaves out leading blank rows
  bool monochrome = false;  // black ink alone
  bool blank_ink = false;   // blank paper gets ink too, and so is sent, as the first page asks
  bool jpeg = false;        // language 3's strips, in place of RHV2
  int halftone_type = 3;
  bool count_dots = false;
  int padding = 0;                // bytes past each line of the caller's bitmaps
  bool frame_once = false;        // named by the first band that the job takes, which the rest keep
  bool plain_end = false;         // pages end with TerminatePage, not TerminatePageEx
  bool resets = false;            // ResetJob between pages, with the job's own records
  POINT area{};                   // of each page on paper
  std::vector<Image> images;      // what the caller sends of each page, frame included
  std::vector<Bands> bands;       // of each page
  std::vector<Clips> clips;       // of each band of each page
  std::vector<bool> highlights;   // each page's own ask for ink on blank paper
  std::vector<Refusal> refusals;  // of each page's first start, if it is refused
  std::vector<std::vector<bool>> taken;  // of each band of each page, once it has been printed
};

bool Rotated(const Job& job, int page) { return job.rotations[page]; }

// The page's rows, frame included, that the caller sends.
POINT SentSize(const Job& job, int page) {
  const POINT sent = Rotated(job, page) ? POINT{job.area.y, job.area.x} : job.area;
  return {sent.x + 2 * job.frame, sent.y + 2 * job.frame};
}

std::string Describe(const Job& job) {
  const char* sheets[] = {"pages", "banner", "page gap", "cut page gap"};
  const char* language = job.language == PrinterLanguage::kLanguage2   ? "language 2"
                         : job.language == PrinterLanguage::kLanguage3 ? "language 3"
                                                                       : "raster language";
  std::string text = std::string(language) + ", format " + std::to_string(job.src_format) +
                     ", area " + std::to_string(job.area.x) + "x" + std::to_string(job.area.y) +
                     ", frame " + std::to_string(job.frame) + ", " +
                     sheets[static_cast<int>(job.sheet)] + ", pages " +
                     std::to_string(job.images.size());
  if (job.mirror) text += ", mirrored";
  if (job.turn_over) text += ", turned over";
  for (size_t page = 0; page < job.rotations.size(); ++page) {
    if (job.rotations[page]) text += ", page " + std::to_string(page) + " rotated";
  }
  if (job.save_paper) text += ", saving paper";
  if (job.monochrome) text += ", monochrome";
  if (job.blank_ink) text += ", inking blank paper";
  if (job.jpeg) text += ", JPEG";
  if (job.halftone_type != 3) text += ", hybrid";
  if (job.count_dots) text += ", counting";
  if (job.padding) text += ", padding " + std::to_string(job.padding);
  if (job.frame_once) text += ", frame named once";
  if (job.plain_end) text += ", TerminatePage";
  if (job.resets) text += ", reset between pages";
  for (size_t page = 0; page < job.bands.size(); ++page) {
    text += "\n  bands";
    for (size_t i = 0; i < job.bands[page].size(); ++i) {
      const auto& [top, rows] = job.bands[page][i];
      const RECT& clip = job.clips[page][i];
      text += " " + std::to_string(top) + ":" + std::to_string(rows);
      if (clip.left != 0 || clip.top != 0 || clip.bottom != rows ||
          clip.right != job.images[page].width) {
        text += "(" + std::to_string(clip.left) + "," + std::to_string(clip.top) + "-" +
                std::to_string(clip.right) + "," + std::to_string(clip.bottom) + ")";
      }
    }
  }
  return text;
}

// ---- The jobs ----

Refusal DrawRefusal(Random& random, const Job& job, int page) {
  if (!random.OneIn(4)) return Refusal::kNone;
  const bool language3 = job.language == PrinterLanguage::kLanguage3;
  // A later page of a sheet lies as its first, whatever it asks; and the engine of language 3's
  // first page serves them all, so only the first may be refused for its halftone.
  std::vector<Refusal> kinds;
  if (!language3 || (page > 0 && IsBanner(job.sheet))) kinds.push_back(Refusal::kRotation);
  if (language3 && page == 0) kinds.push_back(Refusal::kHalftone);
  return kinds.empty() ? Refusal::kNone : kinds[random.Between(0, kinds.size() - 1)];
}

// A partition of the rows from `first` to `rows`, and sometimes bands that overlap it; in order,
// top-down.
Bands CutIntoBands(Random& random, int first, int rows, bool in_order) {
  Bands bands;
  const int most = std::max(1, (rows - first) / 2 + random.Between(0, 3));
  for (int top = first; top < rows;) {
    const int lines = std::min(rows - top, random.Between(1, most));
    bands.push_back({top, lines});
    top += lines;
  }
  for (int extra = random.OneIn(2) && rows > first ? random.Between(1, 3) : 0; extra > 0; --extra) {
    const int top = random.Between(first, rows - 1);
    bands.push_back({top, random.Between(1, std::min(most, rows - top))});
  }
  std::ranges::stable_sort(bands, {}, &std::pair<int, int>::first);
  if (in_order) return bands;
  if (random.OneIn(2)) {
    std::ranges::reverse(bands);
  } else {
    for (size_t i = bands.size(); i > 1; --i) {
      std::swap(bands[i - 1], bands[random.Between(0, i - 1)]);
    }
  }
  return bands;
}

// Left out of the draw: the ink counts, whose dots follow where the dither lies, so that only an
// upright, unmirrored page in one band would count as the plain page of the model does (the sheet
// layout tests hold the counts of pages turned and moved).
Job RandomJob(Random& random) {
  Job job;
  const PrinterLanguage languages[] = {PrinterLanguage::kLanguage3, PrinterLanguage::kLanguage3,
                                       PrinterLanguage::kRaster, PrinterLanguage::kLanguage2};
  job.language = languages[random.Between(0, 3)];
  const bool language3 = job.language == PrinterLanguage::kLanguage3;
  // Formats of light, or inks for tables that take them; language 3 sends neither BGR nor XRGB, and
  // the raster language's printer takes light alone.
  const std::vector<int> light =
      language3 ? std::vector{1, 7, 8, 0, 135, 1001, 1007, 1008, 1000, 1135}
                : std::vector{1, 2, 3, 7, 8, 0, 135, 1001, 1002, 1003, 1007, 1008, 1000, 1135};
  const std::vector<int> inks = {4, 132, 1004, 1132};
  job.jpeg = language3 && random.OneIn(4);
  // JPEG strips take no inks.
  const bool of_inks = job.language != PrinterLanguage::kRaster && !job.jpeg && random.OneIn(4);
  const std::vector<int>& formats = of_inks ? inks : light;
  job.src_format = formats[random.Between(0, formats.size() - 1)];
  job.mirror = random.OneIn(3);
  job.turn_over = random.OneIn(3);
  job.frame = random.OneIn(2) ? 0 : random.Between(1, 4);
  job.sheet = static_cast<Sheet>(random.Between(0, 3));
  job.save_paper = random.OneIn(3);
  job.monochrome = job.language != PrinterLanguage::kRaster && random.OneIn(5);
  job.blank_ink = language3 && !IsInks(job.src_format) && random.OneIn(4);
  // Later pages may ask otherwise; the engine of the first page serves them all.
  const bool may_ink = language3 && !IsInks(job.src_format);
  // The printer of language 3 halftones by itself, with dither.
  job.halftone_type = job.language == PrinterLanguage::kLanguage2 && random.OneIn(3) ? 6 : 3;
  job.count_dots = language3 && random.OneIn(2);
  job.padding = random.OneIn(3) ? random.Between(1, 9) : 0;
  job.frame_once = random.OneIn(3);
  job.plain_end = random.OneIn(3);
  job.resets = random.OneIn(4);
  // Language 2 prints no page shorter than its weave needs.
  // The white object that feeds a banner of language 3 to its end is 8 pixels wide.
  job.area = {random.Between(language3 && job.sheet == Sheet::kBanner ? 8 : 3, 40),
              random.Between(job.language == PrinterLanguage::kLanguage2 ? 30 : 2, 40)};

  // Bands come in any order, or top-down, and may overlap. Language 2 sends its dots in page order
  // and refuses a band above the last one; a page that leaves out its leading blank rows refuses
  // one above its first row once that has been sent.
  const bool in_order = random.OneIn(2);
  for (int pages = random.Between(1, 3), page = 0; page < pages; ++page) {
    // Each page of its own, cut apart or not, is turned as it asks; the pages of a sheet lie as
    // its first.
    const bool rotate =
        page == 0 || !IsBanner(job.sheet) ? language3 && random.OneIn(3) : job.rotations.front();
    job.rotations.push_back(rotate);
    // A page may first be asked for with records that it cannot have, which the careful caller
    // mends before he starts it again.
    job.refusals.push_back(DrawRefusal(random, job, page));
    const POINT framed = SentSize(job, page);
    // A picture may be longer than its page, below the frame: what lies past the page's end is not
    // printed.
    const int longer = random.OneIn(4) ? random.Between(1, 10) : 0;
    const POINT size =
        rotate ? POINT{framed.x + longer, framed.y} : POINT{framed.x, framed.y + longer};
    Image image = Image::Filled(size.x, size.y, 3, kFrameColour);
    const Image picture =
        PatchworkPicture(random, size.x - 2 * job.frame, size.y - 2 * job.frame, 3);
    for (int y = 0; y < picture.height; ++y) {
      std::ranges::copy(picture.Row(y), image.Row(y + job.frame).begin() + 3 * job.frame);
    }
    job.highlights.push_back(job.highlights.empty() ? job.blank_ink : may_ink && random.OneIn(3));
    // The caller may send no band for the last rows of a page, or none at all: they are blank
    // paper, which a page that follows on the sheet must not move.
    const int sent = random.OneIn(3) ? random.Between(0, image.height - 1) : image.height;
    // Nor need the first band start at the top: the rows above it are blank paper too, which
    // must not move what lies below them.
    const int first = random.OneIn(4) ? random.Between(0, sent) : 0;
    job.bands.push_back(CutIntoBands(random, first, sent, in_order));
    // Language 3 and the raster language show a part of a band alone, on any side; where blank
    // paper gets ink, what the clip hides is white. Language 2 shows some of a band's columns, its
    // rows whole, since it prints a pair of rows that the clip only touches whole. A clip may reach
    // past its band on the sides where it meets it, which the core cuts away.
    Clips& clips = job.clips.emplace_back();
    const bool partial = job.language != PrinterLanguage::kLanguage2 && random.OneIn(2);
    const bool overhang = random.OneIn(4);
    const bool columns = job.language == PrinterLanguage::kLanguage2 && random.OneIn(2);
    for (const auto& [top, rows] : job.bands.back()) {
      RECT& clip = clips.emplace_back(RECT{0, 0, image.width, rows});
      if (partial && random.OneIn(2)) {
        clip.left = random.Between(0, image.width - 1);
        clip.right = random.Between(clip.left + 1, image.width);
        clip.top = random.Between(0, rows - 1);
        clip.bottom = random.Between(clip.top + 1, rows);
      }
      if (columns && random.OneIn(2)) {
        clip.left = random.Between(0, image.width - 1);
        clip.right = random.Between(clip.left + 1, image.width);
      }
      if (!overhang) continue;
      if (clip.left == 0) clip.left = -random.Between(0, 3);
      if (clip.top == 0) clip.top = -random.Between(0, 3);
      if (clip.right == image.width) clip.right += random.Between(0, 3);
      if (clip.bottom == rows) clip.bottom += random.Between(0, 3);
    }
    job.images.push_back(std::move(image));
  }
  return job;
}

// Written once for all jobs.
const std::string& ResourcePath(const Job& job) {
  static const SampleFile files[] = {
      SampleFile(tools::SampleResources({.encoding = tools::StripEncoding::kRhv2})),
      SampleFile(
          tools::SampleResources({.encoding = tools::StripEncoding::kRhv2, .count_dots = true})),
      SampleFile(tools::SampleResources({.encoding = tools::StripEncoding::kJpeg12})),
      SampleFile(
          tools::SampleResources({.encoding = tools::StripEncoding::kJpeg12, .count_dots = true})),
  };
  return files[2 * job.jpeg + job.count_dots].path();
}

tools::CoreRecords Records(const Job& job, POINT area, bool highlight, bool rotate = false) {
  tools::CoreRecords records = tools::MakeCoreRecords(job.language, area);
  if (job.monochrome) tools::MakeMonochrome(records);
  records.job.src_format = job.src_format;
  if (IsInks(job.src_format)) records.job.lut_format = tools::kSampleFourComponentLut;
  if (job.mirror) records.job.ex_option |= KVCG_EX_FH;
  if (job.turn_over) records.job.ex_option |= KVCG_EX_FV;
  if (job.save_paper) records.job.ex_option |= KVCG_EX_SP;
  switch (job.sheet) {
    case Sheet::kPages:
      break;
    case Sheet::kBanner:
      records.job.ex_option |= KVCG_EX_BR;
      break;
    case Sheet::kPageGap:
      records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
      break;
    case Sheet::kCutPageGap:
      records.job.ex_option |= KVCG_EX_AC;
      records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
      break;
  }
  records.page.halftone_type = job.halftone_type;
  records.page.doRotation = rotate;
  // A highlight puts ink on white, so blank paper goes through the engine too.
  static const MGZT_PARAMS kHighlight = [] {
    MGZT_PARAMS highlight{};
    highlight.highlight_point = 1;
    return highlight;
  }();
  if (highlight) records.page.lpMGZT_params = &kHighlight;
  return records;
}

// What a band's clip shows, cut to the band.
RECT ShownClip(const Job& job, int page, size_t band) {
  const RECT& clip = job.clips[page][band];
  const int width = job.images[page].width;
  const int rows = job.bands[page][band].second;
  return {std::clamp<LONG>(clip.left, 0, width), std::clamp<LONG>(clip.top, 0, rows),
          std::clamp<LONG>(clip.right, 0, width), std::clamp<LONG>(clip.bottom, 0, rows)};
}

// The first page row that a band shows, where a page leaves out its leading blank rows.
std::optional<int> FirstShownRow(const Job& job, int page, size_t band) {
  const int f = job.frame;
  const auto& [top, rows] = job.bands[page][band];
  const RECT clip = ShownClip(job, page, band);
  if (std::max<int>(clip.left, f) >= std::min<int>(clip.right, f + job.area.x)) return {};
  const int first = std::max<int>(top + clip.top, f);
  if (first >= std::min<int>(top + clip.bottom, f + job.area.y)) return {};
  return first - f;
}

// Which bands the job takes, in the order sent.
class Placing {
 public:
  Placing(const Job& job, int page) : m_job(job), m_page(page) {}

  // `image_sent`: an image of the page has gone out before the band.
  bool Takes(size_t band, bool image_sent) {
    const Job& job = m_job;
    const int f = job.frame;
    const auto& [top, rows] = job.bands[m_page][band];
    const int length = Rotated(job, m_page) ? job.area.x : job.area.y;
    // Below the frame under the page: every language refuses such a band.
    if (top > length + 2 * f) return false;
    if (job.language == PrinterLanguage::kLanguage2) {
      if (top - f >= length) return true;
      if (m_bottom > 0 && std::max(top - f, 0) < std::max(m_bottom - f, 0)) return false;
      m_bottom = top + rows;
      return true;
    }
    if (!LeavesOutTop(job, m_page)) return true;
    const std::optional<int> first = FirstShownRow(job, m_page, band);
    if (!first) return true;
    if (m_first >= 0 && *first < m_first && image_sent) return false;
    m_first = m_first >= 0 ? std::min(*first, m_first) : *first;
    return true;
  }

  static bool LeavesOutTop(const Job& job, int page) {
    return job.save_paper && !IsBanner(job.sheet) && job.language == PrinterLanguage::kLanguage3 &&
           !job.turn_over && !Rotated(job, page) && !job.blank_ink;
  }

 private:
  const Job& m_job;
  int m_page;
  int m_bottom = 0;  // of the last band that language 2 took
  int m_first = -1;  // of the rows shown, where the page leaves out those above it
};

// Whether the stream holds an image object ("mkim") from `from` on.
bool SendsImage(const std::vector<uint8_t>& stream, size_t from) {
  static constexpr uint8_t kName[] = {'m', 'k', 'i', 'm'};
  for (size_t i = from; i + 8 <= stream.size(); ++i) {
    if (stream[i] == 0x1B && stream[i + 1] == 'o' && std::equal(kName, kName + 4, &stream[i + 4])) {
      return true;
    }
  }
  return false;
}

// Prints the job, and notes which bands it took; false when a call does not do as the model says.
// With `taken_only`, sends only the bands that it took before.
bool Print(Job& job, std::vector<uint8_t>& stream, bool taken_only = false) {
  tools::CoreJob core(ResourcePath(job), [&](Bytes bytes) {
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    return true;
  });
  const auto ok = [](const char* call, ERR_CODE code, ERR_CODE expected = 0) {
    EXPECT_EQ(code, expected) << call;
    return code == expected;
  };
  const PRTSTRUCT3 job_records = Records(job, job.area, false).job;
  if (!ok("InitJob", core.Start(job_records))) return false;
  if (!taken_only) job.taken.assign(job.images.size(), {});
  bool frame_named = false;
  for (size_t page = 0; page < job.images.size(); ++page) {
    // Records that print alike go on with the document.
    if (page > 0 && job.resets && !ok("ResetJob", core.Reset(job_records))) return false;
    const size_t page_start = stream.size();
    const tools::CoreRecords records =
        Records(job, job.area, job.highlights[page], Rotated(job, static_cast<int>(page)));
    if (job.refusals[page] != Refusal::kNone) {
      HTSTRUCT3 refused = records.page;
      if (job.refusals[page] == Refusal::kRotation) {
        refused.doRotation = !Rotated(job, static_cast<int>(page));
      } else {
        refused.halftone_type = 5;
      }
      const ERR_CODE code = core.StartPage(refused);
      if (!ok("the refused InitPage", code == 0 ? 0 : -1, -1)) return false;
    }
    if (!ok("InitPage", core.StartPage(records.page))) return false;
    const Image& image = job.images[page];
    Placing placing(job, static_cast<int>(page));
    for (size_t i = 0; i < job.bands[page].size(); ++i) {
      const auto& [top, rows] = job.bands[page][i];
      const Band band(image, job.src_format, top, rows, job.padding);
      const RECT& clip = job.clips[page][i];
      const RECT rect{0, top, image.width, top + rows};
      OSDEP3 frame{};
      frame.ImageFrameSize = job.frame;
      const bool takes = placing.Takes(i, SendsImage(stream, page_start));
      if (taken_only && !job.taken[page][i]) continue;
      if (!taken_only) job.taken[page].push_back(takes);
      // A band that is refused names no frame.
      const OSDEP3* named = job.frame_once && frame_named ? nullptr : &frame;
      frame_named = frame_named || takes;
      const ERR_CODE code = BandOut(core.handle(), &clip, &band.bitmap, nullptr, &rect, named);
      if (!ok(("BandOut " + std::to_string(i)).c_str(), code, takes ? 0 : -203)) return false;
    }
    if (job.plain_end ? !ok("TerminatePage", TerminatePage(core.handle()))
                      : !ok("TerminatePageEx", core.EndPage())) {
      return false;
    }
  }
  return ok("DestroyJob", core.End());
}

// ---- The model ----

void Append(Image& sheet, const Image& rows) {
  sheet.pixels.insert(sheet.pixels.end(), rows.pixels.begin(), rows.pixels.end());
  sheet.height += rows.height;
}

// What a page shows: the caller's image without its frame, in grey for grey pixels, turned a
// quarter clockwise (the caller's row r becomes column width - 1 - r, its column c row c), then
// mirrored, then turned over. Language 2 turns over each band where it lies, and the raster
// language turns over nothing.
Image PageOf(const Job& job, int page, const Image& image) {
  const int f = job.frame;
  const POINT framed = SentSize(job, page);
  Image picture = Image::Filled(framed.x - 2 * f, framed.y - 2 * f, 3, 0);
  for (int y = 0; y < picture.height; ++y) {
    Bytes from = image.Row(y + f).subspan(3 * f, picture.pitch());
    std::ranges::copy(from, picture.Row(y).begin());
  }
  if (LayoutOf(job.src_format) == 0) {
    for (size_t i = 0; i < picture.pixels.size(); i += 3) {
      std::fill_n(&picture.pixels[i], 3, GrayOf(&picture.pixels[i]));
    }
  }

  Image shown = picture;
  if (Rotated(job, page)) {
    shown = Image::Filled(picture.height, picture.width, 3, 0);
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        std::copy_n(&picture.Row(shown.width - 1 - x)[3 * y], 3, &shown.Row(y)[3 * x]);
      }
    }
  }
  if (job.mirror) {
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width / 2; ++x) {
        std::swap_ranges(&shown.Row(y)[3 * x], &shown.Row(y)[3 * x + 3],
                         &shown.Row(y)[3 * (shown.width - 1 - x)]);
      }
    }
  }
  const auto turn_over = [&](int top, int end) {
    for (; top < --end; ++top) {
      std::swap_ranges(shown.Row(top).begin(), shown.Row(top).end(), shown.Row(end).begin());
    }
  };
  if (job.turn_over && job.language == PrinterLanguage::kLanguage3) turn_over(0, shown.height);
  if (job.turn_over && job.language == PrinterLanguage::kLanguage2) {
    for (size_t i = 0; i < job.bands[page].size(); ++i) {
      const auto& [top, rows] = job.bands[page][i];
      if (!job.taken[page][i]) continue;
      turn_over(std::clamp(top - f, 0, shown.height), std::clamp(top + rows - f, 0, shown.height));
    }
  }
  return shown;
}

// The caller's image of a page as far as its clips show it, paper elsewhere; or with `mask`, 255
// where it is shown and 0 elsewhere.
Image Shown(const Job& job, int page, bool mask) {
  const Image& image = job.images[page];
  Image shown = mask ? Image::Filled(image.width, image.height, 3, 0) : image;
  if (!mask) std::ranges::fill(shown.pixels, 255);
  for (size_t i = 0; i < job.bands[page].size(); ++i) {
    if (!job.taken[page][i]) continue;
    const int top = job.bands[page][i].first;
    const RECT clip = ShownClip(job, page, i);
    for (int y = top + clip.top; y < top + clip.bottom; ++y) {
      for (int x = clip.left; x < clip.right; ++x) {
        if (mask) {
          std::fill_n(&shown.Row(y)[3 * x], 3, 255);
        } else {
          std::copy_n(&image.Row(y)[3 * x], 3, &shown.Row(y)[3 * x]);
        }
      }
    }
  }
  return shown;
}

// Whether a band of the job shows only some of its columns.
bool CutsColumns(const Job& job) {
  for (size_t page = 0; page < job.clips.size(); ++page) {
    for (const RECT& clip : job.clips[page]) {
      if (clip.left > 0 || clip.right < job.images[page].width) return true;
    }
  }
  return false;
}

// The job with black wherever none of its clips shows the caller's pixels.
Job BlackUnderClips(const Job& job) {
  Job hidden = job;
  for (size_t page = 0; page < job.images.size(); ++page) {
    const Image mask = Shown(job, static_cast<int>(page), true);
    Image& image = hidden.images[page];
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      if (mask.pixels[i] == 0) image.pixels[i] = 0;
    }
  }
  return hidden;
}

bool AnyShown(const Image& mask, int y) {
  return std::ranges::any_of(mask.Row(y), [](uint8_t value) { return value != 0; });
}

// The 8 rows that end a sheet with gaps: paper, but for one dot in the first pixel of the first
// row, in yellow, or black where the pixels are grey; where pixels of light print in black alone,
// blue, or cyan from planes. It is mirrored with the pages, and language 2 reads it upward as it
// does every band of a page that is turned over.
Image Mark(const Job& job) {
  Image mark = Image::Filled(job.area.x, kMarkRows, 3, 255);
  const int row = job.turn_over && job.language == PrinterLanguage::kLanguage2 ? kMarkRows - 1 : 0;
  uint8_t* dot = &mark.Row(row)[3 * (job.mirror ? job.area.x - 1 : 0)];
  if (LayoutOf(job.src_format) == 0) {
    std::fill_n(dot, 3, 0);
  } else if (job.monochrome && !IsInks(job.src_format)) {
    dot[0] = 0;
    if (job.src_format < kPlanar) dot[1] = 0;
  } else {
    dot[2] = 0;
  }
  return mark;
}

// The same light from inks: bare paper is none of them, and the mark's yellow is yellow ink.
std::vector<Image> InksOf(const std::vector<Image>& sheets) {
  std::vector<Image> inks;
  for (const Image& sheet : sheets) {
    Image& ink = inks.emplace_back(Image::Filled(sheet.width, sheet.height, 4, 0));
    for (int y = 0; y < sheet.height; ++y) {
      for (int x = 0; x < sheet.width; ++x) {
        std::ranges::copy(Components(&sheet.Row(y)[3 * x], LayoutOf(kInks), x), &ink.Row(y)[4 * x]);
      }
    }
  }
  return inks;
}

// Each sheet in RGB, as far down as anything is printed on it.
std::vector<Image> ModelSheets(const Job& job) {
  const int first_gap = GapRows(tools::kSampleFirstPageGap);
  const int next_gap = GapRows(tools::kSampleNextPageGap);
  const auto paper = [&](int rows) { return Image::Filled(job.area.x, rows, 3, 255); };
  // Where the leading blank rows are left out, the gap above a page is among them. Language 3
  // keeps those of a page that is turned, whose top does not come first.
  const bool language3 = job.language == PrinterLanguage::kLanguage3;
  const auto leaves_out_top_of = [&](int page) {
    return job.save_paper && !IsBanner(job.sheet) &&
           (job.language == PrinterLanguage::kLanguage2 || Placing::LeavesOutTop(job, page));
  };
  // A caller who saves paper by himself wants no mark: the sheet then ends at its last row.
  const bool marked = job.sheet == Sheet::kPageGap && !job.save_paper;
  std::vector<Image> sheets;
  std::vector<int> reach;  // of each sheet: the row below the lowest that anything lands on
  const int pages = std::ssize(job.images);
  for (int page = 0; page < pages; ++page) {
    if (page == 0 || !IsBanner(job.sheet)) {
      sheets.push_back(paper(0));
      reach.push_back(0);
    }
    Image& sheet = sheets.back();
    const bool leaves_out_top = leaves_out_top_of(page);
    if (job.sheet == Sheet::kPageGap) Append(sheet, paper(page == 0 ? first_gap : next_gap));
    if (job.sheet == Sheet::kCutPageGap && !leaves_out_top) Append(sheet, paper(first_gap));
    Image picture = PageOf(job, page, Shown(job, page, false));
    const Image mask = PageOf(job, page, Shown(job, page, true));
    // Rows that no clip shows are not sent, unless blank paper gets ink: above the page's first
    // where it leaves them out, and below the sheet's last. Gaps are paper that is fed, not sent.
    int top = 0;
    if (leaves_out_top && language3) {
      while (top < picture.height && !AnyShown(mask, top)) ++top;
    }
    // Language 2 leaves out the rows above the first that a band brings, white or not, and its
    // page starts there, with a blank top of its own that it may feed past.
    if (leaves_out_top && job.language == PrinterLanguage::kLanguage2) {
      top = picture.height;
      for (size_t i = 0; i < job.bands[page].size(); ++i) {
        const auto& [band_top, rows] = job.bands[page][i];
        if (job.taken[page][i] && band_top + rows > job.frame) {
          top = std::min(top, std::max(band_top - job.frame, 0));
        }
      }
    }
    const int first = sheet.height - top;  // the sheet's row of the page's top
    picture.pixels.erase(picture.pixels.begin(), picture.pixels.begin() + top * picture.pitch());
    picture.height -= top;
    Append(sheet, picture);
    for (int y = mask.height; y > top; --y) {
      if (AnyShown(mask, y - 1)) {
        reach.back() = std::max(reach.back(), first + y);
        break;
      }
    }
    // Language 3 feeds a banner to its last page's end, unless its caller saves paper. Where blank
    // paper gets ink, its white does that instead.
    if (job.sheet == Sheet::kBanner && !job.save_paper && !job.blank_ink && language3) {
      reach.back() = sheet.height;
    }
    if (job.blank_ink) {
      // Blank paper that gets ink goes out as white: the rows of a page that no band brought, all
      // of them on a page without bands. A caller who saves paper ends his banner with its last
      // band, and the white still owed below it is not sent. A rotated page gets white beside its
      // bands, which are its columns and span its length, so it owes none below them; a page
      // turned over brings its blank top at once.
      // The white owed below the page's lowest band, in whatever order its bands came.
      // A band that is refused is none of the page's, but the white held for the rows above the
      // page goes out ahead of it all the same.
      Bands bands;
      bool refused = false;
      for (size_t i = 0; i < job.bands[page].size(); ++i) {
        if (job.taken[page][i]) bands.push_back(job.bands[page][i]);
        refused = refused || !job.taken[page][i];
      }
      const bool ends_with_band = IsBanner(job.sheet) && job.save_paper;
      int end = sheet.height;
      if (ends_with_band && refused) reach.back() = std::max(reach.back(), first);
      if (bands.empty()) {
        if (ends_with_band) end = 0;
      } else if (!Rotated(job, page) && !job.turn_over && ends_with_band) {
        int bottom = 0;
        for (const auto& [top, rows] : bands) bottom = std::max(bottom, top + rows - job.frame);
        end = first + std::clamp(bottom, 0, mask.height);
      }
      reach.back() = std::max(reach.back(), end);
    }
  }
  // The closing mark lies below the last page, which the sheet thus keeps whole.
  for (size_t i = 0; i < sheets.size() && !marked; ++i) {
    sheets[i].height = reach[i];
    sheets[i].pixels.resize(sheets[i].pitch() * reach[i]);
  }
  if (marked) Append(sheets.back(), Mark(job));
  // Black ink alone prints the grey of the light.
  for (Image& sheet : sheets) {
    for (size_t i = 0; job.monochrome && i < sheet.pixels.size(); i += 3) {
      std::fill_n(&sheet.pixels[i], 3, GrayOf(&sheet.pixels[i]));
    }
  }
  return sheets;
}

// ---- What came out ----

// Over the samples that both have.
double MeanError(const Image& a, const Image& b) {
  const size_t samples = std::min(a.pixels.size(), b.pixels.size());
  int64_t sum = 0;
  for (size_t i = 0; i < samples; ++i) sum += std::abs(a.pixels[i] - b.pixels[i]);
  return samples == 0 ? 0 : static_cast<double>(sum) / samples;
}

std::vector<Image> PrintedSheets(const std::vector<uint8_t>& bytes) {
  std::vector<Image> sheets;
  for (const tools::Page& page : ReadPages(tools::Stream(bytes))) {
    sheets.push_back(RenderAsFarAsItReaches(page));
  }
  return sheets;
}

using SheetDots = std::vector<std::vector<Image>>;  // each ink's plane, on each sheet

bool IsBlank(Bytes row) {
  return std::ranges::all_of(row, [](uint8_t dot) { return dot == 0; });
}

// The dots of every ink on each sheet, without the blank paper below the last, and above the first
// with `from_first`.
SheetDots Dots(const std::vector<uint8_t>& bytes, bool from_first = false) {
  SheetDots sheets;
  for (const tools::DotPage& page : ReadDotPages(tools::Stream(bytes))) {
    std::vector<Image> planes;
    for (int color = 0; color < 16; ++color) {
      if (std::ranges::none_of(page.blocks,
                               [&](const auto& block) { return block.color == color; })) {
        continue;
      }
      Image plane = DotPlane(page, color);
      while (plane.height > 0 && IsBlank(plane.Row(plane.height - 1))) {
        plane.pixels.resize(plane.pitch() * --plane.height);
      }
      planes.push_back(std::move(plane));
    }
    if (planes.empty()) continue;
    int top = 0;
    while (from_first && std::ranges::all_of(planes, [&](const Image& plane) {
             return top < plane.height && IsBlank(plane.Row(top));
           })) {
      ++top;
    }
    for (Image& plane : planes) {
      plane.pixels.erase(plane.pixels.begin(), plane.pixels.begin() + top * plane.pitch());
      plane.height -= top;
    }
    sheets.push_back(std::move(planes));
  }
  return sheets;
}

int64_t CountDots(const SheetDots& sheets) {
  int64_t count = 0;
  for (const auto& planes : sheets) {
    for (const Image& plane : planes) {
      count += std::ranges::count_if(plane.pixels, [](uint8_t dot) { return dot != 0; });
    }
  }
  return count;
}

// Over the sheets and planes that both have; every dot of a sheet or plane that one lacks.
int64_t DifferentDots(const SheetDots& a, const SheetDots& b) {
  if (a.size() != b.size()) return CountDots(a) + CountDots(b) + 1;
  int64_t count = 0;
  for (size_t sheet = 0; sheet < a.size(); ++sheet) {
    if (a[sheet].size() != b[sheet].size()) return CountDots(a) + CountDots(b) + 1;
    for (size_t plane = 0; plane < a[sheet].size(); ++plane) {
      const Image& x = a[sheet][plane];
      const Image& y = b[sheet][plane];
      for (int row = 0; row < std::max(x.height, y.height); ++row) {
        for (int column = 0; column < std::max(x.width, y.width); ++column) {
          const auto at = [&](const Image& image) {
            return row < image.height && column < image.width ? image.Row(row)[column] : 0;
          };
          count += at(x) != at(y);
        }
      }
    }
  }
  return count;
}

// Language 2's model: the model's sheets, each printed as a plain page in RGB, as long as the job's
// pages at least. A banner goes as a banner of plain pages, each in one band: the blank top that
// is fed past ends where the rest of its first page gets too short to weave, as the job's does.
std::vector<uint8_t> PlainPrint(const Job& job, const std::vector<Image>& sheets) {
  std::vector<uint8_t> stream;
  tools::CoreJob core(ResourcePath(job), [&](Bytes bytes) {
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    return true;
  });
  Job plain;
  plain.language = job.language;
  plain.halftone_type = job.halftone_type;
  plain.monochrome = job.monochrome;
  plain.src_format = IsInks(job.src_format) ? kInks : kRgb;
  const bool banner = job.sheet == Sheet::kBanner;
  if (banner) plain.sheet = Sheet::kBanner;
  const int length = std::ranges::max(sheets, {}, &Image::height).height;
  if (length == 0) return stream;  // no dots at all
  const int page_length = banner ? job.area.y : std::max(length, job.area.y);
  tools::CoreRecords records = Records(plain, {job.area.x, page_length}, false);
  // A blank top is fed past, unless the page has a gap above it, and that changes the dots.
  if (job.sheet == Sheet::kPageGap || job.sheet == Sheet::kCutPageGap) {
    records.job.ex_option2 |= KVCG_EX2_NO_TOP_SKIP;
  }
  const auto page = [&](const Image& sheet, int top) {
    EXPECT_EQ(core.StartPage(records.page), 0);
    const int rows = std::clamp(sheet.height - top, 0, page_length);
    if (rows > 0) {
      const Band band(sheet, plain.src_format, top, rows);
      const RECT clip{0, 0, sheet.width, rows};
      const RECT rect{0, 0, sheet.width, rows};
      EXPECT_EQ(BandOut(core.handle(), &clip, &band.bitmap, nullptr, &rect, nullptr), 0);
    }
    EXPECT_EQ(core.EndPage(), 0);
  };
  EXPECT_EQ(core.Start(records.job), 0);
  for (size_t i = 0; i < (banner ? job.images.size() : sheets.size()); ++i) {
    if (banner) {
      page(sheets.front(), static_cast<int>(i) * job.area.y);
    } else {
      page(sheets[i], 0);
    }
  }
  EXPECT_EQ(core.End(), 0);
  return stream;
}

// The length that language 3 reports at the job's end, in millimetres: the paper of every page,
// or of a sheet in whole papers, or, where blank paper is saved, as far as the last sheet's rows
// reach. The gaps of a sheet are not counted, and a sheet that saved all its paper printed none.
int PrintedMillimetres(const Job& job, const std::vector<Image>& model) {
  const int pages = std::ssize(job.images);
  const int paper = job.area.y + 70;  // of MakeCoreRecords
  int64_t lines = 0;
  if (job.save_paper || job.sheet == Sheet::kPageGap) {
    lines = model.back().height;
  } else if (!IsBanner(job.sheet)) {
    lines = int64_t{pages} * paper;
  } else {
    lines = (int64_t{pages - 1} * job.area.y + paper + paper - 1) / paper * paper;
  }
  int millimetres = static_cast<int>(lines * 254 / (10 * kSourceDpi));
  if (job.sheet == Sheet::kPageGap) {
    millimetres -= tools::kSampleFirstPageGap / 10;
    millimetres -= GapRows(tools::kSampleNextPageGap) * (pages - 1) * 254 / (10 * kSourceDpi);
  }
  return std::max(millimetres, 0);
}

int ReportedMillimetres(const std::vector<uint8_t>& stream) {
  const std::vector<uint8_t> value = JobRecord(tools::Stream(stream), kLengthTag);
  return value.size() == 2 ? static_cast<int16_t>(value[0] | value[1] << 8) : INT32_MIN;
}

// The same job, of RGB pixels (grey where the job's are).
std::vector<Image> PlainSheets(const Job& job) {
  Job plain = job;
  // The closing mark of a monochrome page differs between planes and pixels.
  plain.src_format = job.src_format >= kPlanar ? kPlanar + kRgb : kRgb;
  for (Image& image : plain.images) {
    for (size_t i = 0; LayoutOf(job.src_format) == 0 && i < image.pixels.size(); i += 3) {
      std::fill_n(&image.pixels[i], 3, GrayOf(&image.pixels[i]));
    }
  }
  std::vector<uint8_t> stream;
  EXPECT_TRUE(Print(plain, stream));
  return PrintedSheets(stream);
}

TEST(SheetExplorer, EveryPageLandsWhereTheLayoutPutsIt) {
  Explore(1600, [](uint32_t, Random& random) {
    Job job = RandomJob(random);
    SCOPED_TRACE(Describe(job));
    std::vector<uint8_t> stream;
    if (!Print(job, stream)) return;
    const std::vector<Image> model = ModelSheets(job);
    // The sample file that counts dots also reports the length: of a page-gap sheet also where it
    // shows nothing.
    if (job.count_dots && (!model.back().pixels.empty() || job.sheet == Sheet::kPageGap)) {
      EXPECT_EQ(ReportedMillimetres(stream), PrintedMillimetres(job, model));
    }
    if (job.language != PrinterLanguage::kLanguage2) {
      const std::vector<Image> printed = PrintedSheets(stream);
      const std::vector<Image> sheets =
          IsInks(job.src_format) && !job.monochrome ? InksOf(model) : model;
      ASSERT_EQ(printed.size(), sheets.size());
      // JPEG strips come back near the model, and as those of the same job of plain pixels do,
      // but for the closing mark, which each format draws in its own way, and the rows that may
      // share its strip.
      if (job.jpeg && job.src_format % kPlanar != kRgb) {
        std::vector<Image> ours = printed, plain = PlainSheets(job);
        if (job.sheet == Sheet::kPageGap && !job.save_paper) {
          for (std::vector<Image>* sheets : {&ours, &plain}) {
            Image& last = sheets->back();
            last.height = std::max(last.height - 2 * kMarkRows, 0);
            last.pixels.resize(last.pitch() * last.height);
          }
        }
        EXPECT_TRUE(ours == plain);
      }
      for (size_t i = 0; i < sheets.size(); ++i) {
        EXPECT_EQ(printed[i].width, sheets[i].width) << "sheet " << i;
        EXPECT_EQ(printed[i].height, sheets[i].height) << "sheet " << i;
        if (sheets[i].height == 0) continue;  // of no particular colour
        if (job.jpeg) {
          EXPECT_LE(MeanError(printed[i], sheets[i]), kJpegMeanError) << "sheet " << i;
        } else {
          EXPECT_EQ(MaxError(printed[i], sheets[i]), 0) << "sheet " << i;
        }
      }
      return;
    }
    // Saving paper, language 2 feeds the blank top past as far as its first dot, where the page's
    // length allows.
    const auto dots = Dots(stream, job.save_paper);
    // What the clips hide is never printed, nor moves a dot: black under them changes nothing.
    if (CutsColumns(job)) {
      Job hidden = BlackUnderClips(job);
      std::vector<uint8_t> black;
      ASSERT_TRUE(Print(hidden, black));
      EXPECT_EQ(DifferentDots(dots, Dots(black, job.save_paper)), 0) << "black under the clips";
    }
    // Rows that refused bands leave unsent above others move the dots below them, as any rows of
    // a page that are not sent do, so such a job is held to itself without the refused bands: a
    // refusal changes nothing else.
    const bool refused = std::ranges::any_of(
        job.taken, [](const std::vector<bool>& taken) { return std::ranges::count(taken, false); });
    if (refused) {
      std::vector<uint8_t> taken;
      ASSERT_TRUE(Print(job, taken, /*taken_only=*/true));
      EXPECT_EQ(DifferentDots(Dots(stream, job.save_paper), Dots(taken, job.save_paper)), 0);
      return;
    }
    const auto expected = Dots(PlainPrint(job, model), job.save_paper);
    // Error diffusion starts afresh below rows that are not sent, where the plain page runs on
    // through white rows; that moves a few dots. Such rows are the gaps, and, on a banner, those
    // that a page leaves unsent at its foot, or at its top below the first page, whose blank top
    // alone is fed past.
    const auto leaves_rows = [&](size_t page) {
      int top = INT32_MAX, bottom = 0;
      for (const auto& [band_top, rows] : job.bands[page]) {
        top = std::min(top, band_top);
        bottom = std::max(bottom, band_top + rows);
      }
      const bool above = page > 0 && top > 0;
      const bool below = page + 1 < job.bands.size() && bottom - job.frame < job.area.y;
      return above || below;
    };
    const bool gaps = job.sheet == Sheet::kPageGap || job.sheet == Sheet::kCutPageGap;
    bool unsent = false;
    for (size_t page = 0; job.sheet == Sheet::kBanner && page < job.bands.size(); ++page) {
      unsent = unsent || leaves_rows(page);
    }
    const bool diffused = job.halftone_type == 6 && (gaps || unsent);
    // Where a clip starts a band's rows past the plain page's first column, colour conversion
    // starts there too, afresh: the grid offsets and the roundings that it draws along a row, and
    // the smoothing of flat blocks, begin at the clip's first pixel, and so does error diffusion.
    // Some dots inside such a clip thus differ from the plain page's; none lies outside it, which
    // the job with black under its clips holds above. Saving paper, the page then begins at its
    // own first dot, which may be another than the plain page's, and the whole page moves with it.
    const bool restarted = CutsColumns(job);
    if (restarted && job.save_paper) return;
    // A share of the dots, and at least the pair that a fresh start moves on a page of few.
    EXPECT_LE(DifferentDots(dots, expected), restarted  ? CountDots(expected) / 20 + 2
                                             : diffused ? CountDots(expected) / 50 + 2
                                                        : 0);
  });
}

}  // namespace
}  // namespace kvcg::test

// A careless filter: random jobs, through the front end or the core, in which one call is refused
// or one write of the print stream fails or is taken in part, and which the filter carries on with
// as if nothing had happened. Whatever went wrong, what reached the printer must say so or be
// whole, and the next job of the process must print as the first one would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kvcg/frontend.h"
#include "resource/resource_file.h"
#include "tests/failures/faults.h"
#include "tests/support/explore.h"
#include "tests/support/sample_job.h"
#include "tools/printer/dot_page.h"
#include "tools/printer/pages.h"

namespace kvcg::test {
namespace {

using tools::PrinterLanguage;

// ---- The printer ----

// How the print stream refuses a write.
enum class Refusal {
  kError,        // takes nothing and answers -1
  kNothing,      // takes nothing and answers 0
  kExcessCount,  // takes nothing and claims a byte more
  kAllButOne,    // takes all but the last byte and says so
};

struct WriteFault {
  size_t write;  // counted from 0 in the job
  Refusal refusal;
};

// Takes what a job writes, and refuses the write that its fault names.
class PrintStream {
 public:
  void Start(std::optional<WriteFault> fault = {}) {
    m_fault = fault;
    writes = 0;
    bytes.clear();
    refused_at.reset();
  }

  // Returns the count that the stream answers.
  int Take(Bytes offered) {
    const int count = static_cast<int>(offered.size());
    int answer = count;
    if (m_fault && writes == m_fault->write) {
      switch (m_fault->refusal) {
        case Refusal::kError:
          answer = -1;
          break;
        case Refusal::kNothing:
          answer = 0;
          break;
        case Refusal::kExcessCount:
          answer = count + 1;
          break;
        case Refusal::kAllButOne:
          answer = std::max(count - 1, 0);
          break;
      }
      offered = offered.first(m_fault->refusal == Refusal::kAllButOne ? answer : 0);
    }
    ++writes;
    bytes.insert(bytes.end(), offered.begin(), offered.end());
    if (answer != count && !refused_at) refused_at = bytes.size();
    return answer;
  }

  size_t writes = 0;
  std::vector<uint8_t> bytes;
  // The bytes in the stream once the refused write had been answered, if it was.
  std::optional<size_t> refused_at;

 private:
  std::optional<WriteFault> m_fault;
};

PrintStream g_stream;

int FrontEndStream(const unsigned char* bytes, int count) {
  return g_stream.Take({bytes, static_cast<size_t>(count)});
}

// The stand-in printer reads the whole of it: every command, and every page that it can draw.
testing::AssertionResult ReadsToItsEnd(const std::vector<uint8_t>& bytes,
                                       PrinterLanguage language) {
  try {
    const tools::Stream stream(bytes);
    if (language == PrinterLanguage::kLanguage2) {
      tools::ReadDotPages(stream);
    } else if (language != PrinterLanguage::kPage) {
      tools::ReadPages(stream);
    }
  } catch (const tools::MalformedStream& error) {
    return testing::AssertionFailure() << error.what();
  }
  return testing::AssertionSuccess();
}

// ---- The jobs ----

// Resource files for all jobs: strips in JPEG or RHV2, dot counts asked for or not.
const SampleFile& Resources(bool lossless, bool count_dots) {
  static const SampleFile files[2][2] = {
      {SampleFile(tools::SampleResources({})),
       SampleFile(tools::SampleResources({.count_dots = true}))},
      {SampleFile(tools::SampleResources(kLosslessSample)),
       SampleFile(
           tools::SampleResources({.encoding = tools::StripEncoding::kRhv2, .count_dots = true}))},
  };
  return files[lossless][count_dots];
}

struct PageDraw {
  tools::Image picture;
  std::vector<int> bands;  // the lines of each, through the core
  std::vector<int> order;  // of the bands as they are sent
};

// A job as the filter is asked to print it.
struct JobDraw {
  std::optional<PrinterLanguage> language;  // none: through the front end
  bool lossless = false;
  bool count_dots = false;
  bool gray = false;
  bool banner = false;
  bool page_gap = false;
  bool blank_ink = false;        // blank paper gets ink, and goes through the engine too
  bool composite_black = false;  // which refuses the automatic colour corrections
  int halftone_type = 3;
  uint32_t ex_option = 0;      // of the job's records, through the core
  bool rotate = false;         // language 3 only
  bool any_order = false;      // bands bottom-up or shuffled, where the language takes them so
  const char* page_size = "";  // through the front end
  std::vector<PageDraw> pages;
};

// Whether the job's pages share one sheet: a banner's, or one with gaps that are not cut apart.
bool OnOneSheet(const JobDraw& job) {
  return job.banner || (job.page_gap && !(job.ex_option & KVCG_EX_AC));
}

std::ostream& operator<<(std::ostream& out, const JobDraw& job) {
  if (job.language) {
    out << "core, mw_type " << static_cast<uint32_t>(*job.language);
  } else {
    out << "front end, " << job.page_size;
  }
  out << (job.gray ? ", grey" : ", colour") << (job.lossless ? ", RHV2" : ", JPEG")
      << (job.count_dots ? ", dot counts" : "") << (job.banner ? ", banner" : "")
      << (job.page_gap ? ", page gap" : "") << (job.blank_ink ? ", blank ink" : "")
      << (job.composite_black ? ", composite black" : "") << ", halftone type " << job.halftone_type
      << (job.rotate ? ", rotated" : "") << (job.any_order ? ", bands in any order" : "");
  if (job.ex_option != 0) out << ", ex_option 0x" << std::hex << job.ex_option << std::dec;
  for (const PageDraw& page : job.pages) {
    out << ", a page of " << page.picture.width << " x " << page.picture.height;
  }
  return out;
}

// Left out of the draw: bands through the core with clips and frames of their own, and source
// formats but light and grey, which change what the page shows and not what a refusal costs; the
// sheet explorer draws them against a model of the page.
JobDraw DrawJob(Random& random) {
  constexpr PrinterLanguage kLanguages[] = {PrinterLanguage::kLanguage2,
                                            PrinterLanguage::kLanguage3, PrinterLanguage::kRaster,
                                            PrinterLanguage::kPage};
  constexpr const char* kPageSizes[] = {"custom.302.6x432", "10x12in_BannerNMgn",
                                        "10x12in_RollNMgn"};
  JobDraw job;
  if (!random.OneIn(3)) job.language = kLanguages[random.Between(0, 3)];
  job.lossless = random.OneIn(2);
  job.count_dots = random.OneIn(2);
  job.gray = random.OneIn(3);
  if (job.language) {
    job.banner = random.OneIn(3);
    job.page_gap = random.OneIn(3);
    job.blank_ink = random.OneIn(3);
    // A grey page of composite black is a set-up of its own, which the hybrid halftoner refuses,
    // and the page language leaves the colour correction to the print mode.
    job.composite_black = !job.gray && job.language != PrinterLanguage::kPage && random.OneIn(3);
    // Error diffusion on a thread per ink, where the engine's dots are printed.
    const bool halftoned =
        job.language == PrinterLanguage::kLanguage2 || job.language == PrinterLanguage::kPage;
    if (halftoned && random.OneIn(3)) job.halftone_type = 6;
    // Options of the sheet and its feed, mirror and flip, each by itself or with others.
    constexpr uint32_t kOptions[] = {KVCG_EX_AC, KVCG_EX_CL, KVCG_EX_FH, KVCG_EX_FV, KVCG_EX_SP,
                                     KVCG_EX_CP, KVCG_EX_PC, KVCG_EX_TB, KVCG_EX_SI, KVCG_EX_FA,
                                     KVCG_EX_NP, KVCG_EX_NL, KVCG_EX_NC, KVCG_EX_PL};
    for (const uint32_t option : kOptions) {
      if (random.OneIn(6)) job.ex_option |= option;
    }
    // A feed is silent or fast, not both: the job's start refuses that.
    if (job.ex_option & KVCG_EX_SI) job.ex_option &= ~KVCG_EX_FA;
    job.rotate = job.language == PrinterLanguage::kLanguage3 && random.OneIn(4);
    // Language 2 sends its dots in page order, and refuses a band above the last one.
    job.any_order = job.language != PrinterLanguage::kLanguage2 && random.OneIn(3);
  } else {
    job.page_size = kPageSizes[random.Between(0, 2)];
  }
  // Through the front end, lines may be shorter or longer than the page is wide, and a page may
  // have none.
  const int width = job.language ? random.Between(8, 80) : random.Between(1, 1300);
  for (int pages = random.Between(1, 3); pages > 0; --pages) {
    const int lines = random.Between(job.language ? 1 : 0, 20);
    PageDraw page{NoisePicture(random, width, lines, job.gray ? 1 : 3), {}, {}};
    for (int left = lines; left > 0; left -= page.bands.back()) {
      page.bands.push_back(std::min(left, random.Between(1, 12)));
    }
    for (int band = 0; band < std::ssize(page.bands); ++band) page.order.push_back(band);
    if (job.any_order && random.OneIn(2)) {
      std::ranges::reverse(page.order);
    } else if (job.any_order) {
      for (size_t i = page.order.size(); i > 1; --i) {
        std::swap(page.order[i - 1], page.order[random.Between(0, i - 1)]);
      }
    }
    job.pages.push_back(std::move(page));
  }
  return job;
}

// ---- The filter ----

// The calls of a job in their order.
enum class CallKind { kStartJob, kStartPage, kLine, kEndPage, kEndJob };

struct PlannedCall {
  CallKind kind;
  int page = 0;
  int part = 0;  // the line or band
};

std::vector<PlannedCall> Plan(const JobDraw& job) {
  std::vector<PlannedCall> calls = {{CallKind::kStartJob}};
  for (int p = 0; p < std::ssize(job.pages); ++p) {
    calls.push_back({CallKind::kStartPage, p});
    const PageDraw& page = job.pages[p];
    const int parts = job.language ? std::ssize(page.bands) : page.picture.height;
    for (int part = 0; part < parts; ++part) calls.push_back({CallKind::kLine, p, part});
    calls.push_back({CallKind::kEndPage, p});
  }
  calls.push_back({CallKind::kEndJob});
  return calls;
}

// What the slip of a job may reach: the job that is open through the core, and its records.
struct Reach {
  tools::CoreJob* core = nullptr;
  const tools::CoreRecords* records = nullptr;
};

// A call that the filter should not have made. It is made before the job's call `at`; the filter
// does not look at its answer, but goes on with the rest.
struct Slip {
  const char* name;
  std::function<int(const Reach&)> call;
  size_t at = 0;
  bool ends_job = false;
  // A refusal that is the call's alone: the job ends as if the call had not been made.
  bool own = false;
};

// What the filter does wrong in a job: a slip, records that the library refuses at each page, or
// a write that the print stream refuses.
struct Mistake {
  std::optional<Slip> slip = {};
  const char* setup_name = nullptr;
  std::function<void(tools::CoreRecords&)> setup = {};
  std::optional<WriteFault> write = {};
  // Not a mistake: the careful caller aborts this page, which then keeps its place.
  std::optional<int> aborted_page = {};
};

struct Outcome {
  std::optional<int> job_end;     // what the first call that ends the job answered
  std::optional<int> slip;        // what the slip answered
  std::optional<int> first_page;  // what the first page's start answered
  int64_t leaked_blocks = 0;
};

// Prints jobs as a filter that never looks at an answer would.
class CarelessFilter {
 public:
  // Through the front end the jobs share one session, which starts here.
  explicit CarelessFilter(const JobDraw& job) : m_job(job), m_plan(Plan(job)) {
    if (!job.language) Open();
  }
  ~CarelessFilter() {
    if (!m_job.language) kvcgRelease();
  }

  const std::vector<PlannedCall>& plan() const { return m_plan; }

  Outcome Print(const Mistake& mistake = {}) {
    m_mistake = &mistake;
    m_outcome = {};
    g_stream.Start(mistake.write);
    kvs_resUnLoadFile();
    const int64_t blocks = LiveBlocks();
    if (m_job.language) {
      PrintThroughCore();
      kvs_resUnLoadFile();
      m_outcome.leaked_blocks = LiveBlocks() - blocks;
    } else {
      PrintThroughFrontEnd();
    }
    return m_outcome;
  }

 private:
  void Open() {
    KVCG_CALLBACKS callbacks{nullptr, std::malloc, std::free, {}};
    std::ranges::fill(callbacks.required, std::abort);
    kvcgInitialize("K6100", &callbacks);
    kvcgSetResource(KVCG_RESOURCE_FILE, Resources(m_job.lossless, m_job.count_dots).path().c_str());
    kvcgSetPrintOption("PageSize", m_job.page_size);
    kvcgSetPrintOption("MediaType", "M360_Speed");
    kvcgSetPrintOption("ColorModel", m_job.gray ? "Gray" : "RGB");
  }

  // Makes the slip, if it comes before call `index`, and then the call.
  void Call(size_t index, const Reach& reach, const std::function<int()>& call) {
    const std::optional<Slip>& slip = m_mistake->slip;
    if (slip && slip->at == index) {
      m_outcome.slip = slip->call(reach);
      if (slip->ends_job && !m_outcome.job_end) m_outcome.job_end = m_outcome.slip;
    }
    const int answer = call();
    const CallKind kind = m_plan[index].kind;
    if (kind == CallKind::kEndJob && !m_outcome.job_end) m_outcome.job_end = answer;
    if (kind == CallKind::kStartPage && m_plan[index].page == 0) m_outcome.first_page = answer;
  }

  void PrintThroughFrontEnd() {
    for (size_t i = 0; i < m_plan.size(); ++i) {
      const PlannedCall& planned = m_plan[i];
      const tools::Image& picture = m_job.pages[planned.page].picture;
      Call(i, {}, [&] {
        switch (planned.kind) {
          case CallKind::kStartJob:
            return kvcgStartJob(FrontEndStream, "17");
          case CallKind::kStartPage:
            return kvcgStartPage();
          case CallKind::kLine:
            return kvcgRasterOut(picture.Row(planned.part).data(), picture.pitch(), 0);
          case CallKind::kEndPage:
            return kvcgEndPage(m_mistake->aborted_page == planned.page);
          case CallKind::kEndJob:
            return kvcgEndJob();
        }
        return 0;
      });
    }
  }

  void PrintThroughCore() {
    tools::CoreJob core(Resources(m_job.lossless, m_job.count_dots).path(), [](Bytes bytes) {
      return std::cmp_equal(g_stream.Take(bytes), bytes.size());
    });
    // The weave engine takes no page shorter than its unit's passes reach.
    int height = 40;
    for (const PageDraw& page : m_job.pages) height = std::max(height, page.picture.height);
    // A rotated page's rows run along its length.
    const int width = m_job.pages[0].picture.width;
    tools::CoreRecords records = MakeCoreRecords(
        *m_job.language, m_job.rotate ? POINT{height, width} : POINT{width, height});
    if (m_job.gray) MakeMonochrome(records);
    if (m_job.banner) records.job.ex_option |= KVCG_EX_BR;
    if (m_job.page_gap) records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
    records.page.halftone_type = m_job.halftone_type;
    if (m_job.composite_black) records.job.ex_option |= KVCG_EX_CB;
    // A highlight puts ink on white paper.
    static const MGZT_PARAMS kHighlight = [] {
      MGZT_PARAMS highlight{};
      highlight.highlight_point = 1;
      return highlight;
    }();
    if (m_job.blank_ink) records.page.lpMGZT_params = &kHighlight;
    records.job.ex_option |= m_job.ex_option;
    records.page.doRotation = m_job.rotate;
    if (m_mistake->setup) m_mistake->setup(records);

    const Reach reach{&core, &records};
    std::vector<uint8_t> band;
    for (size_t i = 0; i < m_plan.size(); ++i) {
      const PlannedCall& planned = m_plan[i];
      const PageDraw& page = m_job.pages[planned.page];
      Call(i, reach, [&] {
        switch (planned.kind) {
          case CallKind::kStartJob:
            return core.Start(records.job);
          case CallKind::kStartPage:
            return core.StartPage(records.page);
          case CallKind::kLine: {
            const int sent = page.order[planned.part];
            int top = 0;
            for (int b = 0; b < sent; ++b) top += page.bands[b];
            const int lines = page.bands[sent];
            const auto rows = page.picture.pixels.begin() + top * page.picture.pitch();
            band.assign(rows, rows + lines * page.picture.pitch());
            return core.PrintBand(band, page.picture.width, top, lines);
          }
          case CallKind::kEndPage:
            return core.EndPage(m_mistake->aborted_page == planned.page);
          case CallKind::kEndJob:
            return core.End();
        }
        return 0;
      });
    }
  }

  const JobDraw& m_job;
  const std::vector<PlannedCall> m_plan;
  const Mistake* m_mistake = nullptr;
  Outcome m_outcome;
};

// ---- The mistakes ----

// A slip, and the places before calls of the plan where it is out of order.
struct SlipKind {
  Slip slip;
  std::function<bool(size_t)> fits;
};

// Each kind at each of its places.
std::vector<Slip> Placed(std::span<const SlipKind> kinds, size_t calls) {
  std::vector<Slip> slips;
  for (const SlipKind& kind : kinds) {
    for (size_t at = 0; at < calls; ++at) {
      if (!kind.fits(at)) continue;
      slips.push_back(kind.slip);
      slips.back().at = at;
    }
  }
  return slips;
}

// Before a call that the page is open for: a line or band, or the page's end.
bool InPage(const std::vector<PlannedCall>& plan, size_t i) {
  return plan[i].kind == CallKind::kLine || plan[i].kind == CallKind::kEndPage;
}

// Slips of the front end, with the places where each is out of order.
std::vector<Slip> FrontEndSlips(const std::vector<PlannedCall>& plan) {
  static const uint8_t line[3] = {};
  const auto anywhere = [](size_t) { return true; };
  const auto in_page = [&](size_t i) { return InPage(plan, i); };
  const auto between_pages = [&](size_t i) {
    return plan[i].kind == CallKind::kStartPage || plan[i].kind == CallKind::kEndJob;
  };
  const auto in_job = [&](size_t i) { return i > 0; };
  const SlipKind kinds[] = {
      {{"kvcgRasterOut of no line", [](const Reach&) { return kvcgRasterOut(nullptr, 3, 0); }},
       anywhere},
      {{"kvcgRasterOut of a negative count",
        [](const Reach&) { return kvcgRasterOut(line, -1, 0); }},
       anywhere},
      {{"kvcgStartPage on an open page", [](const Reach&) { return kvcgStartPage(); }}, in_page},
      {{"kvcgEndPage without a page", [](const Reach&) { return kvcgEndPage(0); }}, between_pages},
      {{"kvcgStartJob in an open job",
        [](const Reach&) { return kvcgStartJob(FrontEndStream, "18"); }},
       in_job},
      {{"kvcgEndJob on an open page", [](const Reach&) { return kvcgEndJob(); }, 0, true}, in_page},
      {{"kvcgGetPageAttribute of an unknown kind",
        [](const Reach&) {
          int value;
          return kvcgGetPageAttribute(9, &value);
        }},
       anywhere},
  };
  return Placed(kinds, plan.size());
}

// Slips of a caller of the core, and the careful caller's correction of a refused page. On a banner
// or page-gap sheet a page stays open between the pages of the sheet, but each page still ends
// once.
std::vector<Slip> CoreSlips(const std::vector<PlannedCall>& plan, const JobDraw& job) {
  const PrinterLanguage language = *job.language;
  const bool raster = language == PrinterLanguage::kRaster;
  const bool language3 = language == PrinterLanguage::kLanguage3;
  static const std::vector<uint8_t> pixels(3 * 8 * 2, 0x80);
  static const BANDBMP bitmap{3 * 8, const_cast<uint8_t*>(pixels.data()), nullptr};
  // Narrower than a line of the narrowest page, grey or not.
  static const BANDBMP narrow{2, const_cast<uint8_t*>(pixels.data()), nullptr};
  const auto anywhere = [](size_t i) { return i > 0; };
  const auto before_pages = [](size_t i) { return i == 1; };
  const auto in_page = [&](size_t i) { return InPage(plan, i); };
  // After a page's end, before the next page or the job's end.
  const auto after_page = [&](size_t i) {
    return (plan[i].kind == CallKind::kStartPage && plan[i].page > 0) ||
           plan[i].kind == CallKind::kEndJob;
  };
  const auto page_start = [&](size_t i) { return plan[i].kind == CallKind::kStartPage; };
  // Page records that the core refuses before the page begins: composite black refuses the
  // automatic colour corrections, and language 3 halftone type 5. A later page of a sheet only
  // lengthens the sheet, whatever its records, and a later page of language 3 halftones as the
  // first did.
  const auto refusable = [&](size_t i) {
    const bool first = plan[i].page == 0;
    return page_start(i) && (first || !OnOneSheet(job)) &&
           (job.composite_black || (language3 && first));
  };
  const auto handle = [](const Reach& reach) { return reach.core->handle(); };
  std::vector<SlipKind> kinds = {
      {{"BandOut without a bitmap",
        [=](const Reach& reach) {
          const RECT rect{0, 0, 8, 2};
          return BandOut(handle(reach), &rect, nullptr, nullptr, &rect, nullptr);
        }},
       anywhere},
      {{"BandOut of a band upside down",
        [=](const Reach& reach) {
          const RECT clip{0, 0, 8, 2};
          const RECT band{0, 2, 8, 0};
          return BandOut(handle(reach), &clip, &bitmap, nullptr, &band, nullptr);
        }},
       anywhere},
      {{"BandOut of a bitmap too narrow for its band",
        [=](const Reach& reach) {
          const RECT rect{0, 0, 80, 2};
          return BandOut(handle(reach), &rect, &narrow, nullptr, &rect, nullptr);
        }},
       anywhere},
      {{"BandOut before the first page",
        [=](const Reach& reach) {
          const RECT rect{0, 0, 8, 2};
          return BandOut(handle(reach), &rect, &bitmap, nullptr, &rect, nullptr);
        }},
       before_pages},
      {{"BandOut below the page",
        [=](const Reach& reach) {
          const RECT clip{0, 0, 8, 2};
          const int below = reach.records->job.src_paper_size.y + 10;
          const RECT band{0, below, 8, below + 2};
          return BandOut(handle(reach), &clip, &bitmap, nullptr, &band, nullptr);
        },
        0, false, true},
       anywhere},
      {{"BandOut after the page's end",
        [=](const Reach& reach) {
          const RECT rect{0, 0, 8, 2};
          return BandOut(handle(reach), &rect, &bitmap, nullptr, &rect, nullptr);
        },
        0, false, true},
       after_page},
      // Elsewhere the core narrows such a clip to its band, which then prints.
      {{"BandOut of a clip whose right lies left of its left",
        [=](const Reach& reach) {
          const RECT clip{6, 0, 2, 2};
          const RECT band{0, 0, 8, 2};
          return BandOut(handle(reach), &clip, &bitmap, nullptr, &band, nullptr);
        }},
       [=](size_t i) { return raster && i > 0; }},
      {{"InitPage of a record of version 0",
        [=](const Reach& reach) {
          const HTSTRUCT3 page{};
          return InitPage(handle(reach), &page);
        }},
       anywhere},
      {{"InitPage on an open page",
        [=](const Reach& reach) { return InitPage(handle(reach), &reach.records->page); }},
       in_page},
      {{"ResetJob on an open page",
        [](const Reach& reach) { return reach.core->Reset(reach.records->job); }},
       in_page},
      {{"TerminatePageEx of a record of version 2",
        [=](const Reach& reach) {
          const TPINFOSTRUCT request{2, 0};
          return TerminatePageEx(handle(reach), &request);
        }},
       anywhere},
      {{"TerminatePage before the first page",
        [=](const Reach& reach) { return TerminatePage(handle(reach)); }},
       before_pages},
      {{"TerminatePage after the page's end",
        [=](const Reach& reach) { return TerminatePage(handle(reach)); }, 0, false, true},
       after_page},
      // Ends the job with its page open, which the job's end must say, and the stream must close.
      {{"DestroyJob on an open page", [](const Reach& reach) { return reach.core->End(); }, 0,
        true},
       in_page},
      {{"GetInkAmount without room for the amounts",
        [=](const Reach& reach) { return GetInkAmount(handle(reach), nullptr); }},
       anywhere},
  };
  // The careful caller mends the records, and starts the page again.
  const auto refused_page = [](const Reach& reach) {
    HTSTRUCT3 page = reach.records->page;
    if (reach.records->job.ex_option & KVCG_EX_CB) {
      page.color_correction = 10;
    } else {
      page.halftone_type = 5;
    }
    return InitPage(reach.core->handle(), &page);
  };
  Slip refused{"InitPage refused for its colour correction or halftone type", refused_page};
  refused.own = true;
  kinds.push_back({std::move(refused), refusable});
  // A rotation that the page cannot have: on any page but of language 3, and there on a later page
  // of a sheet, which lies as the sheet's first. (One slip a job: a stray band after such a page
  // is drawn in the page lifecycle test.)
  Slip turned{"InitPage refused for its rotation", [](const Reach& reach) {
                HTSTRUCT3 page = reach.records->page;
                page.doRotation = 1;
                return InitPage(reach.core->handle(), &page);
              }};
  turned.own = true;
  const bool sheet = OnOneSheet(job);
  kinds.push_back({std::move(turned), [=](size_t i) {
                     return page_start(i) && (!language3 || (sheet && plan[i].page > 0));
                   }});
  return Placed(kinds, plan.size());
}

// Records that the library refuses at every page, whatever else the job holds.
Mistake DrawSetup(const JobDraw& job, Random& random) {
  struct Setup {
    const char* name;
    std::function<void(tools::CoreRecords&)> change;
  };
  std::vector<Setup> setups = {
      {"a source format that names none", [](tools::CoreRecords& r) { r.job.src_format = 5; }},
      {"a source format of 16-bit BGRX", [](tools::CoreRecords& r) { r.job.src_format = 136; }},
      {"planar source format 1001", [](tools::CoreRecords& r) { r.job.src_format = 2001; }},
      {"a source format of two inks", [](tools::CoreRecords& r) { r.job.src_format = 102; }},
  };
  if (job.language == PrinterLanguage::kLanguage3) {
    setups.push_back({"halftone type 5", [](tools::CoreRecords& r) { r.page.halftone_type = 5; }});
  }
  if (job.language == PrinterLanguage::kRaster) {
    setups.push_back({"CMYK", [](tools::CoreRecords& r) { r.job.src_format = 4; }});
  }
  const Setup& setup = setups[random.Between(0, static_cast<int>(setups.size()) - 1)];
  return {.setup_name = setup.name, .setup = setup.change};
}

Mistake DrawMistake(const JobDraw& job, const std::vector<PlannedCall>& plan, size_t writes,
                    Random& random) {
  const int kind = random.Between(0, 9);
  if (kind < 5) {
    const auto refusal = static_cast<Refusal>(random.Between(0, 3));
    const int write = random.Between(0, static_cast<int>(writes) - 1);
    return {.write = WriteFault{static_cast<size_t>(write), refusal}};
  }
  if (job.language && kind == 5) return DrawSetup(job, random);
  if (kind == 6) return {.aborted_page = random.Between(0, static_cast<int>(job.pages.size()) - 1)};
  const std::vector<Slip> slips = job.language ? CoreSlips(plan, job) : FrontEndSlips(plan);
  return {.slip = slips[random.Between(0, static_cast<int>(slips.size()) - 1)]};
}

std::ostream& operator<<(std::ostream& out, const Mistake& mistake) {
  constexpr const char* kRefusals[] = {"an error", "nothing taken", "too large a count",
                                       "all but the last byte taken"};
  if (mistake.write) {
    return out << "write " << mistake.write->write << " answered with "
               << kRefusals[static_cast<int>(mistake.write->refusal)];
  }
  if (mistake.setup) return out << "records with " << mistake.setup_name;
  if (mistake.aborted_page) return out << "page " << *mistake.aborted_page << " aborted";
  return out << mistake.slip->name << " before call " << mistake.slip->at;
}

// ---- The rules ----

// Only a refusal of the print stream loses bytes, and the job's end then says so, after which
// nothing more reaches the printer. Any other refusal leaves a stream that the printer reads to its
// end; the job ends with the refusal's own code or 0, and 0 only when nothing was lost.
void CheckJob(const JobDraw& job, const Mistake& mistake, const Outcome& outcome,
              const std::vector<uint8_t>& whole) {
  const std::vector<uint8_t>& stream = g_stream.bytes;
  ASSERT_TRUE(outcome.job_end);
  EXPECT_EQ(outcome.leaked_blocks, 0);
  if (mistake.write) {
    if (stream == whole) {
      EXPECT_EQ(*outcome.job_end, 0) << "nothing was lost";
    } else {
      EXPECT_NE(*outcome.job_end, 0) << "bytes were lost";
      ASSERT_TRUE(g_stream.refused_at);
      EXPECT_EQ(stream.size(), *g_stream.refused_at) << "bytes after the hole";
    }
    return;
  }
  if (mistake.aborted_page) {
    // The job lacks nothing that the caller did not cancel, and the sheet keeps the page's paper.
    // But on language 2 an abort ends the weave engine's job outside a sheet, and the pages after
    // it are refused.
    constexpr int kLengthTag = 41;
    EXPECT_TRUE(ReadsToItsEnd(stream, job.language.value_or(PrinterLanguage::kLanguage3)));
    const bool later = *mistake.aborted_page + 1 < std::ssize(job.pages);
    if (job.language == PrinterLanguage::kLanguage2 && !OnOneSheet(job) && later) {
      EXPECT_NE(*outcome.job_end, 0);
      return;
    }
    EXPECT_EQ(*outcome.job_end, 0);
    // The end of a sheet is that of its last page, and is aborted with it. Where blank paper is
    // saved, the length is as far as the last page printed, which an abort of it cuts short.
    if ((OnOneSheet(job) || (job.ex_option & KVCG_EX_SP)) && !later) return;
    EXPECT_EQ(JobRecord(tools::Stream(stream), kLengthTag),
              JobRecord(tools::Stream(whole), kLengthTag));
    return;
  }
  // A slip may also be taken, if it then changes nothing.
  const int refusal = mistake.slip ? outcome.slip.value_or(0) : outcome.first_page.value_or(0);
  EXPECT_TRUE(!mistake.setup || refusal != 0) << "the records were taken";
  EXPECT_TRUE(ReadsToItsEnd(stream, job.language.value_or(PrinterLanguage::kLanguage3)));
  EXPECT_TRUE(*outcome.job_end == 0 || *outcome.job_end == refusal)
      << "the job ended with " << *outcome.job_end << " after a refusal with " << refusal;
  if (mistake.slip && mistake.slip->own) {
    EXPECT_NE(refusal, 0) << "the call was taken";
    EXPECT_EQ(*outcome.job_end, 0) << "the job took the call's refusal for its own";
  }
  if (mistake.slip && mistake.slip->ends_job) {
    EXPECT_NE(*outcome.job_end, 0) << "the job ended on an open page";
  }
  if (*outcome.job_end == 0) {
    EXPECT_TRUE(stream == whole) << "a refusal changed the print";
  }
}

TEST(CarelessFilter, EndsEachJobAsFarAsItsStreamIsWholeAndPrintsTheNextAfresh) {
  const QuietErrors quiet;
  Explore(1600, [](uint32_t, Random& random) {
    const JobDraw job = DrawJob(random);
    SCOPED_TRACE(testing::Message() << job);
    CarelessFilter filter(job);
    ASSERT_EQ(filter.Print().job_end, 0);
    ASSERT_TRUE(ReadsToItsEnd(g_stream.bytes, job.language.value_or(PrinterLanguage::kLanguage3)));
    const std::vector<uint8_t> whole = g_stream.bytes;
    const size_t writes = g_stream.writes;

    const Mistake mistake = DrawMistake(job, filter.plan(), writes, random);
    SCOPED_TRACE(testing::Message() << mistake);
    CheckJob(job, mistake, filter.Print(mistake), whole);

    ASSERT_EQ(filter.Print().job_end, 0) << "the next job";
    EXPECT_TRUE(g_stream.bytes == whole) << "the next job differs from the first";
  });
}

}  // namespace
}  // namespace kvcg::test

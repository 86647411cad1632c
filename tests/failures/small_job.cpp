/*
 * Prints a two-page job of noise, through the front end or straight through the core, with a fault
 * in force, and records what came of it. Library calls that start, fill or end a page or job pass
 * through Call, which notes the first failure and decides whether to go on. Output arrives in
 * Take, which plays the print stream and refuses writes as the fault says. Both share the stream,
 * the write offsets and the outcome, which Print resets for each run.
 */
#include "tests/failures/small_job.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/calibration_request.h"
#include "kvcg/frontend.h"
#include "resource/resource_file.h"
#include "tools/resource/sample_calibration.h"

namespace kvcg::test {
namespace {

constexpr int kBandLines = 12;
constexpr size_t kLongestStream = 1 << 22;
constexpr size_t kMostCalls = 1 << 16;  // and writes

}  // namespace

SmallJob::SmallJob(const JobKind& kind, POINT page_size)
    : SmallJob(kind, page_size, tools::SampleResources(kind.sample).Finish()) {}

SmallJob::SmallJob(const JobKind& kind, POINT page_size, Bytes resource_file)
    : m_kind(kind),
      m_resources(resource_file),
      m_picture(NoiseImage(page_size.x, page_size.y, kind.gray ? 1 : 3)),
      m_band(m_picture.pitch() * kBandLines) {
  // Reserved ahead because Take runs while a fault is in force: growth there would count as a
  // memory request, could be refused and would upset the count of live blocks.
  m_stream.reserve(kLongestStream);
  m_writes.reserve(kMostCalls);
  if (kind.calibrated) {
    m_measurements.Write("printer.BZ1", tools::SampleRasterMeasurements());
    m_measurements.Write("printer.CA1", tools::SampleImsMeasurements());
    LastCalibrationRequest() = {"printer", m_measurements.path()};
  }
}

SmallJob::~SmallJob() { LastCalibrationRequest() = {}; }

Outcome SmallJob::Print(const Fault& fault, Caller caller) {
  m_fault = fault;
  m_caller = caller;
  m_outcome = {};
  // Resetting the outcome dropped its capacity, whereas clearing the two vectors below keeps
  // theirs.
  m_outcome.later_calls.reserve(kMostCalls);
  m_stream.clear();
  m_writes.clear();
  // Built before the scope begins, so that its own setup meets no fault. The comparison is
  // sign-aware: an answer of -1 never equals a size.
  tools::CoreJob core(m_resources.path(),
                      [this](Bytes bytes) { return std::cmp_equal(Take(bytes), bytes.size()); });

  // The resource index is all that a job may leave behind.
  kvs_resUnLoadFile();
  // Taken with the index unloaded, as is the second count, so an index loaded by an earlier job
  // does not distort the difference.
  const int64_t blocks = LiveBlocks();
  {
    // Ends before the outcome is copied out, which allocates.
    const FaultScope scope(fault);
    m_kind.language ? PrintThroughCore(core) : PrintThroughFrontEnd();
    kvs_resUnLoadFile();
  }
  m_outcome.leaked_blocks = LiveBlocks() - blocks;
  return m_outcome;
}

bool SmallJob::Call(const char* name, int code) {
  if (code != 0 && m_outcome.code == 0) m_outcome.code = code, m_outcome.call = name;
  // Take sets refused_at while the library call is still running, so the first entry is the call
  // in which the write was refused, even if it returned 0. Without a refused write, the list
  // starts with the first call that failed.
  if (m_outcome.refused_at || m_outcome.code != 0) m_outcome.later_calls.emplace_back(name, code);
  return code == 0 || m_caller == Caller::kCarriesOn;
}

int SmallJob::Take(Bytes bytes) {
  // Each write is noted by the offset at which it starts, refused ones included, so the size of
  // this list is the number of writes.
  m_writes.push_back(m_stream.size());
  const int count = static_cast<int>(bytes.size());
  int answer = count;
  if (IsRefused(Service::kPrintStream)) {
    // For a write of 100 bytes the answers are 101 and -1 with nothing kept, or 99 with 99 bytes
    // kept.
    switch (m_fault.refusal) {
      case Refusal::kExcessCount:
        answer = count + 1;
        bytes = {};
        break;
      case Refusal::kError:
        answer = -1;
        bytes = {};
        break;
      case Refusal::kAllButOne:
        answer = std::max(count - 1, 0);
        bytes = bytes.first(answer);
        break;
    }
  }
  m_stream.insert(m_stream.end(), bytes.begin(), bytes.end());
  // Set after the kept bytes are added, so it marks where the hole begins; a longer stream at the
  // end means that something was written after it.
  if (answer != count && !m_outcome.refused_at) m_outcome.refused_at = m_stream.size();
  return answer;
}

void SmallJob::PrintThroughFrontEnd() {
  // The write callback carries no context and so must be a lambda without captures; it finds the
  // job through this static pointer.
  static SmallJob* job;
  job = this;
  // Too large a count is the one refusal that never ends all printing in this process.
  const auto write = [](const unsigned char* bytes, int count) {
    return job->Take({bytes, static_cast<size_t>(count)});
  };
  KVCG_CALLBACKS callbacks{nullptr, std::malloc, std::free, {}};
  std::ranges::fill(callbacks.required, std::abort);

  if (Call("kvcgInitialize", kvcgInitialize("K6100", &callbacks)) &&
      Call("kvcgSetResource", kvcgSetResource(KVCG_RESOURCE_FILE, m_resources.path().c_str()))) {
    // These two choices need a record each.
    kvcgSetPrintOption("PageSize", "10x12in_BannerNMgn");
    kvcgSetPrintOption("AutoCut", "SingleCut");
    // These two differ from what a fallback would choose.
    kvcgSetPrintOption("InkDensity", "60");
    kvcgSetPrintOption("Mode", "Adobe");
    kvcgSetPrintOption("MediaType", "M360_Speed");
    kvcgSetPrintOption("ColorModel", m_kind.gray ? "Gray" : "RGB");
    if (Call("kvcgStartJob", kvcgStartJob(write, "1"))) {
      if (PrintFrontEndPage()) PrintFrontEndPage();
      Call("kvcgEndJob", kvcgEndJob());
    }
  }
  Call("kvcgRelease", kvcgRelease());
}

bool SmallJob::PrintFrontEndPage() {
  if (!Call("kvcgStartPage", kvcgStartPage())) return false;
  bool going = true;
  for (int y = 0; y < m_picture.height && going; ++y) {
    going = Call("kvcgRasterOut", kvcgRasterOut(m_picture.Row(y).data(), m_picture.pitch(), 0));
  }
  // The page is ended even after a failed line, with the flag telling that it was broken off. Call
  // has to stand before `going`, or the short circuit would skip the page end.
  return Call("kvcgEndPage", kvcgEndPage(!going)) && going;
}

void SmallJob::PrintThroughCore(tools::CoreJob& core) {
  tools::CoreRecords records =
      MakeCoreRecords(*m_kind.language, {m_picture.width, m_picture.height});
  if (m_kind.gray) MakeMonochrome(records);
  if (m_kind.calibrated) records.job.mw_type |= KVCG_MW_BRS;
  records.job.ex_option |= m_kind.ex_option;
  records.job.ex_option2 |= m_kind.ex_option2;
  records.page.halftone_type = m_kind.halftone_type;
  JOBDATA labels{};
  labels.version = JOBDATA_VERSION;
  // Its 41 characters make any std::string that copies it allocate, which adds a request that can
  // be refused.
  labels.lpszDocName = "a name too long for a string's own buffer";
  labels.DocNameSize = std::strlen(labels.lpszDocName);
  records.job.lpJobData = &labels;

  if (!Call("InitJob", core.Start(records.job))) return;
  if (PrintCorePage(core, records.page)) {
    ++records.job.num_copy;
    if (!m_kind.resets || Call("ResetJob", core.Reset(records.job))) {
      PrintCorePage(core, records.page);
    }
  }
  Call("DestroyJob", core.End());
}

bool SmallJob::PrintCorePage(tools::CoreJob& core, const HTSTRUCT3& page) {
  if (!Call("InitPage", core.StartPage(page))) return false;
  bool going = true;
  for (int top = 0; top < m_picture.height && going; top += kBandLines) {
    // The last band may be shorter: 70 lines give five bands of 12 and one of 10.
    const int lines = std::min(kBandLines, m_picture.height - top);
    const MutableBytes band = MutableBytes(m_band).first(lines * m_picture.pitch());
    // The core gets a copy in a writable buffer, so the picture stays the same for the next page
    // and the next run.
    std::copy_n(m_picture.Row(top).data(), band.size(), band.begin());
    going = Call("BandOut", core.PrintBand(band, m_picture.width, top, lines));
  }
  return Call("TerminatePageEx", core.EndPage(!going)) && going;
}

}  // namespace kvcg::test

// The front end's jobs and pages.
#include "frontend/front_end.h"

#include <cstdio>
#include <utility>

#include "frontend/filter_heap.h"
#include "frontend/print_stream.h"

namespace kvcg::frontend {

FrontEnd::FrontEnd(const OptionHandler& handler)
    : m_handler(handler), m_resource_path(FilterHeap()), m_job_id(FilterHeap()) {
  m_handler.init();
  m_handler.init_print_param(m_parameters);
}

FrontEnd::~FrontEnd() {
  if (m_job != nullptr) {
    // A filter that leaves its job open may have closed its stream already.
    SetPrintStream(nullptr);
    DestroyJob(m_job);
  } else if (m_parameters.page.empty_job) {
    PrintEmptyJob();
  }
  m_handler.free_print_param(m_parameters);
}

void FrontEnd::SetResourcePath(std::string_view path) {
  Vector<char> copy(path.size() + 1, FilterHeap());
  std::ranges::copy(path, copy.begin());
  m_resource_path = std::move(copy);
  m_resource_list[0] = m_resource_path.data();
}

int FrontEnd::OpenJob(KVCG_PRINT_STREAM print_stream, std::string_view job_id) {
  if (m_job != nullptr) return KVCG_ERR_ARGUMENT;
  // The page's attributes are those of the last job that started.
  const PageInfo started = m_parameters.page;
  int code = KVCG_ERR_FAILED;
  try {
    code = OpenJobFromDefaults(print_stream, job_id);
  } catch (...) {
    m_parameters.page = started;
    throw;
  }
  if (code != KVCG_OK) m_parameters.page = started;
  return code;
}

int FrontEnd::OpenJobFromDefaults(KVCG_PRINT_STREAM print_stream, std::string_view job_id) {
  // Starting from the defaults keeps an earlier job's choices out of this one.
  m_handler.init_print_param(m_parameters);
  if (m_parameters.prt.lpMediaOpt == nullptr) return KVCG_ERR_MEMORY;
  if (m_handler.convert_print_param(m_parameters) != KVCG_OK) return KVCG_ERR_ARGUMENT;

  m_page_failed = m_job_failed = false;
  m_job_id.assign(job_id.begin(), job_id.end());
  m_parameters.prt.ex_option |= KVCG_EX_NJ;  // the header below stands in for the core's own
  m_parameters.page.page_counter = 1;
  SetPrintStream(print_stream);
  return StartCoreJob();
}

int FrontEnd::StartCoreJob() {
  HeldOutput held;
  if (const int code = StartJob({m_job_id.data(), m_job_id.size()}); code != KVCG_OK) return code;

  tagOPTION option{};
  option.lppszRsc_File = m_resource_list;
  option.NumRsc = 1;
  option.lpfuncSpool = print_spool;
  if (InitJob(&m_job, &m_parameters.prt, &option) != 0) return KVCG_ERR_FAILED;
  if (held.Send() != KVCG_OK) {
    const HeldOutput dropped;  // nothing follows the hole, not even the job's end
    DestroyJob(std::exchange(m_job, nullptr));
    return KVCG_ERR_FAILED;
  }
  m_bands.emplace([job = m_job](const RECT& clip, const BANDBMP& bitmap, const RECT& band) {
    return BandOut(job, &clip, &bitmap, nullptr, &band, nullptr);
  });
  return KVCG_OK;
}

int FrontEnd::OpenPage() {
  if (m_job == nullptr || m_raster) return KVCG_ERR_ARGUMENT;

  RasterInfo info;
  converter_set_rasterinfo_from_parameter_1(info, m_parameters.prt);
  converter_set_rasterinfo_from_parameter_2(info, m_parameters.page);
  RasterContext raster =
      kvcg_raster_init(raster_helper_create_pipeline(info),
                       [this](const RasterLine& line) { return m_bands->pipeRasterOut(line); });

  if (const ERR_CODE code = InitPage(m_job, &m_parameters.ht); code != 0) {
    std::fprintf(stderr, "WARNING: filter, kvcgStartPage, InitPage() failed with ond_error %d\n",
                 code);
    return KVCG_ERR_FAILED;
  }
  m_bands->StartPage(m_parameters.prt.src_print_area_ex.y);
  m_raster = std::move(raster);
  return KVCG_OK;
}

int FrontEnd::TakeLine(Bytes line) {
  return m_raster ? kvcg_raster_print(*m_raster, line) : KVCG_ERR_ARGUMENT;
}

int FrontEnd::ClosePage(int abort) {
  if (!m_raster) return KVCG_ERR_ARGUMENT;
  ++m_parameters.page.page_counter;
  kvcg_raster_print(*m_raster, kEndOfPage.bytes);
  m_raster.reset();

  const bool complete = abort != 0 || m_bands->SendPendingLines() == KVCG_OK;
  const TPINFOSTRUCT request{TPINFOSTRUCT_VER_1, abort};
  const bool ended = TerminatePageEx(m_job, &request) == 0;
  const bool failed = std::exchange(m_page_failed, false);
  return complete && ended && !failed ? KVCG_OK : KVCG_ERR_FAILED;
}

void FrontEnd::NoteFailure() {
  if (m_job == nullptr) return;
  m_job_failed = true;
  m_page_failed |= m_raster.has_value();
}

int FrontEnd::CloseJob() {
  if (m_job == nullptr) return KVCG_ERR_ARGUMENT;
  // A filter that gave up on a page may never end it. The page is cancelled, and the job that
  // lacks it fails, but it ends, so that the next one can start.
  if (m_raster) {
    ClosePage(1);
    m_job_failed = true;
  }
  m_bands.reset();
  // The core's stream is whole, so the trailer still goes out after a failure of the front end.
  if (DestroyJob(std::exchange(m_job, nullptr)) != 0) return KVCG_ERR_FAILED;
  const int code = EndJob();
  return std::exchange(m_job_failed, false) ? KVCG_ERR_FAILED : code;
}

// Lets a duplex printer release a sheet whose back is still awaited.
void FrontEnd::PrintEmptyJob() {
  m_parameters.prt.ex_option |= KVCG_EX_BJ;
  if (StartCoreJob() == KVCG_OK) CloseJob();
}

}  // namespace kvcg::frontend

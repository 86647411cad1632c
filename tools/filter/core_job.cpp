// A job through the core interface.
#include "tools/filter/core_job.h"

#include <utility>

namespace kvcg::tools {
namespace {

// At 300 dpi 3 mm is 35.4 pixels, cut to 35. It is added on both sides, so an area 2410 wide needs
// paper 2480 wide.
constexpr int kMargin = 35;

}  // namespace

CoreRecords MakeCoreRecords(PrinterLanguage language, POINT area) {
  CoreRecords records{};
  PRTSTRUCT3& job = records.job;
  job.version = PRTSTRUCT3_VERSION;
  job.src_format = 1;                     // RGB
  job.prt_format = job.lut_format = 101;  // the print mode's own inks
  job.src_resolution = {300, 300};
  job.prt_resolution = {600, 600};
  job.src_paper_size = {area.x + 2 * kMargin, area.y + 2 * kMargin};
  job.src_print_area = job.src_print_area_ex = area;
  job.src_margin = {0, kMargin};
  job.media_type = 360;
  job.bit_p_color = 2;
  job.num_copy = 1;
  job.mw_type = static_cast<uint32_t>(language) | KVCG_MW_MW;
  job.ex_option = KVCG_EX_DM | KVCG_EX_BS;
  job.bin_ID = 530;    // roll
  job.paper_ID = 256;  // custom
  job.head_ID = -1;
  job.quality_type = 1;

  records.page.version = HTSTRUCT3_VERSION;
  records.page.halftone_type = 3;  // ordered dither
  records.page.gamma = 220;
  return records;
}

void MakeMonochrome(CoreRecords& records) {
  PRTSTRUCT3& job = records.job;
  job.prt_format = job.lut_format = 0;
  records.page.color_correction = 4;  // none
  // This reads mw_type, so the records must already hold the language's bit.
  if (job.mw_type & KVCG_MW_PR13) {
    job.mw_type |= KVCG_MW_MONO;
  } else {
    job.src_format = 0;
  }
}

CoreJob::CoreJob(std::string resource_path, Sink sink)
    : m_resource_path(std::move(resource_path)),
      m_resource_list{m_resource_path.c_str()},
      m_sink(std::move(sink)) {
  // The option record points into this object, at the list of paths and at the object itself, so
  // the object must stay where it is.
  m_option.lppszRsc_File = m_resource_list;
  m_option.NumRsc = 1;
  m_option.lpfuncSpool = Spool;
  m_option.hParam = this;
}

CoreJob::~CoreJob() {
  // With the sink gone, Spool takes nothing, so whatever DestroyJob still sends is not passed on.
  m_sink = nullptr;
  if (m_handle != nullptr) End();
}

ERR_CODE CoreJob::PrintBand(std::span<uint8_t> pixels, int width, int top, int lines) {
  const RECT clip{0, 0, width, lines};
  const RECT band{0, top, width, top + lines};
  // The row length is found by division, so lines must not be 0: 72300 bytes in 10 lines make 7230
  // a line. The clip counts from the band's own top, the band from the page's.
  const BANDBMP bitmap{static_cast<uint32_t>(pixels.size() / lines), pixels.data(), nullptr};
  return BandOut(m_handle, &clip, &bitmap, nullptr, &band, nullptr);
}

ERR_CODE CoreJob::EndPage(bool abort) {
  const TPINFOSTRUCT request{TPINFOSTRUCT_VER_1, abort};
  return TerminatePageEx(m_handle, &request);
}

// The handle is cleared before the call, so the destructor does not end the job a second time,
// whatever code comes back.
ERR_CODE CoreJob::End() { return DestroyJob(std::exchange(m_handle, nullptr)); }

int CoreJob::Spool(void* job, const BYTE* bytes, uint32_t length) {
  const Sink& sink = static_cast<CoreJob*>(job)->m_sink;
  return sink && sink({bytes, length});
}

}  // namespace kvcg::tools

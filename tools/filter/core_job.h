// A job through the core interface, which reaches all four command languages.
#pragma once

#include <kvcg/core.h>

#include <functional>
#include <span>
#include <string>

namespace kvcg::tools {

// Each is the `mw_type` bit that selects it.
enum class PrinterLanguage : uint32_t {
  kLanguage2 = 0,
  kLanguage3 = KVCG_MW_Q3,
  kRaster = KVCG_MW_PR13,
  kPage = KVCG_MW_KVC,
};

struct CoreRecords {
  PRTSTRUCT3 job;
  HTSTRUCT3 page;
};

// RGB pixels at 300 dpi, printed at 600 dpi with two bits a dot, on roll paper that leaves 3 mm
// around `area`.
CoreRecords MakeCoreRecords(PrinterLanguage language, POINT area);

// Changes the records to black ink alone, from one grey byte a pixel. The raster language takes RGB
// pixels even then.
void MakeMonochrome(CoreRecords& records);

// Its operations return the core's codes.
class CoreJob {
 public:
  // Returns whether it took the bytes.
  using Sink = std::function<bool(std::span<const uint8_t> bytes)>;

  CoreJob(std::string resource_path, Sink sink);
  // Drops a job that is still open, without further output.
  ~CoreJob();
  CoreJob(const CoreJob&) = delete;
  CoreJob& operator=(const CoreJob&) = delete;

  HONDEL3 handle() const { return m_handle; }
  const ONDELOPT& option() const { return m_option; }

  ERR_CODE Start(const PRTSTRUCT3& job) { return InitJob(&m_handle, &job, &m_option); }
  ERR_CODE Reset(const PRTSTRUCT3& job) { return ResetJob(&m_handle, &job, &m_option); }
  ERR_CODE StartPage(const HTSTRUCT3& page) { return InitPage(m_handle, &page); }
  // `lines` whole lines of `width` pixels, packed, from page row `top`. They may be overwritten.
  ERR_CODE PrintBand(std::span<uint8_t> pixels, int width, int top, int lines);
  ERR_CODE EndPage(bool abort = false);
  ERR_CODE End();

 private:
  static int Spool(void* job, const BYTE* bytes, uint32_t length);

  std::string m_resource_path;
  const char* m_resource_list[1];
  Sink m_sink;
  ONDELOPT m_option{};
  HONDEL3 m_handle = nullptr;
};

}  // namespace kvcg::tools

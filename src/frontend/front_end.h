// Everything that the front end holds from kvcgInitialize to kvcgRelease.
#pragma once

#include <optional>
#include <string_view>

#include "frontend/band_gatherer.h"
#include "frontend/option_handler.h"
#include "frontend/raster_path.h"
#include "kvcg/core.h"
#include "kvcg/frontend.h"

namespace kvcg::frontend {

// Its operations return a front-end code, or throw one or std::bad_alloc.
class FrontEnd {
 public:
  explicit FrontEnd(const OptionHandler& handler);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  const PageInfo& page_info() const { return m_parameters.page; }

  void SetResourcePath(std::string_view path);
  int OpenJob(KVCG_PRINT_STREAM print_stream, std::string_view job_id);
  int OpenPage();
  int TakeLine(Bytes line);
  int ClosePage(int abort);
  int CloseJob();
  // A call of the open job's pages failed: the job lacks what it asked for, so the ends of its page
  // and of the job fail too.
  void NoteFailure();

 private:
  int OpenJobFromDefaults(KVCG_PRINT_STREAM print_stream, std::string_view job_id);
  int StartCoreJob();
  void PrintEmptyJob();

  const OptionHandler& m_handler;
  Vector<char> m_resource_path;  // with its terminator; empty until one is set
  const char* m_resource_list[1] = {};
  Vector<char> m_job_id;
  PrintParameters m_parameters;
  HONDEL3 m_job = nullptr;
  std::optional<BandGatherer> m_bands;    // while a job is open
  std::optional<RasterContext> m_raster;  // while a page is open
  bool m_page_failed = false;
  bool m_job_failed = false;
};

}  // namespace kvcg::frontend

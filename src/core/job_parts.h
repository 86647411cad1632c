// Everything that a job owns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "band/brs.h"
#include "band/cdg.h"
#include "band/dqm_dll.h"
#include "band/intent.h"
#include "band/irac_dll.h"
#include "band/mw_output.h"
#include "commands/encode_buffer.h"
#include "commands/generator.h"
#include "commands/qrsl3_commands.h"
#include "commands/spooler.h"
#include "core/calibration_files.h"
#include "core/record_cache.h"
#include "imaging/widener.h"
#include "printmode/print_mode.h"
#include "printmode/resolution_buffer.h"
#include "resource/link_tables.h"

namespace kvcg {

// Released from the last member to the first: each may still use those above it.
struct JobParts {
  CRGBtoRGBX widener;
  std::optional<RecordCache> cache;
  // One entry per ink; empty unless the print mode counts dots.
  std::vector<tagSMLDATA> page_dots;
  std::vector<tagSMLDATA> job_dots;
  std::string resource_path;
  std::string data_file_name;
  std::unique_ptr<CPrtMode> m_lpCPrtMode;
  std::vector<uint8_t> ims_calibration;
  std::vector<uint8_t> raster_calibration;
  std::unique_ptr<CDQMDLL> engine_binding;  // not on the raster language
  CISVTool calibration_files;
  std::unique_ptr<CCDGDLL> cdg_binding;
  std::unique_ptr<CCDG> cdg;
  std::unique_ptr<CBRSDLL> brs_binding;  // when the job asks for banding correction
  std::unique_ptr<CBRS> brs;             // when it has the data for it as well
  std::unique_ptr<CIRACDLL> weave_binding;
  std::unique_ptr<CLinkRscDLL> links;
  std::unique_ptr<COndelSpooler> spooler;
  std::unique_ptr<CMWCmd> generator;             // on language 2, from the first page on
  std::unique_ptr<CEncodeBuffer> encode_buffer;  // language 3
  std::unique_ptr<CQRSL3V1> commands;            // language 3
  std::unique_ptr<COndelBuffer> resolution;
  std::unique_ptr<CMWOutput> weave;  // language 2
  std::unique_ptr<CIntentX> intent;  // from the first page on
  // The intent turns every band a quarter: the caller's rows become the page's columns, and its
  // columns the page's rows.
  bool turned = false;
};

}  // namespace kvcg

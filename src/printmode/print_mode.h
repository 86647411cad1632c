// A job's print parameters, checked and completed from the link tables.
#pragma once

#include <optional>

#include "kvcg/core.h"
#include "printmode/job_data_copy.h"
#include "printmode/media_options.h"
#include "printmode/print_info.h"
#include "resource/link_tables.h"

namespace kvcg {

// The names of the link tables at which lookups start.
enum class LinkTable : uint16_t {
  kMedia = 20000,
  kResolutionIndex = 20050,
  kModeColor = 20500,
  kModeMonochrome = 20520,
  kModeMonochromePhoto = 20540,
  kModeCompositeBlack = 20560,
  kMisc = 21000,
  kSn04PaperId = 25000,
  kSn04Yn = 25020,
  kSn04SpeedMode = 25040,
  kSn04PaperThick = 25060,
  kSn04Root = 26000,
  kAf06Root = 27000,
  kAf07Root = 27500,
  kPrinterSettings = 28000,
  kTargetDevices = 28500,
  kEncoding = 29000,
  kOverrides = 29500,
  kDutyDefaults = 30000,
};

class CPrtMode {
 public:
  // Throws kErrIllegalParameter or kErrLinkResource. `links` must outlive the print mode.
  CPrtMode(const PRTSTRUCT3& parameters, const CLinkRscDLL& links);
  virtual ~CPrtMode() = default;

  // Reads the tables that depend on the page's colour correction.
  void RefreshInitPage(int color_correction);

  // The inks of an ink set; 0 for an unknown one.
  static int GetNumPlane(int prt_format);

  // The print mode's own copies; null where the parameters gave none.
  const CUTCMD* CutCmd() const { return m_cut ? &*m_cut : nullptr; }
  const TRIMINFO* TrimInfo() const { return m_trim ? &*m_trim : nullptr; }
  const JOBDATA* JobData() const { return m_job_data ? &m_job_data->record() : nullptr; }

  // Its cut, trim and job records point to the copies above, and its media options to nothing. The
  // other pointers remain the caller's.
  PRTSTRUCT3 m_PRTStruct;
  tagPRTINFOSTRUCT m_PRTInfo;
  CMediaOpt m_media_options;

 private:
  void CopyRecords();
  void TakeModeBits();
  void ReadRequiredTables();
  void ReadMechanismTables();
  void ApplyTopSkipAndPageGap();
  void Require(LinkTable name, const char* failure);
  LinkTable ModeTable() const;

  bool GetLinkResource(LinkTable name);
  bool SetLRKeySetValue(CLRKeySet& keys, LinkTable name) const;
  void SetGeneralKeys(CLRKeySet& keys) const;
  bool SetRscValue(RscLinkResult& result, LinkTable name);

  const CLinkRscDLL& m_links;
  std::optional<CUTCMD> m_cut;
  std::optional<TRIMINFO> m_trim;
  std::optional<JobDataCopy> m_job_data;
  int m_Intent = -1;
};

}  // namespace kvcg

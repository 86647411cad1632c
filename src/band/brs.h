// A job's hold on the banding-correction core.
#pragma once

#include "kvcg/brs.h"
#include "platform/bytes.h"
#include "platform/whole_file.h"
#include "resource/binding.h"

namespace kvcg {

// The core's entry points.
class CBRSDLL : public CDLL {
 public:
  explicit CBRSDLL(const char* name) : CDLL(name) {}

  decltype(&::BRSCore_Start) BRSCore_Start = &::BRSCore_Start;
  decltype(&::BRSCore_End) BRSCore_End = &::BRSCore_End;
  decltype(&::BRSCore_GetCorrection) BRSCore_GetCorrection = &::BRSCore_GetCorrection;
  decltype(&::BRSCore_GetCorrectionEx) BRSCore_GetCorrectionEx = &::BRSCore_GetCorrectionEx;
  decltype(&::BRSCore_PageInit) BRSCore_PageInit = &::BRSCore_PageInit;
  decltype(&::BRSCore_ResetPageInfo) BRSCore_ResetPageInfo = &::BRSCore_ResetPageInfo;
};

struct tagBRSINITSTRUCT {
  CBRSDLL* binding = nullptr;
  int media_id = 0;
  bool bidirectional = false;
  bool banner = false;  // the page has no end
  bool borderless_all_sides = false;
  bool model_279 = false;
  bool single_sheet = false;
  int bin_type = 0;
  const char* table_file = nullptr;  // read when there is no `table`
  Bytes table;                       // needed until StartBRS has returned
  int page_length = 0;               // in vertical positions
  IRAC_INSTANCE_DEF* weave = nullptr;
  BRSCORE_QUERY_FUNC get_value = nullptr;
};

// The core's code n becomes this less n.
constexpr ERR_CODE kBRSErrorBase = -5000;
// StartBRS's answer for a print mode that has no banding correction.
constexpr ERR_CODE kErrNoSupportBRSMode = kBRSErrorBase - BRSCORE_ERR_MODE_WITHOUT_CORRECTION;

class CBRS {
 public:
  explicit CBRS(const tagBRSINITSTRUCT& init);
  ~CBRS() { EndBRS(); }
  CBRS(const CBRS&) = delete;
  CBRS& operator=(const CBRS&) = delete;

  ERR_CODE StartBRS();
  // These two end the correction when they fail.
  ERR_CODE StartPageBRS();
  ERR_CODE ResetPageBRS(int skipped_rows);
  ERR_CODE EndBRS();

  uint32_t GetPaperSource() const;
  static ERR_CODE ConvertBRSError(int code);

  // The function of the engine's _DQM_BRS_FUNC, whose context is the CBRS. The engine is never
  // given the core's own handle, because a failed page start or reset frees that.
  static uint32_t GetCorrection(void* wrapper, BRSCORES_GET_CORRECTION_INFO* request);

 private:
  void LogSettings(const BRSCORES_CORRECTION_KIND_INFO& kind) const;
  ERR_CODE EndOnFailure(uint32_t code, const char* tag, const char* text);

  tagBRSINITSTRUCT m_init;
  BRSCORES_INIT_INFO m_BRS_init;
  BRSCORE_HANDLE m_instance = nullptr;
  CFILECTRL m_file;
};

}  // namespace kvcg

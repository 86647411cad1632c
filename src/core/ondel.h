// The job object: one print job from its records to its last command.
//
//   ondel.cpp        its log          ondel_page.cpp   a page's start
//   ondel_job.cpp    a job's start    ondel_band.cpp   bands
//   ondel_reset.cpp  ResetJob         ondel_end.cpp    the end of a page and of the job
#pragma once

#include <memory>
#include <utility>

#include "band/band_errors.h"
#include "core/job_parts.h"
#include "core/record_upgrade.h"
#include "kvcg/core.h"
#include "platform/error_codes.h"
#include "platform/guard.h"
#include "platform/job_log.h"

namespace kvcg {

inline constexpr ERR_CODE kErrWeaveSetup = -400;

enum class CommandLanguage { kQrsl2, kQrsl3, kPage, kRaster };

CommandLanguage LanguageOf(uint32_t mw_type);

// Its records arrive upgraded to their current versions. Every failure that it returns has been
// logged.
class COndel {
 public:
  COndel(bool b16BitColorMode, bool bPlanarFormat);
  virtual ~COndel();

  void SetCISVLog(CISVLog* log) { m_log = log; }
  CISVLog* GetCISVLog() const { return m_log; }

  // Writes an entry to both logs and returns `code`.
  ERR_CODE OndelLog(ERR_CODE code, const char* function, const char* format, ...) KVCG_PRINTF(4);

  ERR_CODE InitJob(const PRTSTRUCT3& prt, const ONDELOPT& option);
  // `source` is what the caller's `src_format` said before the upgrade.
  ERR_CODE ResetJob(const PRTSTRUCT3& prt, const SourceLayout& source, const ONDELOPT& option);
  // Leaves in `page` the halftone type and colour correction that the print mode settled on.
  ERR_CODE InitPage(HTSTRUCT3& page);
  ERR_CODE BandOut(const RECT& clip, const BANDBMP& bitmap, const RECT& band, const OSDEP3* os_dep);
  ERR_CODE TerminatePage();
  ERR_CODE TerminatePageEx(const TPINFOSTRUCT& request);
  ERR_CODE DestroyJob();
  // For a page's call that failed before it reached the job, and so sent nothing.
  void NoteFailure(ERR_CODE code) { NoteFailure(code, GivenToStream()); }
  // `amounts` has room for one value per ink.
  ERR_CODE GetInkAmount(uint32_t* amounts);

 private:
  enum Status { ONDEL_STATUS_UNINITIALIZED, ONDEL_STATUS_INITIALIZED };

  enum ResetStatus {
    RESET_STATUS_ERROR,
    RESET_STATUS_NEED_INITIALIZE,
    RESET_STATUS_SKIP_INITIALIZE,
    RESET_STATUS_SKIP_RESET_CMD,
  };

  // How far the document has come.
  struct Document {
    bool started = false;
    bool sheet_open = false;  // pages are joining on one sheet
    bool page_gap = false;
    bool full_page = false;  // blank paper gets ink too
    bool aborted = false;
    bool page_ended = false;     // on an open sheet: its page has ended, and the next is awaited
    bool left_language = false;  // an aborted page's reset left the page's language
    int page_count = 0;
    int64_t printed_length = 0;  // source lines
    int mark_position = 0;       // the frame of the last band
  };

  // Runs a step; what it throws is logged as `text` and returned, as `other` unless it is a code.
  template <class Step>
  ERR_CODE Catching(const char* function, const char* text, ERR_CODE other, Step&& step) {
    return Guard({other, other}, step, [&](int code) { OndelLog(code, function, "%s", text); });
  }
  // Logs the failure of `callee`, if `code` is one.
  ERR_CODE Checked(ERR_CODE code, const char* function, const char* callee);

  // A stream that has lost a block stays lost for the rest of the job: whatever followed the hole
  // would reach the printer out of place. So every later call that writes fails, and sends nothing.
  bool StreamLost() const { return m_parts && m_parts->spooler && m_parts->spooler->failed(); }
  ERR_CODE RefuseLostStream(const char* function);
  // Refuses a band that has no page. A caller that sends the bands of a page that was refused has
  // lost them, and the job fails for it.
  ERR_CODE RefuseWithoutPage(const char* function);

  // Runs what a page's call prints, once the call has been found in order. A failure there leaves
  // the page without what it should have printed, so the page's end and the job's end fail with it
  // too. One that comes after the call has begun to send leaves part of a command in the stream,
  // which the printer would read together with whatever followed: the stream is cut there, as if
  // a block had been lost.
  template <class Step>
  ERR_CODE Printing(Step&& step) {
    StreamIsWhole();
    const ERR_CODE standing = m_result;
    const ERR_CODE code = Guard({kErrInternal, kErrInternal}, step);
    // The document's failed start, which every later call returns, is reported by the job's end,
    // and parameters of the page that are refused before it sends anything are only the call's.
    const bool refused =
        (std::exchange(m_page_refused, false) || code == kErrFailed || code == kErrBandOffPage) &&
        GivenToStream() == m_whole_at;
    if (code != kOk && code != standing && !refused) NoteFailure(code, m_whole_at);
    return code;
  }
  // Marks the end of a run of commands, after which the stream may stop without harm.
  void StreamIsWhole() { m_whole_at = GivenToStream(); }
  void NoteFailure(ERR_CODE code, uint64_t whole_at);
  uint64_t GivenToStream() const {
    return m_parts && m_parts->spooler ? m_parts->spooler->given() : 0;
  }

  bool JobOpen() const { return m_JobStatus == ONDEL_STATUS_INITIALIZED; }
  bool PageOpen() const { return m_PageStatus == ONDEL_STATUS_INITIALIZED; }
  // A page that has begun and not yet ended; on an open sheet the page status outlasts it.
  bool PageUnderway() const { return PageOpen() && !m_document.page_ended; }
  const CPrtMode& mode() const { return *m_parts->m_lpCPrtMode; }
  const PRTSTRUCT3& prt() const { return mode().m_PRTStruct; }
  const tagPRTINFOSTRUCT& info() const { return mode().m_PRTInfo; }

  void CreateCommonParts(PRTSTRUCT3 prt, const ONDELOPT& option);
  void CreateCalibrationParts();
  ERR_CODE KeepName(const char* field, const char* name, std::string& copy);
  ERR_CODE KeepRecords(const PRTSTRUCT3& prt, const ONDELOPT& option);
  ERR_CODE InitLanguage(const ONDELOPT& option);
  ERR_CODE InitJob_QRSL3();
  ERR_CODE InitJob_QRSL2(const ONDELOPT& option);
  ERR_CODE InitJob_QPAGE() { return m_result = CreateMWCmd(); }
  ERR_CODE InitJob_QRSLR() { return m_result = CreateMWCmd(); }
  ERR_CODE CheckWeaveResource();
  ERR_CODE ReadHeadByte(uint8_t& head_byte);
  ERR_CODE RequireUnit(const char* function);
  ERR_CODE RequireSourceFormat();
  ERR_CODE RefuseRotation(const HTSTRUCT3& page);
  ERR_CODE CreateMWCmd();

  ResetStatus IsEnableInstanceCache(const PRTSTRUCT3& prt, const SourceLayout& source) const;

  ERR_CODE StartDocument(const HTSTRUCT3& page);
  void SetCDG(int halftone_type, int color_correction);
  void RestartCalibration(const HTSTRUCT3& page);
  ERR_CODE SetBRS();
  ERR_CODE SendStartDocCmd();
  void ExtendSheet();
  void SendPageCommands(const HTSTRUCT3& page);
  ERR_CODE ReenterLanguage();
  void AddCalibration(tagHTINITSTRUCT& setup);
  std::unique_ptr<CIntentX> CreateIntent(const tagHTINITSTRUCT& setup);
  ERR_CODE StartPageOrSheet(HTSTRUCT3& page);
  // `began` once the page's commands are on their way.
  ERR_CODE StartPage(const HTSTRUCT3& page, bool& began);
  ERR_CODE PreparePage(const HTSTRUCT3& page, tagHTINITSTRUCT& setup);

  ERR_CODE PlaceBand(const RECT& clip, const BANDBMP& bitmap, const RECT& band,
                     const OSDEP3* os_dep);
  ERR_CODE FlushBlankPageEnd();
  // `sheet` for a band of the sheet itself, which is not turned with the pages.
  ERR_CODE PrintBand(RECT clip, const BANDBMP& bitmap, const RECT& band, const OSDEP3* os_dep,
                     bool sheet = false);
  // The rows of paper above the current page's picture, which its bands move down by.
  int PageGap() const;
  ERR_CODE PrintClosingMark();

  ERR_CODE EndPage();
  ERR_CODE LeaveSheetOpen();
  ERR_CODE PrintBlankRest();
  ERR_CODE ReportRasterPositions();
  void UpdatePrintedLength();
  ERR_CODE ClosePage();
  ERR_CODE CloseSheet();
  ERR_CODE EndDocument();
  ERR_CODE ReleaseParts();
  int PrintedMillimetres() const;
  void SendEndOfDocument();
  void FreeInstance() { m_parts.reset(); }

  // What an operation that succeeds returns. Some failures stay here, and so fail what follows.
  ERR_CODE m_result = kOk;
  Status m_JobStatus = ONDEL_STATUS_UNINITIALIZED;
  Status m_PageStatus = ONDEL_STATUS_UNINITIALIZED;
  CommandLanguage m_language = CommandLanguage::kQrsl2;
  SourceLayout m_source;  // as the caller delivers it, before widening
  std::unique_ptr<JobParts> m_parts;
  Document m_document;
  bool m_skip_reset = false;
  uint64_t m_whole_at = 0;        // bytes given to the stream at the end of the last run
  bool m_page_refused = false;    // the page was refused before it began, and lacks nothing
  ERR_CODE m_refusal = kOk;       // of the last page refused, until a page starts
  ERR_CODE m_job_failure = kOk;   // the first failure of a page's call
  ERR_CODE m_page_failure = kOk;  // the first of the open page
  CISVLog* m_log = nullptr;
};

}  // namespace kvcg

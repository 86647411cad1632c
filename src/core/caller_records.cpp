// The records of InitJob and ResetJob.
#include "core/caller_records.h"

#include "platform/error_codes.h"

namespace kvcg {

// Checks the caller's records and keeps upgraded copies for the job to read. The constructor
// handles the print parameters; Upgrade then does the same for the media and job records they
// point to, logging as it goes. Each refusal leaves through Refuse, which throws, so the code
// after a check can rely on it.
CallerRecords::CallerRecords(const PRTSTRUCT3* prt, const ONDELOPT* option, Refusal refusal)
    : m_refusal(std::move(refusal)), m_option(option) {
  if (prt == nullptr || option == nullptr) {
    Refuse(kErrMissingRecord, "illegal parameter (lpPRT or lpOPT) = NULL");
  }
  m_prt = GetPRTSTRUCT3(prt);
  if (!m_prt) Refuse(kErrPrtStructVersion, "illegal structure version (PRTSTRUCT3)");
  if (option->lppszRsc_File == nullptr || option->lppszRsc_File[0] == nullptr ||
      option->lpfuncSpool == nullptr) {
    Refuse(kErrMissingRecord, "illegal parameter (lppszRsc_File or lpfuncSpool) = NULL");
  }
  m_input_version = prt->version;
  m_source = SplitSourceFormat(prt->src_format);
}

void CallerRecords::Upgrade(const RecordLog& log) {
  PRTSTRUCT3& prt = *m_prt;
  log(Describe(prt, m_input_version));
  log(Describe(*m_option));
  if (prt.lpCutCmdData != nullptr) log(Describe(*prt.lpCutCmdData));

  if (prt.lpMediaOpt != nullptr) {
    m_media = GetMEDIAOPT(prt.lpMediaOpt);
    if (!m_media) Refuse(kErrMediaOptVersion, "illegal structure version (MEDIAOPT)");
    // Logged before the pointer is redirected, while it still leads to the version that the caller
    // passed. Afterwards prt() points into this object and must not outlive it.
    log(Describe(*m_media, prt.lpMediaOpt->version));
    prt.lpMediaOpt = &*m_media;
  }
  if (prt.lpJobData != nullptr) {
    m_job = GetJOBDATA(prt.lpJobData);
    if (!m_job) Refuse(kErrJobDataVersion, "illegal structure version (JOBDATA)");
    log(Describe(*m_job, prt.lpJobData->version));
    prt.lpJobData = &*m_job;
  }

  if (prt.lpTrimInfo != nullptr) log(Describe(*prt.lpTrimInfo));
  if (prt.lpBRSData != nullptr) log(Describe(*prt.lpBRSData));
}

void CallerRecords::Refuse(ERR_CODE code, const char* text) const {
  m_refusal(code, text);
  throw code;
}

}  // namespace kvcg

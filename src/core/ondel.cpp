// The job object's life and its log.
#include "core/ondel.h"

#include <cstdio>

#include "platform/debug_log.h"

namespace kvcg {

// The tests run in order of precedence, so a type with the language 3 bit is kQrsl3 even when a
// raster or page bit is set beside it. A type with none of these bits is not refused but taken as
// kQrsl2.
CommandLanguage LanguageOf(uint32_t mw_type) {
  const Flags<MwType> bits(mw_type);
  if (bits.Has(MwType::kLanguage3)) return CommandLanguage::kQrsl3;
  if (bits.HasAny(MwType::kRasterFy12, MwType::kRasterFy13)) return CommandLanguage::kRaster;
  return bits.Has(MwType::kPageLanguage) ? CommandLanguage::kPage : CommandLanguage::kQrsl2;
}

COndel::COndel(bool b16BitColorMode, bool bPlanarFormat)
    : m_source{0, b16BitColorMode, bPlanarFormat} {
  _DEBUG_MESSAGE_START();
}

// Releases the parts without calling DestroyJob(), so the end of the document is not sent from
// here.
COndel::~COndel() {
  FreeInstance();
  _DEBUG_MESSAGE_STOP();
}

// Text beyond kMaxLogMessage characters is cut off. The code comes back unchanged, so a caller can
// log and return in one statement.
ERR_CODE COndel::OndelLog(ERR_CODE code, const char* function, const char* format, ...) {
  char message[kMaxLogMessage + 1];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);

  char ending[32] = "\n";
  if (code != kOk) std::snprintf(ending, sizeof ending, "\t\t\tErrorCode = %d\n\n", code);
  // The finished message goes in as an argument of "%s", so a percent sign inside it is not read
  // as a format again.
  _DEBUG_MESSAGE_X(function, "%s%s", message, ending);
  if (m_log != nullptr) m_log->_MESSAGE_X(function, "%s%s", message, ending);
  return code;
}

ERR_CODE COndel::RefuseLostStream(const char* function) {
  return OndelLog(kErrSpool, function, "the print stream lost a block earlier");
}

ERR_CODE COndel::RefuseWithoutPage(const char* function) {
  if (m_refusal != kOk) NoteFailure(m_refusal);
  return OndelLog(kErrIllegalCall, function, "illegal call");
}

// Only the first failure is kept. With `whole_at` at 500 and 620 bytes given, 120 bytes belong to
// an unfinished run, and the stream is abandoned; at 500 given, nothing was sent and it stays
// usable.
void COndel::NoteFailure(ERR_CODE code, uint64_t whole_at) {
  if (m_job_failure == kOk) m_job_failure = code;
  if (m_page_failure == kOk && PageUnderway()) m_page_failure = code;
  COndelSpooler* spooler = m_parts ? m_parts->spooler.get() : nullptr;
  if (spooler != nullptr && !spooler->failed() && spooler->given() != whole_at) {
    OndelLog(code, "COndel::NoteFailure()", "the print stream is cut after part of a command");
    spooler->Abandon();
  }
}

ERR_CODE COndel::Checked(ERR_CODE code, const char* function, const char* callee) {
  return code == kOk ? kOk : OndelLog(code, function, "failed to %s()", callee);
}

}  // namespace kvcg

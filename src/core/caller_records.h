// The records of InitJob and ResetJob: checked, brought up to date and logged.
#pragma once

#include <functional>
#include <optional>

#include "core/record_text.h"
#include "core/record_upgrade.h"
#include "kvcg/core.h"

namespace kvcg {

class CallerRecords {
 public:
  // Logs a refusal's text with its code.
  using Refusal = std::function<void(ERR_CODE code, const char* text)>;
  using RecordLog = std::function<void(const RecordText& record)>;

  // This and Upgrade throw the code of a refusal, once it has been logged.
  CallerRecords(const PRTSTRUCT3* prt, const ONDELOPT* option, Refusal refusal);
  CallerRecords(const CallerRecords&) = delete;
  CallerRecords& operator=(const CallerRecords&) = delete;

  // Takes up the records that the print parameters point to, and logs all of them on the way.
  void Upgrade(const RecordLog& log);

  const PRTSTRUCT3& prt() const { return *m_prt; }
  const SourceLayout& source() const { return m_source; }

 private:
  [[noreturn]] void Refuse(ERR_CODE code, const char* text) const;

  Refusal m_refusal;
  const ONDELOPT* m_option;
  int m_input_version = 0;
  SourceLayout m_source{};
  std::optional<PRTSTRUCT3> m_prt;
  std::optional<MEDIAOPT> m_media;
  std::optional<JOBDATA> m_job;
};

}  // namespace kvcg

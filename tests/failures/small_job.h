// A job of two small pages that can be printed again and again, each time under another fault.
#pragma once

#include <optional>
#include <vector>

#include "tests/failures/faults.h"
#include "tests/support/sample_job.h"

namespace kvcg::test {

struct JobKind {
  const char* name;
  // Without one the job goes through the front end.
  std::optional<tools::PrinterLanguage> language = {};
  tools::SampleOptions sample = {};
  bool gray = false;
  bool calibrated = false;
  // Through the core interface only.
  int halftone_type = 3;
  uint32_t ex_option = 0;
  uint32_t ex_option2 = 0;
  bool resets = false;  // starts a new document for the second page
};

inline void PrintTo(const JobKind& kind, std::ostream* out) { *out << kind.name; }

// What the caller does once a call has failed.
enum class Caller { kGivesUp, kCarriesOn };

struct Outcome {
  int code = 0;  // of the first call that failed
  const char* call = "";
  int64_t leaked_blocks = 0;
  // The bytes in the stream once the first refused write has been answered, if one was.
  std::optional<size_t> refused_at;
  // From the call that the refusal happened in on: each call and its result.
  std::vector<std::pair<const char*, int>> later_calls;
};

class SmallJob {
 public:
  SmallJob(const JobKind& kind, POINT page_size);
  // On that resource file in place of the kind's sample.
  SmallJob(const JobKind& kind, POINT page_size, Bytes resource_file);
  ~SmallJob();

  // Whatever fails, the job is ended and released.
  Outcome Print(const Fault& fault = {}, Caller caller = Caller::kGivesUp);
  const std::vector<uint8_t>& stream() const { return m_stream; }
  // Where in the stream each write of the last job began.
  const std::vector<size_t>& writes() const { return m_writes; }

 private:
  // Notes a call's result. True when the caller goes on.
  bool Call(const char* name, int code);
  // Answers as the filter's print stream does: with the bytes taken, or what the fault says.
  int Take(Bytes bytes);

  void PrintThroughFrontEnd();
  bool PrintFrontEndPage();
  void PrintThroughCore(tools::CoreJob& core);
  bool PrintCorePage(tools::CoreJob& core, const HTSTRUCT3& page);

  const JobKind m_kind;
  const SampleFile m_resources;
  const ScratchDirectory m_measurements;
  const tools::Image m_picture;
  // Sized ahead, so that every allocation under a fault is the library's.
  std::vector<uint8_t> m_band;
  std::vector<uint8_t> m_stream;
  std::vector<size_t> m_writes;
  Fault m_fault;
  Caller m_caller = Caller::kGivesUp;
  Outcome m_outcome;
};

}  // namespace kvcg::test

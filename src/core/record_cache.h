// A job's records as they were at its start, for ResetJob to compare new ones with.
#pragma once

#include <optional>

#include "kvcg/core.h"
#include "printmode/job_data_copy.h"

namespace kvcg {

class RecordCache {
 public:
  // Keeps the media options and the trim record.
  explicit RecordCache(const PRTSTRUCT3& prt);

  // False when one of the texts is too long.
  bool bCachesJOBDATA(const JOBDATA& job);

  // Whether a new record, which may be null, prints like the cached one.
  bool bCompareTRIMINFO(const TRIMINFO* trim) const;
  bool bCompareJOBDATA(const JOBDATA* job) const;
  bool bCompareMEDIAOPT(const MEDIAOPT* media) const;

 private:
  std::optional<TRIMINFO> m_trim;
  std::optional<MEDIAOPT> m_media;
  std::optional<JobDataCopy> m_job;
};

inline bool operator==(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Whether two records agree in all of the given members.
template <class Record, class... Fields>
bool SameIn(const Record& a, const Record& b, Fields Record::*... fields) {
  return ((a.*fields == b.*fields) && ...);
}

}  // namespace kvcg

// A job's records as they were at its start.
#include "core/record_cache.h"

#include <algorithm>
#include <cstring>

namespace kvcg {

// Keeps copies of the records that a job's parameters point to, so that a later set can be
// compared after the caller's own have changed or gone. The constructor takes the trim record,
// unless its version is 0, and the media options; bCachesJOBDATA adds the job data in a separate
// step because that one can fail. In each comparison a record absent on both sides counts as
// equal, and one absent on a single side as different.
RecordCache::RecordCache(const PRTSTRUCT3& prt) {
  if (prt.lpTrimInfo != nullptr && prt.lpTrimInfo->version != 0) m_trim = *prt.lpTrimInfo;
  if (prt.lpMediaOpt != nullptr) m_media = *prt.lpMediaOpt;
}

// Replaces any earlier copy, and the new one stays in place even when the result is false.
bool RecordCache::bCachesJOBDATA(const JOBDATA& job) { return m_job.emplace(job).IsWhole(); }

bool RecordCache::bCompareTRIMINFO(const TRIMINFO* trim) const {
  if (!m_trim || trim == nullptr) return !m_trim && trim == nullptr;
  return SameIn(*m_trim, *trim, &TRIMINFO::src_t4base_parea, &TRIMINFO::src_t4base_parea_ex,
                &TRIMINFO::layout_offset);
}

// Names and numbers that only label the job may change freely.
bool RecordCache::bCompareJOBDATA(const JOBDATA* job) const {
  if (!m_job || job == nullptr) return !m_job && job == nullptr;
  const JOBDATA& cached = m_job->record();
  // The sizes have to agree before the contents are compared, because the memcmp below reads both
  // ink lists with the cached size.
  if (!SameIn(cached, *job, &JOBDATA::NumInkSetData, &JOBDATA::MediaInfoSize,
              &JOBDATA::DisablePrinterErrorCheck)) {
    return false;
  }
  // The contents count only when both lists are present; a null one on either side is not taken as
  // a difference here.
  const bool inks_differ =
      cached.lpInkSetData != nullptr && job->lpInkSetData != nullptr &&
      std::memcmp(cached.lpInkSetData, job->lpInkSetData, cached.NumInkSetData) != 0;
  const bool media_differs = cached.MediaInfoSize > 0 && cached.lpszMediaInfo != nullptr &&
                             job->lpszMediaInfo != nullptr &&
                             std::strcmp(cached.lpszMediaInfo, job->lpszMediaInfo) != 0;
  return !inks_differ && !media_differs;
}

bool RecordCache::bCompareMEDIAOPT(const MEDIAOPT* media) const {
  if (!m_media || media == nullptr) return !m_media && media == nullptr;
  using M = MEDIAOPT;
  // multi_duty is a sequence and is compared element by element, apart from the single members.
  // Each listed member counts, whatever version and field hold.
  return std::ranges::equal(m_media->multi_duty, media->multi_duty) &&
         SameIn(*m_media, *media, &M::version, &M::field, &M::duty, &M::feeding_offset,
                &M::path_delay_time, &M::paper_thickness, &M::vacuum_intensity,
                &M::cutting_adjustment, &M::page_delay_time, &M::platen_gap_mode,
                &M::feed_roller_type, &M::auto_dp_delay_time, &M::roll_tension_mode,
                &M::num_overprint, &M::auto_dp_doc_type, &M::page_margin, &M::top_margin,
                &M::eject_roller, &M::user_media_number, &M::feed_sequence, &M::qmf_media_id);
}

}  // namespace kvcg

// ResetJob: new print parameters between pages, with a new document only where they print
// otherwise.
#include "core/ondel.h"
#include "platform/debug_log.h"

namespace kvcg {
namespace {

// Decides whether the next job's parameters can go on in the document already running, and
// replaces the job when they cannot. IsEnableInstanceCache sets the current settings, the source
// layout and the cached records against the new ones and changes nothing. ResetJob acts on its
// verdict: it either returns at once or runs DestroyJob and then InitJob, in that order. A call
// with a lost stream, without an open job or during a page is refused before the comparison.
constexpr const char* kResetJob = "COndel::ResetJob()";

// Indexed directly by the ResetStatus value in the debug message, so the order here has to follow
// the enumeration.
constexpr const char* kStatusNames[] = {"RESET_STATUS_ERROR", "RESET_STATUS_NEED_INITIALIZE",
                                        "RESET_STATUS_SKIP_INITIALIZE",
                                        "RESET_STATUS_SKIP_RESET_CMD"};

// Commands that are sent once per document can only be sent again by a new one.
bool HasOwnCommands(const PRTSTRUCT3& prt) {
  // The pointers alone decide, so even commands identical to the current ones call for a new
  // document.
  return prt.lpRemoteCmd != nullptr || prt.lpCutCmdData != nullptr;
}

bool SameSettings(const PRTSTRUCT3& a, const PRTSTRUCT3& b) {
  using P = PRTSTRUCT3;
  // On a match ResetJob returns without storing the new parameters, so a setting that is missing
  // from this list would change without any effect.
  return SameIn(a, b, &P::src_paper_size, &P::src_print_area, &P::src_print_area_ex, &P::src_margin,
                &P::paper_ID, &P::trim_left_margin, &P::media_type, &P::num_copy, &P::ex_option,
                &P::bin_ID, &P::out_tray_ID, &P::ex_option2, &P::src_resolution, &P::prt_format,
                &P::prt_resolution, &P::bit_p_color, &P::mw_type, &P::lut_format, &P::quality_type);
}

}  // namespace

COndel::ResetStatus COndel::IsEnableInstanceCache(const PRTSTRUCT3& next,
                                                  const SourceLayout& source) const {
  const RecordCache& cache = *m_parts->cache;
  const bool cuts_banner = info().HasAll(ExOption::kBanner, ExOption::kAutoCut);
  // The pointer tests come first and the record comparisons last, so the records are read only
  // when all else agrees.
  const bool same = !cuts_banner && !HasOwnCommands(prt()) && !HasOwnCommands(next) &&
                    SameSettings(prt(), next) &&
                    SameIn(m_source, source, &SourceLayout::format, &SourceLayout::b16BitColorMode,
                           &SourceLayout::bPlanarFormat) &&
                    cache.bCompareTRIMINFO(next.lpTrimInfo) &&
                    cache.bCompareJOBDATA(next.lpJobData) &&
                    cache.bCompareMEDIAOPT(next.lpMediaOpt);
  return same ? RESET_STATUS_SKIP_INITIALIZE : RESET_STATUS_NEED_INITIALIZE;
}

ERR_CODE COndel::ResetJob(const PRTSTRUCT3& next, const SourceLayout& source,
                          const ONDELOPT& option) {
  if (StreamLost()) return RefuseLostStream(kResetJob);
  if (!JobOpen() || PageUnderway()) {
    return OndelLog(kErrIllegalCall, kResetJob, "illegal call");
  }
  const ResetStatus status = IsEnableInstanceCache(next, source);
  _DEBUG_MESSAGE_X(kResetJob, "IsEnableInstanceCache = %s", kStatusNames[status]);
  if (status == RESET_STATUS_SKIP_INITIALIZE) return kOk;
  if (status == RESET_STATUS_ERROR) return kErrInternal;

  m_skip_reset = status == RESET_STATUS_SKIP_RESET_CMD;
  // What failed in the old document's pages is the whole job's, and its end reports it.
  const ERR_CODE failure = std::exchange(m_job_failure, kOk);
  // DestroyJob runs with the earlier failure set aside, so that a page failure in the old document
  // does not stop the new one from starting. It is put back before the result is tested, and so
  // survives a failed end too.
  const ERR_CODE ended = DestroyJob();
  m_job_failure = failure;
  m_skip_reset = false;
  if (ended != kOk) return ended;

  // The new layout is taken over only once the old job has ended; when ending it fails, the old
  // layout stays.
  m_source = source;
  return m_result = InitJob(next, option);
}

}  // namespace kvcg

/*
 * Holds one handle of the banding-correction core for a job and turns the core's codes into the
 * driver's. StartBRS obtains the handle, StartPageBRS and ResetPageBRS use it from page to page,
 * and EndBRS gives it up. The results of the start, page start and reset all pass through
 * EndOnFailure, which ends the correction on a failure, so m_instance is null afterwards just as
 * it is before a start.
 */
#include "band/brs.h"

#include "band/band_errors.h"
#include "platform/arithmetic.h"
#include "platform/block_length.h"
#include "platform/memory.h"
#include "printmode/print_info.h"

namespace kvcg {
namespace {

constexpr ERR_CODE kErrTableFile = -100;
constexpr ERR_CODE kErrNoWeaveEngine = -102;
constexpr ERR_CODE kErrNotStarted = -104;

constexpr char kStartTag[] = "CBRS::StartBRS";

KVF_COMMON PlatformTable() {
  KVF_COMMON table{};
  table.allocate = Mem_Alloc;
  table.release = Mem_Free;
  table.copy = Mem_Copy2;
  table.move = Mem_Move;
  table.fill = Mem_Set;
  table.count_leading_zeros = KVF_memsearch;
  table.count_trailing_zeros = KVF_memrsearch;
  table.debug_log = KVF_DebugLog;
  return table;
}

}  // namespace

CBRS::CBRS(const tagBRSINITSTRUCT& init)
    : m_init(init), m_BRS_init{init.banner ? IRACD_OPEN_ENDED_LENGTH : init.page_length} {}

ERR_CODE CBRS::StartBRS() {
  // A repeated start gives up the earlier handle first; otherwise BRSCore_Start would overwrite
  // m_instance and nothing could end the old one.
  EndBRS();
  // The table refers to bytes that m_file holds, so the file object is a member and not a local. A
  // later start finds the table filled and does not open the file again.
  if (m_init.table.empty()) {
    if (!m_file.Open(m_init.table_file)) {
      return Logged(kErrTableFile, kStartTag, "failed to CFILECTRL::Open()");
    }
    m_init.table = m_file.bytes();
  }

  const uint32_t direction = m_init.bidirectional ? BRSCORE_BI_D : BRSCORE_UNI_D;
  const BRSCORES_CORRECTION_KIND_INFO kind{
      m_init.table.data(), static_cast<uint32_t>(m_init.media_id), direction, 0, GetPaperSource()};
  LogSettings(kind);
  if (m_init.weave == nullptr || m_init.get_value == nullptr) {
    return Logged(kErrNoWeaveEngine, kStartTag, "Parameter Error BRSCore_Start()");
  }

  const BRSCORES_ZONE_QUERY query{m_init.weave, m_init.get_value};
  const BRSCORES_MODE_SELECTION_INFO mode{BRSCORE_ZONES_FROM_QUERY, &query, nullptr, nullptr};
  const KVF_COMMON platform = PlatformTable();
  const BlockLengthNote length(m_init.table);
  return EndOnFailure(
      m_init.binding->BRSCore_Start(&m_instance, &kind, &m_BRS_init, &mode, &platform), kStartTag,
      "failed to CBRSDLL::BRSCore_Start()");
}

ERR_CODE CBRS::StartPageBRS() {
  if (m_instance == nullptr) {
    return Logged(kErrNotStarted, "CBRS::StartPageBRS", "Parameter Error BRSCore_PageInit()");
  }
  return EndOnFailure(m_init.binding->BRSCore_PageInit(m_instance), kStartTag,
                      "failed to CBRSDLL::BRSCore_PageInit()");
}

// The remainder is taken from the full length, which m_BRS_init keeps, so `skipped_rows` counts
// from the top of the page and not from the last reset. With a length of 1000, skipping 200 and
// later 300 leaves 800 and then 700.
ERR_CODE CBRS::ResetPageBRS(int skipped_rows) {
  const BRSCORES_INIT_INFO rest{Saturate<int32_t>(int64_t{m_BRS_init.Length} - skipped_rows)};
  return EndOnFailure(m_init.binding->BRSCore_ResetPageInfo(m_instance, &rest),
                      "CBRS::ResetPageBRS", "failed to CBRSDLL::BRSCore_ResetPageInfo()");
}

ERR_CODE CBRS::EndBRS() {
  // The member is cleared as the handle is passed on, so a second call, or the destructor after a
  // failure, finds null and does nothing.
  if (m_instance != nullptr) m_init.binding->BRSCore_End(std::exchange(m_instance, nullptr));
  return kOk;
}

uint32_t CBRS::GetPaperSource() const {
  return m_init.bin_type == kBinTypeRoll ? BRSCORE_ROLLPAPER : BRSCORE_MAXIMUM;
}

// A core code of 3 becomes -5003. Zero and negative values pass through unchanged.
ERR_CODE CBRS::ConvertBRSError(int code) { return code > 0 ? kBRSErrorBase - code : code; }

uint32_t CBRS::GetCorrection(void* wrapper, BRSCORES_GET_CORRECTION_INFO* request) {
  // The handle is read at the time of the call, so the engine's context stays the same when a
  // restart changes m_instance.
  const CBRS& self = *static_cast<const CBRS*>(wrapper);
  return self.m_init.binding->BRSCore_GetCorrection(self.m_instance, request);
}

void CBRS::LogSettings(const BRSCORES_CORRECTION_KIND_INFO& kind) const {
  _DEBUG_MESSAGE_X("CBRS::StartBRS()", "%s", "");
  _DEBUG_MESSAGE_X("CBRS::m_BRS_correction_kind",
                   "m_BRS_correction_kind.MediaID\t= %d\n"
                   "m_BRS_correction_kind.Bi_Uni_d_Kind(0:BRSCORE_BI_D 1:BRSCORE_UNI_D)\t= %d\n"
                   "m_BRS_correction_kind.Mode\t= %d\n"
                   "m_BRS_correction_kind.PaperSource"
                   "(0:NORMAL 1:MAXIMUM 2:NODEPTHS 3:ROLLPAPER 4:BELLOWS)= %d\n",
                   kind.MediaID, kind.Bi_Uni_d_Kind, kind.Mode, kind.PaperSource);
  _DEBUG_MESSAGE_X("CBRS::m_BRS_init", "m_BRS_init.Length\t   = %d\n", m_BRS_init.Length);
}

ERR_CODE CBRS::EndOnFailure(uint32_t code, const char* tag, const char* text) {
  if (code == BRSCORE_OK) return kOk;
  EndBRS();
  return Logged(ConvertBRSError(code), tag, text);
}

}  // namespace kvcg

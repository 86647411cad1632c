/*
 * Answers questions about a job's media settings from a copy of its MEDIAOPT record, which Init
 * takes. A setting counts only when Has finds a record that is present, new enough and marked with
 * the setting's bit; otherwise the answer is nullopt, and the caller has to choose. Duties are
 * also scaled by the defaults per ink, so Set_duty_default_multi has to run before the duty
 * getters for its values to take effect.
 */
#include "printmode/media_options.h"

#include <algorithm>

#include "platform/arithmetic.h"
#include "platform/debug_log.h"
#include "platform/number_list.h"

namespace kvcg {
namespace {

constexpr size_t kLoggedDuties = 12;

// Applies a duty to a default, both as parts of kFullDuty: half of it for each gives a quarter.
// The product is formed in 64 bits because two ints can overflow 32.
int Scaled(int mode_default, int duty) {
  return Saturate<int>(int64_t{mode_default} * duty / kFullDuty);
}

}  // namespace

void CMediaOpt::Init(const MEDIAOPT* media) {
  m_valid = media != nullptr;
  // Without a media record the old copy is cleared too, as some getters read m_record before they
  // ask whether it is valid.
  m_record = m_valid ? *media : MEDIAOPT{};
}

// The bit alone is not enough: a version 7 record with MEDIAOPT_DUTY_MULTI set still fails a test
// for version 8.
bool CMediaOpt::Has(uint32_t field, int since_version) const {
  return m_valid && m_record.version >= since_version && (m_record.field & field) != 0;
}

std::optional<uint16_t> CMediaOpt::Get_version() const {
  return m_valid ? std::optional(m_record.version) : std::nullopt;
}

void CMediaOpt::Set_duty_default_multi(std::span<const int16_t> values) {
  // Values past kMaxInks are ignored, and inks past the end of `values` keep the default they had.
  for (size_t ink = 0; ink < std::min(values.size(), kMaxInks); ++ink) {
    // A negative value stands for no default. kFullDuty takes its place, with which Scaled returns
    // the job's duty unchanged.
    m_shDutyDefault[ink] = values[ink] < 0 ? kFullDuty : values[ink];
  }
  _DEBUG_MESSAGE_X("CMediaOpt::Set_duty_default_multi()", "m_shDutyDefault[16] = {%s}",
                   NumberList(m_shDutyDefault, ", ").c_str());
}

// One figure for all inks: the mean of the scaled duties when the job sets them per ink, else its
// single duty scaled by the first ink's default.
std::optional<int> CMediaOpt::Get_duty(int inks) const {
  constexpr char kCaption[] = "CMediaOpt::Get_duty()";
  if (Has(MEDIAOPT_DUTY_MULTI, 8)) {
    // Keeps the index inside the arrays and the divisor above 0: a count of 0 is treated as 1.
    inks = std::clamp<int>(inks, 1, kMaxInks);
    int64_t sum = 0;
    for (int ink = 0; ink < inks; ++ink) {
      sum += Scaled(m_shDutyDefault[ink], m_record.multi_duty[ink]);
    }
    // The fraction is dropped: duties of 100, 100 and 50 give 250 / 3 = 83.
    const int mean = static_cast<int>(sum / inks);
    _DEBUG_MESSAGE_X(kCaption, "duty(ave) = %d", mean);
    return mean;
  }
  if (Has(MEDIAOPT_DUTY, 1)) {
    const int duty = Scaled(m_shDutyDefault[0], m_record.duty);
    _DEBUG_MESSAGE_X(kCaption, "duty = %d", duty);
    return duty;
  }
  _DEBUG_MESSAGE_X(kCaption, "duty = FALSE");
  return std::nullopt;
}

// Fills one duty per ink. False means that the job sets none, and the whole span is then at
// kFullDuty, so the caller can use it either way.
bool CMediaOpt::Get_duty_multi(std::span<int> duties) const {
  constexpr char kCaption[] = "CMediaOpt::Get_duty_multi()";
  const int inks = static_cast<int>(std::min(duties.size(), kMaxInks));
  const bool per_ink = Has(MEDIAOPT_DUTY_MULTI, 8);
  if (!per_ink && !Has(MEDIAOPT_DUTY, 1)) {
    std::ranges::fill(duties, kFullDuty);
    _DEBUG_MESSAGE_X(kCaption, "duty[%d] = FALSE", inks);
    return false;
  }

  // Kept for the log, which prints kLoggedDuties entries even when the caller's span is shorter;
  // the inks not asked for show kFullDuty.
  std::array<int, kMaxInks> all;
  all.fill(kFullDuty);
  for (int ink = 0; ink < inks; ++ink) {
    // A single duty applies to every ink, yet the results can differ, since each ink has its own
    // default.
    const int duty = per_ink ? m_record.multi_duty[ink] : m_record.duty;
    duties[ink] = all[ink] = Scaled(m_shDutyDefault[ink], duty);
  }
  if (per_ink) {
    _DEBUG_MESSAGE_X(kCaption, "duty[%d] = {%s}", inks,
                     NumberList(std::span(all).first(kLoggedDuties), ",").c_str());
  } else {
    _DEBUG_MESSAGE_X(kCaption, "duty[%d] = {%d, ...}", inks, all[0]);
  }
  return true;
}

std::optional<int16_t> CMediaOpt::Get_feeding_offset() const {
  // The adjustment only corrects an offset that the job sets; without one it is not reported
  // either.
  if (!Has(MEDIAOPT_FEED_OFFSET, 1)) return std::nullopt;
  const auto offset = static_cast<int16_t>(m_record.feeding_offset + m_feed_adjustment);
  _DEBUG_MESSAGE_X("CMediaOpt::Get_feeding_offset()", "feeding_offset = %d", offset);
  return offset;
}

std::optional<uint16_t> CMediaOpt::Get_paper_thickness() const {
  // Two bits tell the unit of the same field. Values under MEDIAOPT_THICK_01 are in steps ten
  // times as large, so 12 becomes 120 and callers see one unit. When both bits count, the value is
  // taken as it is.
  if (Has(MEDIAOPT_THICK_001, 8)) return m_record.paper_thickness;
  return Field(static_cast<uint16_t>(m_record.paper_thickness * 10), MEDIAOPT_THICK_01, 1);
}

std::optional<uint16_t> CMediaOpt::Get_num_overprint() const {
  // A count of 0 is treated as not set, even when its bit is there.
  if (m_record.num_overprint == 0) return std::nullopt;
  return Field(m_record.num_overprint, MEDIAOPT_OVERPRINT, 4);
}

// This getter and those below share one pattern: the value, its bit and the first version that
// counts go to Field. All three must belong to the same setting.
std::optional<int16_t> CMediaOpt::Get_path_delay_time() const {
  return Field(m_record.path_delay_time, MEDIAOPT_PATH_DELAY, 1);
}

std::optional<uint16_t> CMediaOpt::Get_vacuum_intensity() const {
  return Field(m_record.vacuum_intensity, MEDIAOPT_VACUUM, 1);
}

std::optional<int> CMediaOpt::Get_cutting_adjustment() const {
  return Field(m_record.cutting_adjustment, MEDIAOPT_CUT_ADJUST, 1);
}

std::optional<int16_t> CMediaOpt::Get_page_delay_time() const {
  return Field(m_record.page_delay_time, MEDIAOPT_PAGE_DELAY, 1);
}

std::optional<uint16_t> CMediaOpt::Get_platen_gap_mode() const {
  return Field(m_record.platen_gap_mode, MEDIAOPT_PALATEN_GAP, 2);
}

std::optional<uint16_t> CMediaOpt::Get_feed_roller_type() const {
  return Field(m_record.feed_roller_type, MEDIAOPT_FEED_ROLLER, 2);
}

std::optional<int16_t> CMediaOpt::Get_auto_dp_delay_time() const {
  return Field(m_record.auto_dp_delay_time, MEDIAOPT_AUTO_DP_DELAY, 2);
}

std::optional<uint16_t> CMediaOpt::Get_roll_tension_mode() const {
  return Field(m_record.roll_tension_mode, MEDIAOPT_ROLL_TENSION, 3);
}

std::optional<int> CMediaOpt::Get_auto_dp_doc_type() const {
  return Field(m_record.auto_dp_doc_type, MEDIAOPT_AUTO_DP_DOC, 5);
}

std::optional<uint16_t> CMediaOpt::Get_page_margin() const {
  return Field(m_record.page_margin, MEDIAOPT_PAGE_MARGIN, 7);
}

std::optional<uint16_t> CMediaOpt::Get_top_margin() const {
  return Field(m_record.top_margin, MEDIAOPT_TOP_MARGIN, 7);
}

std::optional<uint16_t> CMediaOpt::Get_eject_roller() const {
  return Field(m_record.eject_roller, MEDIAOPT_EJECT_ROLLER, 7);
}

std::optional<int> CMediaOpt::Get_user_media_number() const {
  return Field(m_record.user_media_number, MEDIAOPT_USER_MEDIA, 8);
}

std::optional<int16_t> CMediaOpt::Get_feed_sequence() const {
  return Field(m_record.feed_sequence, MEDIAOPT_FEED_SEQUENCE, 9);
}

// Version 9, needed here and for the feed sequence, is the highest that these getters ask for.
std::optional<uint32_t> CMediaOpt::Get_qmf_media_id() const {
  return Field(m_record.qmf_media_id, MEDIAOPT_QMF_MEDIA_ID, 9);
}

}  // namespace kvcg

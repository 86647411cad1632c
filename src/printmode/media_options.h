// A job's media adjustments, with the print mode's duty defaults and feed correction.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "kvcg/core.h"

namespace kvcg {

// 100 % of the ink.
inline constexpr int kFullDuty = 1024;
// What stands for an automatic-duplex document type that was not given.
inline constexpr int kDefaultAutoDpDocType = 99;

// A getter answers only when a record was given, is new enough to have the field, and has the
// field's bit set. Otherwise the value counts as 0, but for the two defaults above.
class CMediaOpt {
 public:
  static constexpr size_t kMaxInks = 16;

  CMediaOpt() { Set_duty_default(kFullDuty); }

  void Init(const MEDIAOPT* media);
  bool IsInit() const { return m_valid; }

  void Set_duty_default(int16_t value) { m_shDutyDefault.fill(value); }
  // A negative value means full duty.
  void Set_duty_default_multi(std::span<const int16_t> values);
  void Set_feeding_adjustment(int8_t value) { m_feed_adjustment = value; }

  std::optional<uint16_t> Get_version() const;
  // The mean over `inks` inks.
  std::optional<int> Get_duty(int inks) const;
  // One duty per element, at most kMaxInks. Writes full duties when it answers false.
  bool Get_duty_multi(std::span<int> duties) const;

  std::optional<int16_t> Get_feeding_offset() const;
  std::optional<int16_t> Get_path_delay_time() const;
  // In hundredths of a millimetre.
  std::optional<uint16_t> Get_paper_thickness() const;
  std::optional<uint16_t> Get_vacuum_intensity() const;
  std::optional<int> Get_cutting_adjustment() const;
  std::optional<int16_t> Get_page_delay_time() const;
  std::optional<uint16_t> Get_platen_gap_mode() const;
  std::optional<uint16_t> Get_feed_roller_type() const;
  std::optional<int16_t> Get_auto_dp_delay_time() const;
  std::optional<uint16_t> Get_roll_tension_mode() const;
  // A count of 0 is no answer.
  std::optional<uint16_t> Get_num_overprint() const;
  std::optional<int> Get_auto_dp_doc_type() const;
  std::optional<uint16_t> Get_page_margin() const;
  std::optional<uint16_t> Get_top_margin() const;
  std::optional<uint16_t> Get_eject_roller() const;
  std::optional<int> Get_user_media_number() const;
  std::optional<int16_t> Get_feed_sequence() const;
  std::optional<uint32_t> Get_qmf_media_id() const;

 private:
  bool Has(uint32_t field, int since_version) const;

  template <class T>
  std::optional<T> Field(T value, uint32_t field, int since_version) const {
    return Has(field, since_version) ? std::optional(value) : std::nullopt;
  }

  MEDIAOPT m_record{};
  bool m_valid = false;
  std::array<int16_t, kMaxInks> m_shDutyDefault;
  int8_t m_feed_adjustment = 0;
};

}  // namespace kvcg

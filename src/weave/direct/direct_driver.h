// The driver for printers that weave by themselves. Lines go out in page order, a band at a time,
// as one raster command per ink. The pass schedule only answers questions.
#pragma once

#include "weave/direct/band_buffer.h"
#include "weave/direct/direct_resource.h"
#include "weave/driver.h"
#include "weave/raster_encoder.h"
#include "weave/schedule/schedule_object.h"

namespace kvcg::weave {

class DirectDriver final : public Driver {
 public:
  static constexpr int kErrInstanceMemory = 7201;

  DirectDriver(Platform& platform, const JobSetup& setup);
  // Checks the start records first.
  static Owned<Driver> STM_Constructor(Platform& platform, const JobSetup& setup);

  IRACS_VALUE margins() const override { return {}; }
  void StartPage(int32_t left_offset, const int8_t* ink_codes) override;
  void DrawData(const RasterBlock* block) override;
  void EndPage() override;
  void GetValue(int id, void* value) override { STM_GetValue(id, value); }
  void SetValue(int id, const void* value) override { STM_SetValue(id, value); }

 private:
  void STM_StartPage(int32_t left_offset, const int8_t* ink_codes);
  void STM_DrawRasterData(const RasterBlock& block);
  void STM_EndPage();
  void STM_WrapDrawRastergraphics();
  void STM_DrawRastergraphics();
  void LookUpColors(const int8_t* ink_codes);
  void TakeBlankRasters(int64_t until);
  void SendPlane(int plane, int lines, Extent extent);

  void STM_GetValue(int id, void* value);
  void STM_GetValue_BRS_STARTJOB(IRACS_BRS_INFO& zones);
  void STM_GetValue_BRS_STARTPAGE(IRACS_BRS_INFO& zones);
  uint32_t STM_GetValue_MINIMUM_LENGTH();
  IRACS_SWITCHING_POSITION STM_GetValue_SWITCHING_POSITION();
  const IRACS_USE_HEAD* STM_GetValue_USE_HEAD() const;
  void STM_GetValue_LAYERS_INKCODE(const IRACS_LAYERS_INKCODE& codes) const;
  uint32_t STM_GetValue_ESCi_LINENUM() const;
  void STM_SetValue(int id, const void* value);
  void STM_SetValue_UNITRASTER(uint32_t rasters);
  void STM_SetValue_LENGTH(int32_t rasters);
  void STM_SetValue_BITLEN(int32_t bits);
  void STM_SetValue_ESCi_FORM(uint8_t form);
  void STM_SetValue_ESCi_HEADNO(uint8_t head);
  void STM_SetValue_CMD_OPTION(const IRACS_CMD_OPTION& option);

  uint32_t STM_GetAPIVersion() const { return m_setup.version; }
  void RequireNewestVersion(int code) const;
  ScheduleObject& RequiredSchedule();

  int planes() const { return m_setup.print_data.ink; }
  int lines_per_band() const { return m_resource.STR_GetLineNum(); }
  int band_line() const { return static_cast<int>(m_lines_received - m_band_start); }
  // Raster commands start at multiples of this many bytes.
  int rounding_unit() const { return m_bits_per_dot * m_bits_per_dot; }
  bool sends_blanks() const { return m_encoder.KVC_GetCmdOption().blank_rasters != 0; }

  JobSetup m_setup;
  DirectResource m_resource;
  // Both null unless the job asked for the schedule.
  Owned<ResourceLoader> m_loader;
  Owned<ScheduleObject> m_schedule;
  RasterEncoder m_encoder;
  BandBuffer m_band;

  int m_bits_per_dot = 0;
  HeaderForm m_header_form = HeaderForm::kLong;
  uint8_t m_head = 0;
  uint32_t m_unit_raster = 0;
  std::array<uint32_t, 2> m_switching_positions{};

  // The page.
  std::array<uint8_t, IRACD_MAX_INKS> m_colors{};
  int32_t m_left_base = 0;  // in dots
  int64_t m_band_start = 0;
  int64_t m_lines_received = 0;
};

}  // namespace kvcg::weave

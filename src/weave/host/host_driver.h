// The driver that weaves on the host. It keeps the rasters that the head can still reach, and sends
// each pass of the schedule as soon as the last of its rasters has come.
#pragma once

#include "weave/driver.h"
#include "weave/host/complement/complement.h"
#include "weave/host/host_values.h"
#include "weave/host/pass_writer.h"

namespace kvcg::weave {

// ICM_EndJob and ICM_AbortJob are its destructor.
class HostDriver final : public Driver {
 public:
  static constexpr int kErrInstanceMemory = 1030;

  // A job that can take passes back moves the paper after each pass, not ahead of it. The entry
  // points start no such job.
  HostDriver(Platform& platform, const JobSetup& setup, bool takes_passes_back);
  static Owned<HostDriver> ICM_StartJob(Platform& platform, const JobSetup& setup,
                                        bool takes_passes_back = false);

  IRACS_VALUE margins() const override { return m_margins; }
  void StartPage(int32_t left, const int8_t* inks) override { ICM_StartPage(left, inks); }
  void DrawData(const RasterBlock* block) override { ICM_DrawData(block); }
  void EndPage() override { ICM_EndPage(); }
  void GetValue(int id, void* value) override { ICM_GetValue(id, value); }
  void SetValue(int id, const void* value) override { ICM_SetValue(id, value); }

  void ICM_StartPage(int32_t left_offset, const int8_t* ink_codes);
  void ICM_DrawData(const RasterBlock* block);
  void ICM_EndPage();
  // Takes back passes that the printer has not printed, and gives the page a new length. The caller
  // then draws again from the first raster that the head reaches. Once per page.
  void ICM_ChangeSpecification(int32_t passes_back, int32_t length);
  void PlanSwitch(const SwitchRecord& record) { m_switching.Plan(record); }

  uint32_t ICM_GetAPIVersion() const { return m_setup.version; }
  bool ICM_IsStatusBeforeStartPage() const { return m_state == DriverState::kJobOpen; }
  void ICM_SetOn_Rasterdata_forLayeredHT() { m_buffer->RBM_SetOn_Rasterdata_forLayeredHT(); }

  // The values that have an id.
  void ICM_GetValue(int id, void* value);
  void ICM_GetValue_BRS_STARTJOB(IRACS_BRS_INFO& zones) const;
  void ICM_GetValue_BRS_STARTPAGE(IRACS_BRS_INFO& zones);
  uint32_t ICM_GetValue_MINIMUM_LENGTH() const;
  IRACS_SWITCHING_POSITION ICM_GetValue_SWITCHING_POSITION();
  const IRACS_USE_HEAD* ICM_GetValue_USE_HEAD() const;
  uint32_t ICM_GetValue_PREBUFF_RASTER() const;

  void ICM_SetValue(int id, const void* value);
  void ICM_SetValue_UNITRASTER(uint32_t rasters);
  void ICM_SetValue_LENGTH(int32_t rasters);
  void ICM_SetValue_IGNORERASTER(const IRACS_IGNORE_RASTER& rasters);
  void ICM_SetValue_CMD_OPTION(const IRACS_CMD_OPTION& option);
  void ICM_SetValue_YDS_COLOR(const IRACS_YDS_COLOR& corrections);

  // Those that have none.
  MirRecord ICM_GetValue_MIR();
  void ICM_GetValue_LOSS_NOZZLE_COMPLEMENT() const { RequireWorking(); }
  uint8_t ICM_GetValue_DOTSIZE() const;
  InkTable ICM_GetValue_COLORCODE() const;
  IRACS_VALUE ICM_GetValue_OFFAREA() const;
  uint8_t ICM_GetValue_POLMASKNUM() const;
  void ICM_GetValue_POLMASKSET(int count, MaskSet* sets) const;
  IRACS_IGNORE_RASTER ICM_GetValue_IGNORERASTER() const;
  CuringInfo ICM_GetValue_CURING() const;
  uint16_t ICM_GetValue_VERTICAL_DENOMI() const;
  // The rasters that the next pass needs.
  RasterSpan ICM_GetValue_NEXTMW_SCHEDULE() const;
  bool ICM_GetValue_SSS_Enable() const { return m_shifts->SSS_GetEnable(); }
  int ICM_GetValue_SSS_ShiftNum() const { return m_shifts->SSS_GetShiftNum(); }
  int ICM_GetValue_SSS_ShiftResolution() const { return m_shifts->SSS_GetShiftResolution(); }
  int ICM_GetValue_SSS_Shift(int index) const { return m_shifts->SSS_GetShift(index); }
  ShiftCount ICM_GetValue_SSS_SHIFT_NUM() const;
  ShiftArray ICM_GetValue_SSS_SHIFT_ARRAY(std::span<int16_t> shifts) const;
  BasicJobInfo ICM_GetValue_BasicJob() const;
  FunctionInfo ICM_GetValue_FunctionFlag() const;
  int32_t ICM_GetValue_HEAD_POSITION() const;

  void ICM_SetValue_YDS(const CorrectionArray& corrections);
  void ICM_SetValue_NLM(const ChipUse& use);
  void ICM_SetValue_RLS(int timing);
  void ICM_SetValue_PMC_PARAM() {}

 private:
  // Rasters count from the top of the printed area, except `next_raster`.
  struct Page {
    int32_t length = 0;
    int32_t position = 0;       // of the next pass
    int64_t buffering_end = 0;  // the rasters that must have come before it
    int64_t fed = 0;
    std::optional<int32_t> last_drawn;  // the position of the pass before
    int64_t next_raster = 0;            // of the caller's page
    int64_t passes = 0;
    bool extended = false;
    bool finished = false;
    bool changed = false;
    std::optional<AutoBottomRange> auto_bottom;  // while armed
  };

  bool Has(Function function) const { return m_functions.Has(function); }
  bool IsRoll() const { return m_setup.paper_source == IRACD_SOURCE_ROLL_PAPER; }
  bool UnitLeavesRastersOut() const;
  IRACS_IGNORE_RASTER Unprinted() const;
  int64_t PrintLength(int64_t page_length) const;
  bool SendsTopWithSettings() const;
  // The first raster of the colour that trails all others.
  int64_t FirstRasterInReach() const;

  void ICM_SetFunctionFlag() { m_functions = m_data.functions; }
  uint16_t VerticalDenominator() const;
  int32_t OpenSchedule();
  void OpenOutput(int32_t left_offset, int32_t head_top);
  void FitToSchedule();
  void ICM_Updata_Bufferingarea();
  void ExtendRoll(int64_t end);
  void FeedBlanks(int64_t count);
  void FeedLine(const uint8_t* line, size_t plane_stride);
  void TakePassesBack(int32_t passes, int32_t length);

  void ICM_Draw_Rasterdata();
  void FollowExtension();
  void DrawPass();
  void Advance();
  void SwitchWhenDue();

  void RequireWorking() const;
  void RequireUndrawnPage() const;
  void RequireVersion(uint32_t minor, int code) const;
  void RequireBandZones() const;

  const JobSetup m_setup;
  const bool m_takes_passes_back;
  Owned<LossComplement> m_complement;
  Owned<ResourceLoader> m_loader;
  const NormalModeData& m_data;
  Flags<Function> m_functions;  // a page may drop some of the unit's
  Owned<SlantShift> m_shifts;
  Owned<ScheduleObject> m_schedule;
  OverlapMasks m_masks;
  Owned<RasterBuffer> m_buffer;
  RasterEncoder m_encoder;
  PlaneTable m_planes;
  HorizontalPositioning m_horizontal;
  VerticalPositioning m_vertical;
  ColorSwitching m_switching;
  PassWriter m_writer;
  IRACS_VALUE m_margins{};

  Page m_page;
  IRACS_IGNORE_RASTER m_ignored{};
  uint32_t m_unit_raster = 0;
  std::array<uint32_t, 2> m_switching_positions{};
};

}  // namespace kvcg::weave

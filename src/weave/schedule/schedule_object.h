// A job's view of the pass schedule. A driver starts it at every page, builds the schedule, and
// then walks the passes or only asks questions. Inks are indices into the page's ink codes.
#pragma once

#include "weave/resource/loader.h"
#include "weave/schedule/feed_report.h"
#include "weave/schedule/nozzle_info.h"

namespace kvcg::weave {

// In place of a weave logic: logic 0, at a new length.
constexpr int kNewLengthLogic = -1;

struct SwitchingRasters {
  int32_t first = 0;
  int32_t second = 0;
};

struct AutoBottomRange {
  int32_t start = 0;
  int32_t length = 0;
};

struct SpecificationChange {
  int32_t raster_before = 0;  // the head top ahead of the pass to be drawn again
  int32_t raster = 0;
};

struct HeadInfo {
  int offset = 0;  // in the combined column, with the head shift
  NozzleInfo nozzles;
};

struct HeadPosition {
  int32_t raster = 0;
  int32_t head_top = 0;
  int32_t nozzle_top = 0;
  Table<Head> heads;  // for their identifiers
};

class ScheduleObject {
 public:
  // Takes four of the loader's modules. `slant_correction` is in micrometres.
  ScheduleObject(Heap& heap, int slant_correction, ResourceLoader& loader);
  static Owned<ScheduleObject> MLE_Constructor(Heap& heap, int slant_correction,
                                               ResourceLoader& loader);

  // The page. Whatever builds a schedule returns the current raster, and leaves none if it fails.

  // `ink_codes` are printer colour codes. Returns the head top at the start of the page.
  int32_t MLE_StartPage(int32_t length, Bytes ink_codes);
  int32_t MLE_CreateSchedulingTable(int logic);
  int32_t MLE_ReCreateSchedulingTable(int32_t length);
  // Logic -1 keeps logic 0 and takes `value` as the new length; logics 0 to 2 start at `value`.
  int32_t MLE_ChangeWeaveLogic(int logic, int32_t value);
  SpecificationChange MLE_ChangeSpecification(int32_t length, int32_t passes_back);
  void MLE_EndPage() { FreeSchedule(); }
  // A negative raster leaves that limit alone.
  void MLE_SetNotPrintRaster(int32_t top, int32_t end);
  void MLE_SetValue(int id, const MaskSetSource* masks);
  // An estimate of the memory that the object takes with its largest schedule.
  size_t MLE_SumAllocateMemorySize();

  // The passes.

  // Moves on and returns the new raster; nothing when the page has no further pass.
  std::optional<int32_t> MLE_Next();
  bool MLE_IsLastPass() const { return m_pass >= passes().total() - 1; }
  int32_t MLE_GetVPos() const { return m_raster; }
  // Builds the current pass again, as queries about other passes replace the head table.
  void MLE_MakeHeadTable();
  NozzleInfo MLE_GetNozzleInfo(int head, int ink) { return GetNozzleInfo(head, ink); }
  OverlapPassNumbers MLE_GetPOLPassNo() const { return m_table.pass_numbers; }
  // `kind` is that of the section's layer.
  int32_t MLE_GetPassNum(int kind) const;
  int32_t MLE_GetComplementPassNum() const;
  bool MLE_IsInsertNullPass(int64_t pass) const;
  int32_t MLE_GetInsertNullPassNum(int32_t first_pass, int32_t count) const;
  MirRecord MLE_GetMIR();

  // Band zones, length and switching.

  bool MLE_BRS() const;
  bool MLE_BRSUpper() const;
  bool MLE_BRSLower() const;
  bool MLE_BRSAutoLower() const { return m_data.ModeOf(kAutoBottomLogic) != nullptr; }
  bool MLE_BRSPositioning() const;
  bool MLE_IsBRSCalculationMethod() const;
  // A negative gap is written, and then refused.
  void MLE_BRSPositioningGap(int32_t& gap);
  int32_t MLE_BRSCorrectLowerPosition();
  SwitchingRasters MLE_GetHTMaskSwitchingPosition();
  int32_t MLE_GetMinLength() const;
  int32_t MLE_GetPreBuffringRasterPos() const;
  AutoBottomRange MLE_GetAutoBottomRange();
  std::optional<int32_t> MLE_GetFooterTopPosition();

  // Heads, nozzles and colours.

  int MLE_GetHeadOffset(int ink, int head) { return MLE_GetHeadInfo(ink, head).offset; }
  HeadInfo MLE_GetHeadInfo(int ink, int head);
  // Builds that pass and makes its raster the current one; nothing past the page's last pass.
  std::optional<HeadPosition> MLE_GetHeadPosAfterPass(int32_t passes_ahead);
  int32_t MLE_GetHeadTopPosition() const { return CalcHeadTopPosition(rows(), m_colors); }
  // The last raster that the ink prints in the current pass; -1 when it prints none.
  int32_t MLE_GetNozzleEndPosition(int ink);
  int MLE_GetOffsetNozzleMax() const { return m_colors.lowest_offset(); }
  int MLE_GetOffsetNozzle(int ink) const { return m_colors.ColorOfInk(ink).offset; }
  int MLE_GetIndexNozzle(int ink) const { return m_colors.ColorOfInk(ink).index_nozzle; }
  int MLE_GetUpperColumnIndex() const { return m_colors.highest_color; }
  int MLE_GetEndHeadNo(int ink) const { return UsedHeads(ink).last; }
  int MLE_GetHeadNum() const { return m_data.heads.count(); }
  int MLE_GetNozzleNum(int head, int divisor) const;
  int MLE_GetNozzleMax() const;
  int MLE_GetVirtualNozzleNum() const { return m_table.column_length(); }
  int32_t MLE_GetHeadOffsetSize(int head) const;
  int MLE_GetNozzlePitchIncludedNozzleInfo() const { return std::max<int>(m_pitch, 0); }
  int MLE_GetNormalMaxFeed() const;
  int32_t MLE_GetHeadheight() const;
  int MLE_GetNozzleOffsetQRSL(uint8_t color) const;
  Vector<uint8_t> MLE_GetQRSLColorCode() const;
  int MLE_GetUNDIndex(int32_t raster) const;

  // The masks of the transfer passes. Without a schedule there are none.

  bool MLE_FindPOLIndex(uint16_t mask) const;
  int MLE_GetFtransCalcPOL(uint16_t mask) const;
  int MLE_GetFtransCalcPassNum() const { return static_cast<int>(CalculatedTransfers().size()); }
  uint16_t MLE_GetFtransCalcPOLIndex() const;
  void MLE_SetFtransCalcPOLIndex(uint16_t first_mask);

  // The modules that the object has taken over.

  void MLE_SetYdsCorrectionArray(int rows, int columns, const int16_t* const* numerators,
                                 const int16_t* const* denominators) {
    m_correction->YDS_SetCorrectionArray(rows, columns, numerators, denominators);
  }
  void MLE_SetCorrectionArrayOfColorPosOffset(const IRACS_YDS_COLOR& corrections);
  void MLE_SetNlmChipUsed(int chip, Table<int16_t> heads) { m_kinds->NLM_SetChipUsed(chip, heads); }
  void MLE_SetRlsDischargeTiming(int timing) { m_timing->RLS_SetDischargeTiming(timing); }
  bool MLE_GetLayeredHTEnable() const { return m_halftone->LHT_GetEnable(); }
  bool MLE_IsNozzleAreaInkAssign() const { return m_halftone->LHT_IsNozzleAreaInkAssign(); }
  void MLE_StackedHTSetUseInk(Bytes ink_codes);
  int MLE_GetStackedHTStackNum() const { return m_halftone->LHT_GetStackNum(); }
  int MLE_GetStackedHTColumnNum() const { return m_halftone->LHT_GetColumnNum(); }
  uint8_t MLE_GetStackedHTColumnQrsl(int column) const {
    return m_halftone->LHT_GetColumnQrsl(column);
  }
  uint8_t MLE_GetStackedHTAreaColorCode(int stack, uint8_t color) const {
    return m_halftone->LHT_GetAreaColorCode(stack, color);
  }
  Bytes MLE_StackedHTConvertExistFlag(Bytes flags) {
    return m_halftone->LHT_ConvertExistFlag(flags);
  }
  Table<const uint8_t*> MLE_StackedHTConvertRasterData(size_t stride, const uint8_t* line) {
    return m_halftone->LHT_ConvertRasterData(stride, line);
  }

 private:
  ColorRows rows() const { return {m_data, *m_correction, m_slant_correction}; }
  PassCounts passes() const { return m_schedule ? m_schedule->passes : PassCounts{}; }
  // Throws when there is none.
  const Schedule& schedule() const;
  uint8_t InkCode(int ink) const { return EntryOrZero(std::span(m_ink_codes), ink); }

  void GetResouceData(int logic);
  void FreeSchedule();
  // Layers that count from the page top start `top_shift` rasters later.
  void Rebuild(int logic, int32_t top_shift = 0);
  // Builds the head table of a pass and returns its head top, or throws `code`.
  int64_t HeadTopOf(int64_t pass, int code);
  int64_t FeedAhead(int64_t pass, int code);
  int32_t EnterPass(int64_t pass, int code);

  NozzleInfo GetNozzleInfo(int head, int ink);
  NozzleRange PrintingNozzles(int head, int64_t top_raster, int table_shift) const;
  void DescribeJoints(NozzleInfo& info) const;
  void AttachNozzles(NozzleInfo& info, int table_index, int color);
  HeadRange UsedHeads(int ink) const;
  Table<TransferEntry> CalculatedTransfers() const;
  int32_t AutoBottomLength(int64_t extended_length) const;

  Heap& m_heap;
  const ScheduleData& m_data;
  int m_slant_correction;
  Owned<LayeredHalftone> m_halftone;
  Owned<ColorPositionCorrection> m_correction;
  Owned<NozzleLineKinds> m_kinds;
  Owned<DischargeTiming> m_timing;
  HeadTable m_table;

  // The page.
  std::array<uint8_t, IRACD_MAX_INKS> m_ink_codes{};
  std::array<int16_t, IRACD_MAX_INKS> m_halftone_arrays{};
  PageColors m_colors;
  int32_t m_length = 0;
  int32_t m_auto_bottom_length = 0;
  int32_t m_logic_offset = 0;
  int32_t m_not_print_top = 0;
  int32_t m_not_print_end = 0;
  std::optional<Schedule> m_schedule;
  int16_t m_pitch = 0;
  int64_t m_pass = 0;
  int32_t m_raster = 0;
};

}  // namespace kvcg::weave

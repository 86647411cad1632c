// Four small modules with data per nozzle line. The loader fills them and hands them over; their
// tables from the resource stay the loader's.
#pragma once

#include <array>

#include "weave/platform.h"
#include "weave/resource/reader.h"

namespace kvcg::weave {

// The printer colour code of each nozzle line, by which the modules are asked.
class LineColors {
 public:
  explicit LineColors(Heap& heap) : m_codes(heap) {}

  void Prepare(int lines, int memory_code);
  // The lines run against the order of the colour table.
  void SetPlain(Bytes codes, int too_few_code);
  void SetSplit(int groups, int group_size, Bytes codes, int no_groups_code, int too_many_code);

  int count() const { return static_cast<int>(m_codes.size()); }
  // The first line of that colour; line 0 when there is none.
  int LineOf(uint8_t code) const { return std::max(IndexOf(m_codes, code), 0); }

 private:
  Vector<uint8_t> m_codes;
};

// The heads in use, both included.
struct HeadRange {
  int first = 0;
  int last = 0;
};

// The head kind of each nozzle line, and how far the lines of each kind are shifted, in heads.
class NozzleLineKinds {
 public:
  explicit NozzleLineKinds(Heap& heap)
      : m_heap(heap), m_kinds(heap), m_colors(heap), m_shifts(heap) {}
  static Owned<NozzleLineKinds> NLM_Allocate(Heap& heap);

  void NLM_PrepareBeforeLoadingResource(int heads, int lines, bool present);
  void NLM_SetArrayOfHeadKindOfNozzleLineExistence(bool present) { m_present = present; }
  void NLM_LoadHeadKindOfNozzleLine(ByteReader& in);
  // Empty when the resource has none.
  Table<uint16_t> NLM_GetHeadKindOfNozzleLinePointer() const;
  void NLM_SetQrslColorCodeInOrderOfNozzleLine(Bytes codes);
  void NLM_SetQrslColorCodeInOrderOfNozzleLineForSplit(int groups, int group_size, Bytes codes);

  // The heads that the lines of kind `chip`, 1 or 2, use.
  void NLM_SetChipUsed(int chip, Table<int16_t> heads);
  bool NLM_IsValid() const { return m_present && m_shifts_set; }
  HeadRange NLM_GetUseHeadRange(uint8_t color) const;
  int NLM_GetHeadVerticalShiftAmount(uint8_t color) const;
  int NLM_GetBaseHeadVerticalShiftAmount() const;
  int NLM_GetHeadTopShiftAmount(uint8_t color) const;

 private:
  Heap& m_heap;
  int m_heads = 0;
  bool m_present = false;
  Vector<uint16_t> m_kinds;
  LineColors m_colors;
  bool m_shifts_set = false;
  std::array<HeadRange, 2> m_chips{};
  Vector<int16_t> m_shifts;
  int m_base_line = 0;
};

// Which nozzles of the lines of kind 2 may print at each discharge timing.
class DischargeTiming {
 public:
  explicit DischargeTiming(Heap& heap) : m_heap(heap), m_kinds(heap), m_colors(heap) {}
  static Owned<DischargeTiming> RLS_Allocate(Heap& heap);

  void RLS_SetNozzleLineNum(int lines);
  void RLS_PrepareBeforeLoadingModelResource(int lines, bool present);
  void RLS_CopyHeadKindOfNozzleLine(Table<uint16_t> kinds);
  void RLS_SetQrslColorCodeInOrderOfNozzleLine(Bytes codes);
  void RLS_SetQrslColorCodeInOrderOfNozzleLineForSplit(int groups, int group_size, Bytes codes);
  void RLS_SetArrayOfNozzleAreaOfDischargeTimingExistence(bool present) { m_has_areas = present; }
  void RLS_LoadNozzleAreaOfEachDischargeTiming(ResourceReader& in);

  void RLS_SetDischargeTiming(int timing);
  bool RLS_IsValid() const { return m_present && m_timing_set; }
  // Whether the nozzle must not print.
  bool RLS_JudgedDisableNozzleArea(uint8_t color, int nozzle) const;

 private:
  Heap& m_heap;
  bool m_present = false;
  Vector<uint16_t> m_kinds;
  LineColors m_colors;
  bool m_has_areas = false;
  Table<Table<int16_t>> m_areas;
  int m_timing = 0;
  bool m_timing_set = false;
};

// A list of shifts with their resolution.
class SlantShift {
 public:
  static Owned<SlantShift> SSS_Allocate(Heap& heap);

  void SSS_SetOnOff(bool on) { m_on = on; }
  bool SSS_GetEnable() const { return m_on; }
  void SSS_LoadFromResource(ResourceReader& in);
  int SSS_GetShiftResolution() const { return m_resolution; }
  int SSS_GetShiftNum() const { return static_cast<int>(m_shifts.size()); }
  int SSS_GetShift(int index) const { return EntryOrZero(m_shifts, index); }

 private:
  bool m_on = false;
  int m_resolution = 0;
  Table<int16_t> m_shifts;
};

// Vertical corrections of the nozzle lines: in nozzles per head, and in rasters per colour.
class ColorPositionCorrection {
 public:
  explicit ColorPositionCorrection(Heap& heap)
      : m_heap(heap),
        m_head_columns(heap),
        m_colors(heap),
        m_shifts(heap),
        m_offset_colors(heap),
        m_offsets(heap) {}
  static Owned<ColorPositionCorrection> YDS_Allocate(Heap& heap);

  void YDS_PrepareBeforeLoadingResource(int lines, bool has_resolution, bool has_head_columns);
  void YDS_LoadResolutionBetweenNozzles(ByteReader& in);
  void YDS_LoadHeadColumnOfNozzleLine(ByteReader& in);
  void YDS_SetQrslColorCodeInOrderOfNozzleLine(Bytes codes);
  void YDS_SetQrslColorCodeInOrderOfNozzleLineForSplit(int groups, int group_size, Bytes codes);

  // Per head column a row of `columns` fractions of an inch. Only their results are kept.
  void YDS_SetCorrectionArray(int rows, int columns, const int16_t* const* numerators,
                              const int16_t* const* denominators);
  bool YDS_IsValid() const { return m_has_resolution && m_has_head_columns && m_correction_set; }
  int YDS_GetShiftAmount(uint8_t color, int column) const;

  void YDS_SetCorrectionArrayOfColorPosOffset(Bytes colors, Table<int16_t> offsets);
  int YDS_GetShiftAmountOfColorPosOffset(uint8_t color) const;

 private:
  Heap& m_heap;
  bool m_has_resolution = false;
  bool m_has_head_columns = false;
  int16_t m_resolution = 0;  // between nozzles, times the group size of a split
  Vector<int16_t> m_head_columns;
  LineColors m_colors;
  bool m_correction_set = false;
  int m_columns = 0;
  Vector<int16_t> m_shifts;  // lines x columns
  Vector<uint8_t> m_offset_colors;
  Vector<int16_t> m_offsets;
};

}  // namespace kvcg::weave

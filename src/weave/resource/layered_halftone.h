// Layered halftoning: the nozzles of a line are divided into stacks, and each stack prints the dots
// of its own halftone layer. There is one virtual nozzle array per colour of the unit.
#pragma once

#include <array>

#include "weave/platform.h"
#include "weave/resource/mask_data.h"
#include "weave/resource/mode.h"

namespace kvcg::weave {

// The only id that the schedule, this module and the masks know for their values.
constexpr int kMaskValueId = 0;

// A question to the overlap masks about the set of one column and mask row, and its answer.
struct MaskSetValue {
  int column = 0;
  int mask_row = 0;
  int32_t rows = 0;
  Table<uint32_t> boundaries;  // the mask row at which each stack begins
};

// The overlap masks of host-side weaving, as the layered halftone sees them.
class MaskSetSource {
 public:
  virtual void PMM_GetValue(int id, MaskSetValue& value) const = 0;

 protected:
  ~MaskSetSource() = default;
};

class LayeredHalftone {
 public:
  explicit LayeredHalftone(Heap& heap);
  static Owned<LayeredHalftone> LHT_Allocate(Heap& heap);

  void LHT_SetOnOff(bool on) { m_on = on; }
  bool LHT_GetEnable() const { return m_on; }
  void LHT_SetVirtualNozzleArrayNum(int arrays) { m_arrays = arrays; }
  void LHT_LoadFromResource(ResourceReader& in);
  int LHT_GetStackNum() const { return m_stacks; }
  bool LHT_GetStackedHTEachNozzleLineFlag() const { return m_stacked_per_line; }
  bool LHT_IsValidStackedHTEachNozzleLine() const { return m_stacked_per_line; }
  bool LHT_IsNozzleAreaInkAssign() const { return m_assigns_inks; }
  // Arrays x stacks: the halftone index that each stack prints. Empty while off.
  Table<int16_t> stack_halftones() const { return m_on ? m_stack_halftones : Table<int16_t>(); }

  // The layer and the halftone index of each nozzle, as the schedule needs them.
  void LHT_CreateLayerArrayOfVirtualNozzleArray(int nozzles);
  void LHT_Free_p_layer_array();
  // Empty for an array that does not exist.
  Table<int16_t> LHT_GetLayerArrayOfVirtualNozzleArray(int array) const;
  Table<int16_t> LHT_GetHalftoneIndexArrayOfVirtualNozzleArray(int array) const;
  void LHT_ResetLayerArrayOfVirtualNozzleArray();
  // Gives a nozzle of each listed array the stack that row `position` of its mask belongs to.
  // The rows of the second half come after those of the first.
  void LHT_UpdateLayerArrayOfVirtualNozzleArray(Table<int16_t> arrays, int nozzle, uint16_t mask,
                                                int32_t position, MaskHalf half);
  // The masks must outlive the schedule's use of this module.
  void LHT_SetValue(int id, const MaskSetSource* masks);

  // Where the inks in use stand among the columns and stacks.
  void LHT_SetColumnInk(Bytes colors);
  void LHT_SetUseInk(Bytes inks);
  int LHT_GetColumnNum() const { return static_cast<int>(m_used_columns.size()); }
  uint8_t LHT_GetColumnQrsl(int column) const;
  uint8_t LHT_GetAreaColorCode(int stack, uint8_t color) const;
  // From one bit per ink in use to one bit per stack and column. The result lasts until the next
  // call, as does the next one's.
  Bytes LHT_ConvertExistFlag(Bytes flags);
  // From the planes of a line to a pointer per stack and column; null where no ink stands.
  Table<const uint8_t*> LHT_ConvertRasterData(size_t stride, const uint8_t* line);

 private:
  static constexpr size_t kMaxListedArrays = 32;

  struct InkPlace {
    int stack = 0;
    int column = 0;
  };

  void FillFromStacks(int array);
  void QueryMasks(size_t arrays, uint16_t mask);
  Table<int16_t> RowOf(const Vector<int16_t>& per_nozzle, int array) const;

  Heap& m_heap;
  bool m_on = false;
  bool m_stacked_per_line = false;
  bool m_assigns_inks = false;
  int m_arrays = 0;
  int m_stacks = 0;
  // Arrays x stacks.
  Table<int16_t> m_stack_starts;
  Table<int16_t> m_stack_halftones;
  Bytes m_area_inks;
  // Arrays x nozzles.
  int m_nozzles = 0;
  Vector<int16_t> m_layers;
  Vector<int16_t> m_halftones;

  const MaskSetSource* m_masks = nullptr;
  uint16_t m_queried_mask = kNoMask;
  std::array<MaskSetValue, kMaxListedArrays> m_mask_sets{};

  Vector<uint8_t> m_column_inks;
  Vector<uint8_t> m_used_columns;
  Vector<InkPlace> m_places;
  Vector<uint8_t> m_exist_flags;
  Vector<const uint8_t*> m_rasters;
};

}  // namespace kvcg::weave

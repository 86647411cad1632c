/*
 * Keeps, for each nozzle of each virtual array, the stack it belongs to and the halftone index
 * which that stack prints. The tables are first filled from the stack starts in the resource;
 * later, single nozzles are reassigned from the overlap masks, whose answers are cached for one
 * mask at a time. A second group of methods maps the inks in use to stacks and columns and
 * rearranges flags and raster pointers by that map. The switch and the array count must be set
 * before loading, and the column inks before the inks in use.
 */
#include "weave/resource/layered_halftone.h"

#include "platform/arithmetic.h"

namespace kvcg::weave {
namespace {

constexpr int kErrModuleMemory = 8002;
constexpr int kErrStackStartsMemory = 8003;
constexpr int kErrStackTableMemory = 8005;
constexpr int kErrNozzleArraysMemory = 8006;
constexpr int kErrInkTablesMemory = 8007;
constexpr int kErrTooManyArrays = 8008;
constexpr int kErrInkWithoutStack = 8009;
constexpr int kErrValueId = 8010;

// Far beyond any head; keeps a damaged resource from claiming gigabytes.
constexpr size_t kMaxNozzlesInAllArrays = 1 << 22;

// Each stack covers the rows from its boundary up to the next, and a row outside these ranges goes
// to the last stack. With boundaries 0, 10 and 25, row 12 is in stack 1 and row 30 in stack 2.
// Without boundaries the result is 0.
int StackOf(const MaskSetValue& set, int64_t row) {
  const int last = std::max(static_cast<int>(set.boundaries.size()) - 1, 0);
  for (int stack = 0; stack < last; ++stack) {
    if (set.boundaries[stack] <= row && row < set.boundaries[stack + 1]) return stack;
  }
  return last;
}

}  // namespace

LayeredHalftone::LayeredHalftone(Heap& heap)
    : m_heap(heap),
      m_layers(heap),
      m_halftones(heap),
      m_column_inks(heap),
      m_used_columns(heap),
      m_places(heap),
      m_exist_flags(heap),
      m_rasters(heap) {}

Owned<LayeredHalftone> LayeredHalftone::LHT_Allocate(Heap& heap) {
  return MakeModule<LayeredHalftone>(kErrModuleMemory, heap, heap);
}

void LayeredHalftone::LHT_LoadFromResource(ResourceReader& in) {
  if (!m_on) return;
  m_stacks = in.Count();
  m_stack_starts = in.Values<int16_t>(kErrStackStartsMemory, m_arrays, m_stacks);
  m_stack_halftones = in.Values<int16_t>(kErrStackTableMemory, m_arrays, m_stacks);
  // The version is tested first, so the byte is read only where the format has it; otherwise the
  // flag is false and the reader does not move.
  m_stacked_per_line = in.version().From(3) && in.U8() != 0;
  m_assigns_inks = in.version().From(5) && in.U8() != 0;
  m_area_inks = m_assigns_inks ? in.Values<uint8_t>(kErrStackTableMemory, m_arrays, m_stacks)
                               : in.New<uint8_t>(m_stack_starts.size(), kErrStackTableMemory);
}

void LayeredHalftone::LHT_CreateLayerArrayOfVirtualNozzleArray(int nozzles) {
  if (nozzles != m_nozzles) {
    LHT_Free_p_layer_array();
    const size_t size = static_cast<size_t>(m_arrays) * nozzles;
    if (size > kMaxNozzlesInAllArrays) throw kErrNozzleArraysMemory;
    m_layers = MakeTable<int16_t>(m_heap, size, kErrNozzleArraysMemory);
    m_halftones = MakeTable<int16_t>(m_heap, size, kErrNozzleArraysMemory);
    m_nozzles = nozzles;
  }
  if (!m_on || m_stacks < 1) {
    std::ranges::fill(m_layers, 0);
    std::ranges::fill(m_halftones, 0);
    return;
  }
  for (int array = 0; array < m_arrays; ++array) FillFromStacks(array);
}

void LayeredHalftone::FillFromStacks(int array) {
  // Goes down from the last nozzle and the last stack, which relies on ascending starts. With
  // starts 0 and 60 and 100 nozzles, 99 to 60 get stack 1 and 59 to 0 get stack 0.
  int stack = m_stacks - 1;
  for (int nozzle = m_nozzles - 1; nozzle >= 0; --nozzle) {
    while (stack > 0 && nozzle < m_stack_starts[array * m_stacks + stack]) --stack;
    m_layers[array * m_nozzles + nozzle] = static_cast<int16_t>(stack);
    m_halftones[array * m_nozzles + nozzle] = m_stack_halftones[array * m_stacks + stack];
  }
}

void LayeredHalftone::LHT_Free_p_layer_array() {
  m_nozzles = 0;
  m_layers = Vector<int16_t>(m_heap);
  m_halftones = Vector<int16_t>(m_heap);
}

Table<int16_t> LayeredHalftone::RowOf(const Vector<int16_t>& per_nozzle, int array) const {
  if (array < 0 || array >= m_arrays) return {};
  return std::span(per_nozzle).subspan(array * m_nozzles, m_nozzles);
}

Table<int16_t> LayeredHalftone::LHT_GetLayerArrayOfVirtualNozzleArray(int array) const {
  return RowOf(m_layers, array);
}

Table<int16_t> LayeredHalftone::LHT_GetHalftoneIndexArrayOfVirtualNozzleArray(int array) const {
  return RowOf(m_halftones, array);
}

void LayeredHalftone::LHT_ResetLayerArrayOfVirtualNozzleArray() {
  if (!m_on) return;
  std::ranges::fill(m_layers, 0);
  std::ranges::fill(m_halftones, 0);
  // The masks may have been rebuilt since the last pass.
  QueryMasks(0, kNoMask);
}

void LayeredHalftone::QueryMasks(size_t arrays, uint16_t mask) {
  // The mask alone decides whether the cached answers are used again, so the list of arrays must
  // not grow while the mask stays the same. An empty set, as for kNoMask, leads to stack 0.
  m_queried_mask = mask;
  m_mask_sets.fill({});
  if (m_masks == nullptr || mask == kNoMask) return;
  for (size_t i = 0; i < arrays; ++i) {
    m_mask_sets[i].column = static_cast<int>(i);
    m_mask_sets[i].mask_row = mask;
    m_masks->PMM_GetValue(kMaskValueId, m_mask_sets[i]);
  }
}

void LayeredHalftone::LHT_UpdateLayerArrayOfVirtualNozzleArray(Table<int16_t> arrays, int nozzle,
                                                               uint16_t mask, int32_t position,
                                                               MaskHalf half) {
  if (!m_on) return;
  if (arrays.size() > kMaxListedArrays) throw kErrTooManyArrays;
  if (mask != m_queried_mask) QueryMasks(arrays.size(), mask);
  if (nozzle < 0 || nozzle >= m_nozzles) return;
  for (size_t i = 0; i < arrays.size(); ++i) {
    const int array = arrays[i];
    if (array < 0 || array >= m_arrays) continue;
    const MaskSetValue& set = m_mask_sets[i];
    // With a set of 64 rows, position 10 of the second half is row 74.
    const int stack = StackOf(set, int64_t{position} + (half == kFirstHalf ? 0 : set.rows));
    m_layers[array * m_nozzles + nozzle] = static_cast<int16_t>(stack);
    // The stack comes from the masks, whose number of stacks need not match the resource's; one
    // past the end gets halftone 0.
    m_halftones[array * m_nozzles + nozzle] =
        EntryOrZero(m_stack_halftones.subspan(array * m_stacks, m_stacks), stack);
  }
}

void LayeredHalftone::LHT_SetValue(int id, const MaskSetSource* masks) {
  if (id != kMaskValueId) throw kErrValueId;
  m_masks = masks;
}

void LayeredHalftone::LHT_SetColumnInk(Bytes colors) {
  // Stored in reverse: colours 1, 2 and 3 put 3 in column 0.
  AllocatingAs(kErrInkTablesMemory, [&] { m_column_inks.assign(colors.rbegin(), colors.rend()); });
}

void LayeredHalftone::LHT_SetUseInk(Bytes inks) {
  m_places.clear();
  m_used_columns.clear();
  AllocatingAs(kErrInkTablesMemory, [&] {
    m_exist_flags.assign(static_cast<size_t>(m_stacks) * CeilDiv(m_arrays, 8), 0);
    m_rasters.assign(m_area_inks.size(), nullptr);
    for (const uint8_t ink : inks) {
      const int area = IndexOf(m_area_inks, ink);
      if (area < 0) throw kErrInkWithoutStack;
      // Areas count the stacks within each array: with 2 stacks, area 5 is stack 1 of array 2. The
      // columns in use are then numbered by first appearance, not by array.
      const uint8_t color = EntryOrZero(std::span(m_column_inks), area / m_stacks);
      if (IndexOf(m_used_columns, color) < 0) m_used_columns.push_back(color);
      m_places.push_back({area % m_stacks, IndexOf(m_used_columns, color)});
    }
  });
}

uint8_t LayeredHalftone::LHT_GetColumnQrsl(int column) const {
  return EntryOrZero(std::span(m_used_columns), column);
}

uint8_t LayeredHalftone::LHT_GetAreaColorCode(int stack, uint8_t color) const {
  const int array = IndexOf(m_column_inks, color);
  if (array < 0 || array >= m_arrays || stack < 0 || stack >= m_stacks) return color;
  return m_area_inks[array * m_stacks + stack];
}

Bytes LayeredHalftone::LHT_ConvertExistFlag(Bytes flags) {
  std::ranges::fill(m_exist_flags, 0);
  for (int ink = 0; ink < std::ssize(m_places); ++ink) {
    if ((EntryOrZero(flags, ink / 8) >> ink % 8 & 1) == 0) continue;
    // Each stack's flags begin on a whole byte: with 6 arrays, stack 1 and column 2 give bit 1 * 8
    // + 2 = 10, which is bit 2 of byte 1.
    const int bit = m_places[ink].stack * RoundUp(m_arrays, 8) + m_places[ink].column;
    m_exist_flags[bit / 8] |= 1 << bit % 8;
  }
  return m_exist_flags;
}

Table<const uint8_t*> LayeredHalftone::LHT_ConvertRasterData(size_t stride, const uint8_t* line) {
  std::ranges::fill(m_rasters, nullptr);
  for (size_t ink = 0; ink < m_places.size(); ++ink) {
    // Slots are not rounded up as the flags are: with 6 arrays, stack 1 and column 2 give slot 8.
    // The pointers lead into the caller's line, which must outlive their use.
    m_rasters[m_places[ink].stack * m_arrays + m_places[ink].column] = line + ink * stride;
  }
  return m_rasters;
}

}  // namespace kvcg::weave

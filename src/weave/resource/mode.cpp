/*
 * Decodes one mode block into a WeaveMode: its scalars, null passes, layers and three alignment
 * tables. The counts at the front are held in locals until their tables come up further on. The
 * version sets the width of some fields, and the mode's flags decide whether bounds, feed values
 * and an extra column are present. The lookups on the decoded data are linear searches.
 */
#include "weave/resource/mode.h"

namespace kvcg::weave {
namespace {

constexpr int kErrLayersMemory = 2033;
constexpr int kErrModeTableMemory = 2034;
constexpr int kErrLayerTableMemory = 2035;
constexpr int kErrNullPassMemory = 2036;

constexpr uint16_t kSecondFlagNoLowerCorrection = 0x1;
constexpr uint16_t kSecondFlagBandingCorrection = 0x8000;

// The size of a layer whose tables are all empty: 2 for the kind, 8 for start and end, 6 for three
// counts and 2 for the mask word.
constexpr size_t kLeastLayerSize = 18;
constexpr int kOldKindsPerHead = 20;

NullPassTable ReadNullPasses(ResourceReader& in) {
  const int32_t count = in.I32();
  NullPassTable table;
  table.kinds = in.Values<uint16_t>(kErrNullPassMemory, count);
  table.passes = in.Values<int32_t>(kErrNullPassMemory, count);
  // The totals are derived, not stored: whatever is not a transfer counts as bottom, so 5 entries
  // with 2 transfers leave 3.
  table.transfer_count = static_cast<int>(std::ranges::count(table.kinds, kTransfer));
  table.bottom_count = count - table.transfer_count;
  return table;
}

int ReadKind(ResourceReader& in) {
  const int kind = in.U16();
  if (in.version().From(7)) return kind;
  // Older kinds number 20 to a head, so quotient and remainder are recombined with the current
  // spacing. A stored 47 becomes 2 * kKindsPerHead + 7.
  return kind / kOldKindsPerHead * kKindsPerHead + kind % kOldKindsPerHead;
}

LayerRecord ReadLayer(ResourceReader& in, bool has_bounds) {
  LayerRecord layer;
  layer.kind = ReadKind(in);
  layer.start = in.I32();
  layer.end = in.I32();
  const int cycle_length = in.Count();
  const int identifiers = in.Count();
  const int second_identifiers = in.Count();
  const bool has_masks = in.U16() != 0;
  layer.feeds = in.Values<int16_t>(kErrLayerTableMemory, cycle_length);
  layer.ranges = in.Records<NozzleRange>(kErrLayerTableMemory, cycle_length, 4, [](auto& range) {
    return NozzleRange{range.I16(), range.I16()};
  });
  layer.identifiers = in.Values<uint16_t>(kErrLayerTableMemory, identifiers);
  layer.second_identifiers = in.Values<uint16_t>(kErrLayerTableMemory, second_identifiers);
  // The masks share the cycle length with feeds and ranges, so only their presence had to be
  // stored.
  if (has_masks) layer.masks = in.Values<uint16_t>(kErrLayerTableMemory, cycle_length);
  if (has_bounds) {
    layer.start_bound = {in.U8(), in.I32()};
    layer.end_bound = {in.U8(), in.I32()};
  }
  return layer;
}

template <class T>
void ReadColumn(ResourceReader& in, std::span<AlignmentRow> rows, T AlignmentRow::*column) {
  for (AlignmentRow& row : rows) row.*column = in.Le<T>();
}

// The tables are stored column by column.
template <class... Columns>
std::span<AlignmentRow> ReadAlignment(ResourceReader& in, int count, Columns... columns) {
  // Asks for the whole table before allocating rows: 10 rows of 4 columns need 80 bytes. The fold
  // below runs left to right, so the arguments must name the columns in stored order.
  in.Require(count, sizeof...(columns), sizeof(uint16_t));
  const std::span<AlignmentRow> rows = in.New<AlignmentRow>(count, kErrModeTableMemory);
  (ReadColumn(in, rows, columns), ...);
  return rows;
}

}  // namespace

bool NullPassTable::Lists(int kind, int64_t pass) const {
  for (size_t i = 0; i < kinds.size(); ++i) {
    // Kind and pass must match at the same index. The stored pass is widened to 64 bits, so a
    // larger wanted pass simply finds no match.
    if (kinds[i] == kind && passes[i] == pass) return true;
  }
  return false;
}

bool WeaveMode::HasLayer(int kind) const {
  return std::ranges::find(layers, kind, &LayerRecord::kind) != layers.end();
}

WeaveMode RSC_GetMWUnitResource_MWUnit(ResourceReader in) {
  WeaveMode mode;
  mode.pitch = in.U16();
  mode.origin = in.version().From(6) ? in.I32() : in.I16();
  const int32_t layer_count = in.I32();
  const int extra_nozzles = in.Count();
  mode.flags = Flags<ModeFlag>(in.version().From(7) ? in.I32() : in.I16());
  const uint16_t second_flags = in.U16();
  mode.banding_correction = (second_flags & kSecondFlagBandingCorrection) != 0;
  mode.no_lower_correction = (second_flags & kSecondFlagNoLowerCorrection) != 0;
  mode.null_passes = ReadNullPasses(in);
  const int bottom_rows = in.Count();
  const int transfer_rows = in.Count();
  const int switching_rows = in.Count();

  // Governs two places: the bounds of each layer and the selector column of the bottom table.
  const bool propagates = mode.Has(ModeFlag::kPropagation);
  mode.layers = in.Records<LayerRecord>(kErrLayersMemory, layer_count, kLeastLayerSize,
                                        [&](auto& layer) { return ReadLayer(layer, propagates); });
  if (mode.Has(ModeFlag::kAdjustedFeeds)) {
    mode.feed_reduction = in.U16();
    // The shift is stored only when all three flags are set.
    if (mode.Has(ModeFlag::kFixedTransfer) && mode.Has(ModeFlag::kFooterPositioning)) {
      mode.transfer_shift = in.U16();
    }
  }
  mode.extra_nozzles = in.Values<uint16_t>(kErrModeTableMemory, extra_nozzles);

  using Row = AlignmentRow;
  const std::span<Row> bottom =
      ReadAlignment(in, bottom_rows, &Row::length, &Row::adds_remainder, &Row::shift, &Row::phase);
  // The selector is a fifth column behind the other four, and only the bottom table has it.
  if (propagates) ReadColumn(in, bottom, &Row::selector);
  mode.bottom_alignment = bottom;
  mode.transfer_alignment = ReadAlignment(in, transfer_rows, &Row::length, &Row::adds_remainder,
                                          &Row::shift, &Row::phase);
  // This table has no remainder column, so that field keeps its default.
  mode.switching_alignment =
      ReadAlignment(in, switching_rows, &Row::length, &Row::shift, &Row::phase);
  return mode;
}

}  // namespace kvcg::weave

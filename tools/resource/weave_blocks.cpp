/*
 * Turns a WeaveModel into the bytes of a weave resource, and a DirectMode into its much shorter
 * block. Writer appends to one buffer: model data and ink table, then a directory of the units,
 * one of the modes, and a second one of the units for their commands. Values carry no tags, so a
 * reader can find them only through the counts, flag bits and minor version written before them;
 * the order of the writes is the format. Block sizes are patched in once known, and packing is a
 * separate last step over the finished bytes.
 */
#include "tools/resource/weave_blocks.h"

#include "platform/byte_writer.h"
#include "tools/resource/packer.h"

namespace kvcg::tools {
namespace {

// Two version words, the packed mark at place 4 and the four size bytes at 5 to 8. The stored size
// leaves these nine bytes out.
constexpr size_t kContainerHeaderSize = 9;

class Writer : public ByteWriter {
 public:
  explicit Writer(const WeaveModel& model) : m_model(model) {}

  Block Resource() {
    U16(1).U16(m_model.minor_version).Fill(5).U8(0xAB).U8(0xB0).U8(0xA0).Fill(4);
    ModelBlock();
    // Only the inks are counted, so there must be as many colours as inks.
    U16(m_model.table.inks.size()).Append(m_model.table.inks).Append(m_model.table.colors);
    Fill(4);
    Directory(m_model.units, &Writer::UnitId, &Writer::Unit);
    Directory(m_model.modes, &Writer::ModeId, &Writer::Mode);
    Directory(m_model.units, &Writer::UnitId, &Writer::Commands);
    // The size's bytes, from the lowest, stand at these places.
    size_t content = size() - kContainerHeaderSize;
    // A content of 0x01020304 bytes puts 04 at 6, 03 at 8, 02 at 5 and 01 at 7. The exchange hands
    // out the old value while it shifts the next byte down, and the one-byte patch keeps just the
    // lowest.
    for (const size_t at : {6, 8, 5, 7}) PatchLe<uint8_t>(at, std::exchange(content, content >> 8));
    return Release();
  }

 private:
  bool From(int minor) const { return m_model.minor_version >= minor; }
  size_t heads() const { return m_model.nozzles.size(); }

  // Writes no count. The reader must know the number from a count, a flag or a fixed length
  // elsewhere, so a list of the wrong length shifts everything after it.
  template <class T, class Values>
  void All(const Values& values) {
    for (const auto value : values) Le<T>(value);
  }
  template <class T, class Values>
  void Counted(const Values& values) {
    U16(values.size());
    All<T>(values);
  }
  // Rows are stored field by field: two sources give both bases, then both methods, not one source
  // after the other.
  template <class T, class Row, class Field>
  void Column(const std::vector<Row>& rows, Field Row::*field) {
    for (const Row& row : rows) Le<T>(row.*field);
  }

  // Count, all keys, all sizes, then the blocks in the same order. The sizes are reserved first
  // because a block's length is known only after it is written; blocks of 100 and 60 bytes leave
  // 100 and 60 in the two slots, which size_at steps through.
  template <class Entry>
  void Directory(const std::vector<Entry>& entries, void (Writer::*key)(const Entry&),
                 void (Writer::*block)(const Entry&)) {
    U16(entries.size());
    for (const Entry& entry : entries) (this->*key)(entry);
    size_t size_at = size();
    Fill(4 * entries.size());
    for (const Entry& entry : entries) {
      const size_t start = size();
      (this->*block)(entry);
      PatchLe<uint32_t>(size_at, size() - start);
      size_at += 4;
    }
  }

  // Before minor version 2 an id has a single byte, so ids there must stay below 256.
  void UnitId(const WeaveUnit& unit) { From(2) ? U32(unit.id) : U8(unit.id); }
  void ModeId(const WeaveModeBlock& mode) { Key(mode.key); }
  void Key(const WeaveModeKey& key) {
    U32(key[0]);
    // Without the second half, keys that differ only there become the same key.
    if (From(2)) U32(key[1]);
  }

  void ModelBlock() {
    const WeaveModel& model = m_model;
    U16(model.length_denominator).U32(model.auto_bottom_length);
    U16(heads()).U16(model.slant_steps.size());
    All<uint16_t>(model.margins);
    if (From(3)) {
      U16((model.nozzle_resolution ? 0x8 : 0) | (model.head_columns.empty() ? 0 : 0x10) |
          (model.line_kinds.empty() ? 0 : 0x20));
    }
    // The order here is that of the counts and of the data in MaskTables, not that of the bits:
    // 0x100 and 0x200 come before 0x20. A new table has to take the same place in both.
    const std::pair<int, size_t> optional_tables[] = {
        {0x01, model.gradation_bases.size()},       {0x02, model.one_bit_rotation_base.size()},
        {0x04, model.two_bit_rotation_base.size()}, {0x08, model.one_bit_offsets.size()},
        {0x10, model.two_bit_offsets.size()},       {0x100, model.threshold_matrices.size()},
        {0x200, model.mask_tables.size()},          {0x20, model.variant_offsets.size()},
        {0x40, model.reading_positions.size()}};
    int options = model.pass_masks ? 0x400 : 0;
    for (const auto& [bit, count] : optional_tables) options |= count > 0 ? bit : 0;
    U16(options).Fill(12);
    All<uint16_t>(model.nozzles);
    All<uint16_t>(model.overlaps);
    All<uint16_t>(model.slant_steps);
    if (From(3)) {
      if (model.nozzle_resolution) U16(*model.nozzle_resolution);
      // These two have a flag but no count, so each needs one value per slant step when it is
      // present.
      All<uint16_t>(model.head_columns);
      All<uint16_t>(model.line_kinds);
    }
    for (const auto& [bit, count] : optional_tables) {
      if (count > 0) U16(count);
    }
    MaskTables();
    if (model.pass_masks) PassMasks(*model.pass_masks);
  }

  void MaskTables() {
    All<uint32_t>(m_model.gradation_bases);
    All<uint32_t>(m_model.one_bit_rotation_base);
    All<uint32_t>(m_model.two_bit_rotation_base);
    All<uint8_t>(m_model.one_bit_offsets);
    All<uint8_t>(m_model.two_bit_offsets);
    for (const WeaveThresholdMatrix& matrix : m_model.threshold_matrices) {
      // The height is derived: 64 values at width 8 give 8 rows. The width must not be 0, and the
      // values must fill whole rows.
      U8(matrix.width).U8(matrix.values.size() / matrix.width).Append(matrix.values);
    }
    for (const WeaveMaskTable& table : m_model.mask_tables) {
      if (From(4)) {
        U32((table.row_values[0].empty() ? 0 : 0x1) | (table.row_values[1].empty() ? 0 : 0x2) |
            (table.boundaries.empty() ? 0 : 0x4));
      }
      U8(table.period).U16(table.rows.size() / table.period).Append(table.rows);
      // An older table ends with its rows; row values and boundaries in the model are then left
      // out silently.
      if (!From(4)) continue;
      Append(table.row_values[0]).Append(table.row_values[1]);
      if (!table.boundaries.empty()) U8(table.boundaries.size());
      All<uint32_t>(table.boundaries);
    }
    All<uint8_t>(m_model.variant_offsets);
    All<uint8_t>(m_model.reading_positions);
  }

  void PassMasks(const WeavePassMasks& part) {
    if (From(4)) U32(!part.masks.empty());
    U8(part.records.size());
    for (const auto& record : part.records) {
      for (const WeavePassMasks::Tables& tables : record) {
        // The last byte is the number of a x b tables: 12 values with a = 2 and b = 3 give 2.
        U16(tables.a).U16(tables.b).U8(tables.values.size() / (tables.a * tables.b));
        All<uint16_t>(tables.values);
        // An empty first table ends the record after its header, so the second is not stored even
        // if it has values.
        if (tables.values.empty()) break;
      }
    }
    if (From(4) && part.masks.empty()) return;
    // With 96 mask bytes, 4 columns and 2 groups this stores 12. Before version 1.4 groups are
    // unknown to the format, and the same masks count as 24.
    U8(part.columns).U16(part.masks.size() / part.columns / (From(4) ? part.groups : 1));
    if (From(4)) U8(part.groups);
    Append(part.masks);
  }

  void Unit(const WeaveUnit& unit) {
    int source_mask = 0;
    // Sources 1 and 3 give 0xA. The mask alone tells the reader whose value is whose in the
    // columns below, hence the rising order; a source listed twice would set one bit but add two
    // values to each column.
    for (const WeaveSource& source : unit.sources) source_mask |= 1 << source.source;
    U16(unit.horizontal_resolution).U16(unit.vertical_resolution).U16(unit.bits_per_dot);
    U16(unit.passes_per_cycle).U16(unit.phase_count).U32(unit.unit_flags);
    U16(unit.mask_sets.size()).U16(unit.index_nozzle_phases.size()).U16(unit.colors.size());
    U16(source_mask).U16(unit.logic_mask).U16(unit.mask_rows);
    for (const WeaveMaskSet& set : unit.mask_sets) MaskSet(set);
    Append(unit.index_nozzle_phases);
    if (unit.logic_mask & 0x8) U32(unit.auto_bottom_fixed_length);
    // Either bit stores both values.
    if (unit.logic_mask & 0x6) All<uint32_t>(unit.logic_values);

    Column<uint32_t>(unit.sources, &WeaveSource::head_top_base);
    Column<uint8_t>(unit.sources, &WeaveSource::head_top_method);
    Column<uint32_t>(unit.sources, &WeaveSource::top_not_printed);
    Column<uint32_t>(unit.sources, &WeaveSource::bottom_not_printed);
    Column<uint32_t>(unit.sources, &WeaveSource::minimum_length);
    Column<uint32_t>(unit.sources, &WeaveSource::prebuffering_raster);
    // Parentheses matter: this is one copy of the function bits per source, while braces would
    // make a list of two numbers.
    All<uint32_t>(Numbers(unit.sources.size(), unit.functions));
    // Head 0 is written even when the split record (0x200) is present; the other heads' colours
    // are then left to that record. Otherwise head n adds n times the step to each code.
    for (size_t head = 0; head == 0 || (head < heads() && !(unit.functions & 0x200)); ++head) {
      for (const uint8_t color : unit.colors) U8(color + head * unit.head_color_step);
    }
    Numbers offsets = unit.color_offsets;
    // Pads with zeros, or cuts, to one offset per colour, since no count is stored.
    offsets.resize(unit.colors.size());
    All<uint16_t>(offsets);
    FunctionRecords(unit);
    Modules(unit);
    if (unit.functions & 0x20) U8(unit.footer_identifier_limit);
    All<uint16_t>(unit.set_indices);

    Column<uint32_t>(unit.sources, &WeaveSource::first_switching_raster);
    Column<uint32_t>(unit.sources, &WeaveSource::switching_method);
    Column<uint32_t>(unit.sources, &WeaveSource::second_switching_adjustment);
    // The list must not be longer than the number of heads: the difference is unsigned and would
    // wrap to a huge fill.
    Append(unit.head_use).Fill(heads() - unit.head_use.size(), 1);
    for (const WeaveSource& source : unit.sources) {
      for (size_t logic = 0; logic < source.mode_keys.size(); ++logic) {
        // A logic mask of 0x5 stores keys 0 and 2 of each source.
        if (unit.logic_mask >> logic & 1) Key(source.mode_keys[logic]);
      }
    }
  }

  void MaskSet(const WeaveMaskSet& set) {
    U16(set.kind).U16(set.pass_count);
    // The reader takes pass_count as the number of levels, so the two must agree. The default set,
    // kind 0x10 with one pass, takes six bytes: kind, count and one level.
    if (!(set.kind & 0x420C) && set.pass_count > 0) All<uint16_t>(set.levels);
    if (set.kind & 0x40) U16(set.threshold[0]).U8(set.threshold[1]).U8(set.threshold[2]);
    if (set.kind & 0x4000) All<uint16_t>(set.level_range);
    if (set.kind & 0x200) {
      U16(set.table[0]);
      From(7) ? U16(set.table[1]) : U8(set.table[1]);
    }
  }

  // The records follow in this fixed order, which is not that of their bits. Horizontal offsets
  // have no count of their own and must match the passes.
  void FunctionRecords(const WeaveUnit& unit) {
    if (unit.functions & 0x800) Append(unit.byte_record);
    if (unit.functions & 0x2000) {
      U16(unit.horizontal_table.numerator);
      Counted<uint16_t>(unit.horizontal_table.passes);
      All<uint16_t>(unit.horizontal_table.offsets);
    }
    if (unit.functions & 0x400) {
      All<uint32_t>(unit.mono_color.values);
      U16(unit.mono_color.cycle);
      Counted<uint8_t>(unit.mono_color.colors);
    }
    if (unit.functions & 0x200) U8(unit.split.kind).U16(unit.split.count).Append(unit.split.colors);
    if (unit.functions & 0x100) {
      U16(unit.vertical_correction.numerator);
      Counted<uint16_t>(unit.vertical_correction.corrections);
    }
    if (unit.functions & 0x40) {
      U16(unit.areas.slots).U16(unit.areas.colors.size());
      Append(unit.areas.colors).Append(unit.areas.inks);
      All<uint16_t>(unit.areas.rows);
    }
  }

  void Modules(const WeaveUnit& unit) {
    if (unit.functions & 0x10000) {
      const auto& halftone = unit.layered_halftone;
      U16(halftone.stacks);
      All<uint16_t>(halftone.starts);
      All<uint16_t>(halftone.halftone_indices);
      if (From(3)) U8(halftone.stacked_per_line);
      if (From(5)) U8(!halftone.area_inks.empty()).Append(halftone.area_inks);
    }
    if (unit.functions & 0x20000) {
      U16(unit.slant_shift.resolution);
      Counted<uint16_t>(unit.slant_shift.shifts);
    }
    if (unit.functions & 0x40000) {
      U16(unit.discharge_areas.size());
      for (const Numbers& area : unit.discharge_areas) Counted<uint16_t>(area);
    }
    if (unit.functions & 0x80000) {
      // Before version 1.4 there is one more byte between the count and the kinds.
      U8(unit.pass_masks.count).Fill(From(4) ? 0 : 1);
      Counted<uint8_t>(unit.pass_masks.kinds);
    }
    if (unit.functions & 0x200000) {
      U32(1).U8(unit.selection.methods.size());
      Append(unit.selection.lower_bounds).Append(unit.selection.methods);
    }
  }

  void Mode(const WeaveModeBlock& mode) {
    U16(mode.pitch);
    From(6) ? U32(mode.origin) : U16(mode.origin);
    U32(mode.layers.size()).U16(mode.extra_nozzles.size());
    From(7) ? U32(mode.flags) : U16(mode.flags);
    U16(mode.second_flags).U32(mode.null_passes.size());
    All<uint16_t>(mode.null_pass_kinds);
    All<uint32_t>(mode.null_passes);
    U16(mode.bottom_alignment.size()).U16(mode.transfer_alignment.size());
    U16(mode.switching_alignment.size());
    // One mode flag governs two places: the bounds at the end of each layer and the selector
    // column of the bottom alignment. Both must follow it, or the reader loses its place.
    const bool propagates = mode.flags & 0x200;
    for (const WeaveLayer& layer : mode.layers) Layer(layer, propagates);
    if (mode.flags & 0x40) U16(mode.feed_reduction);
    // Needs all three bits, so a transfer shift is stored only after a feed reduction, which bit
    // 0x40 brings.
    if ((mode.flags & 0x61) == 0x61) U16(mode.transfer_shift);
    All<uint16_t>(mode.extra_nozzles);

    using Row = WeaveAlignmentRow;
    const auto columns = [&](const std::vector<Row>& rows, auto... fields) {
      (Column<uint16_t>(rows, fields), ...);
    };
    columns(mode.bottom_alignment, &Row::length, &Row::adds_remainder, &Row::shift, &Row::phase);
    if (propagates) columns(mode.bottom_alignment, &Row::selector);
    columns(mode.transfer_alignment, &Row::length, &Row::adds_remainder, &Row::shift, &Row::phase);
    // Switching rows have no remainder column; their adds_remainder is dropped.
    columns(mode.switching_alignment, &Row::length, &Row::shift, &Row::phase);
  }

  void Layer(const WeaveLayer& layer, bool with_bounds) {
    // Before version 1.7 a head counts 20 instead of 200: kind 405, head 2 with subkind 5, is
    // stored as 45. Subkinds must stay below 20 there, as 25 on head 0 would look like 5 on head
    // 1.
    U16(From(7) ? layer.kind : layer.kind / 200 * 20 + layer.kind % 200);
    U32(layer.start).U32(layer.end).U16(layer.feeds.size());
    // Masks get a flag, not a count: the feed count also gives the number of masks and of ranges.
    U16(layer.identifiers.size()).U16(layer.second_identifiers.size()).U16(!layer.masks.empty());
    All<uint16_t>(layer.feeds);
    for (const auto& range : layer.ranges) All<uint16_t>(range);
    All<uint16_t>(layer.identifiers);
    All<uint16_t>(layer.second_identifiers);
    All<uint16_t>(layer.masks);
    if (!with_bounds) return;
    U8(layer.start_bound.method).U32(layer.start_bound.value);
    U8(layer.end_bound.method).U32(layer.end_bound.value);
  }

  void Commands(const WeaveUnit& unit) {
    const WeaveCommands& commands = unit.commands;
    Column<uint32_t>(unit.sources, &WeaveSource::buffer_depth);
    U8(commands.dot_size);
    From(2) ? U32(commands.method) : U8(commands.method);
    U8(commands.run_length).U16(commands.settings.size()).U16(commands.base_resolution);
    U16(commands.horizontal_resolution).U16(commands.vertical_resolution);
    U16(commands.head_resolution).U16(commands.flags).Append(commands.settings);
    if (!(commands.flags & 0x1)) return;
    Counted<uint8_t>(commands.source_colors);
    // No count of its own: one target for each source colour.
    Append(commands.target_colors);
  }

  // Held by reference, so the model must outlive the writer.
  const WeaveModel& m_model;
};

}  // namespace

Block WriteDirectMode(const DirectMode& mode) {
  ByteWriter out;
  // The run length keeps only its low byte, so -3 is stored as 0xFD.
  out.U16(mode.version).Fill(3).U32(mode.lines_per_band).U8(mode.run_length);
  out.U16(mode.table.inks.size()).Append(mode.table.inks).Append(mode.table.colors);
  return out.Release();
}

Block WriteWeaveResource(const WeaveModel& model) { return Writer(model).Resource(); }

// Takes a finished, unpacked resource of at least nine bytes. The header is copied as it is apart
// from the mark at place 4, so its size still tells the length of the content after unpacking.
Block PackWeaveResource(Bytes resource) {
  ByteWriter out;
  out.Append(resource.first(kContainerHeaderSize));
  out.PatchLe<uint8_t>(4, 1);
  out.Append(PackStream(resource.subspan(kContainerHeaderSize)));
  return out.Release();
}

}  // namespace kvcg::tools

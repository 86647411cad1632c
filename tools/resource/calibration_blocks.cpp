/*
 * Builds the calibration blocks field by field in a ByteWriter and releases its bytes. The tagged
 * blocks begin through one helper, and both mode indexes share the writer of a mode's keys, so a
 * change there alters both. Offsets are either computed from the table sizes beforehand or patched
 * in as a table begins, so the loops that write the tables must keep to the sizes and order
 * assumed.
 */
#include "tools/resource/calibration_blocks.h"

#include <algorithm>

#include "platform/byte_writer.h"

namespace kvcg::tools {
namespace {

ByteWriter Begin(std::string_view tag) {
  ByteWriter out;
  out.Text(tag).U8(1).U8(0);
  return out;
}

ByteWriter& AppendMode(ByteWriter& out, const CalibratedMode& mode) {
  const CDG_PRINT_MODE_INFO& keys = mode.keys;
  out.U16(keys.media_type).U16(keys.h_resolution).U16(keys.v_resolution).U16(keys.output_bits);
  out.U16(keys.color_correction).U16(keys.halftone_type).U16(keys.sub_type).U16(keys.unit);
  return out.U16(mode.duty_block);
}

// Any width other than 2 writes single bytes.
void AppendValues(ByteWriter& out, const std::vector<int>& values, int width = 2) {
  for (const int value : values) width == 2 ? out.U16(value) : out.U8(value);
}

}  // namespace

Block WriteMicroTable(const std::vector<MicroEntry>& entries) {
  ByteWriter out = Begin("MCRO");
  out.U16(entries.size());
  // A copy, because name and values are cut or padded here to make records of one size, 17 bytes.
  for (MicroEntry entry : entries) {
    entry.name.resize(8);
    // The count must go out before the resize: nine values store a 9 and then the first six.
    out.Text(entry.name).U8(0).U8(entry.base).U8(entry.values.size());
    entry.values.resize(6);
    out.Append(entry.values);
  }
  return out.Release();
}

Block WriteDutyTable(const std::vector<DutyEntry>& entries) {
  ByteWriter out = Begin("IDLI");
  out.U8(entries.size());
  for (const DutyEntry& entry : entries) out.U8(entry.ink);
  for (const DutyEntry& entry : entries) out.U8(entry.start).U8(entry.knee).U8(entry.limit);
  return out.Release();
}

Block WriteRasterIndex(const std::vector<CalibratedMode>& modes, const Block& table_levels) {
  ByteWriter out = Begin("RCID");
  out.U16(modes.size()).U16(table_levels.size());
  for (const CalibratedMode& mode : modes) {
    AppendMode(out, mode).U16(mode.head_ratio_block).Append(table_levels);
  }
  return out.Release();
}

Block WriteImsIndex(const std::vector<CalibratedMode>& modes) {
  ByteWriter out = Begin("ICID");
  out.U16(modes.size());
  for (const CalibratedMode& mode : modes) AppendMode(out, mode);
  return out.Release();
}

Block WriteHeadRatios(const HeadRatioSpec& spec) {
  Block table_of_ink = spec.table_of_ink;
  // Inks beyond the list get table 0. At least one ink is needed, as the next line reads the
  // largest table number.
  table_of_ink.resize(spec.inks.size());
  const int tables = *std::max_element(table_of_ink.begin(), table_of_ink.end()) + 1;
  const size_t rows = size_t{spec.rows[0]} + spec.rows[1] + spec.rows[2];

  ByteWriter out = Begin("TDRH");
  out.U8(spec.inks.size()).U16(spec.levels.size()).U8(tables).U8(spec.heads).U16(spec.row_pitch);
  for (const uint32_t zone : spec.rows) out.U32(zone);
  out.Append(spec.inks).Append(spec.levels);
  // The tables follow one 32-bit offset per ink. If 29 bytes are written and there are 2 inks,
  // table 0 starts at 37; with 2 heads, 10 rows and 2 levels a table takes 20 bytes, so table 1
  // starts at 57. Inks that share a table get the same offset.
  const size_t first_table = out.size() + 4 * spec.inks.size();
  for (const size_t table : table_of_ink) {
    out.U32(first_table + table * (spec.heads - 1) * rows * spec.levels.size());
  }
  for (int table = 0; table < tables; ++table) {
    for (int head = 0; head < spec.heads - 1; ++head) {
      for (size_t row = 0; row < rows; ++row) {
        for (const int level : spec.levels) out.U8(spec.percent(table, head, row, level));
      }
    }
  }
  return out.Release();
}

Block WriteInkDotSizes(const InkDotSizeSpec& spec) {
  enum Table { kRates, kIdOffsets, kCoefficients, kChange };
  ByteWriter out;
  out.U32(2).U8(spec.weights.size()).U8(spec.rate_width).U16(0).U16(4080).U16(spec.gradations);
  out.Fill(16);
  AppendValues(out, spec.weights);
  const auto begin = [&](Table table) -> ByteWriter& {
    // The four offsets start at byte 12, so that of kCoefficients lies at 20. A table that is left
    // out never gets here, and its slot keeps the filler.
    out.PatchLe<uint32_t>(12 + 4 * table, out.size());
    return out;
  };

  begin(kRates);
  for (int gradation = 0; gradation < spec.gradations; ++gradation) {
    for (size_t dot = 0; dot < spec.weights.size(); ++dot) {
      // The gap goes before each rate but the first, so nothing follows the last. With a width of
      // 4, three rates take 2 + 4 + 4 = 10 bytes.
      if (gradation != 0 || dot != 0) out.Fill(std::max(spec.rate_width - 2, 0));
      out.U16(spec.rate(dot, gradation));
    }
  }
  if (!spec.id_offsets.empty()) {
    begin(kIdOffsets).U8(spec.id_offsets[0].size()).U8(spec.id_offset_width);
    for (const auto& offsets : spec.id_offsets) AppendValues(out, offsets, spec.id_offset_width);
  }
  if (!spec.coefficients.empty()) {
    // The first dot size decides for all: four values mean a line.
    const bool lines = spec.coefficients[0].size() == 4;
    begin(kCoefficients).U8(spec.coefficient_form >= 0 ? spec.coefficient_form : lines).U8(0);
    for (const auto& values : spec.coefficients) AppendValues(out, values);
  }
  if (!spec.change.empty()) {
    AppendValues(begin(kChange).U16(spec.change.size()).U8(spec.change_bits).U8(0), spec.change);
  }
  return out.Release();
}

}  // namespace kvcg::tools

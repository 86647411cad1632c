/*
 * Turns the two mode resources into tables of equal-sized entries and looks entries up, either by
 * a print mode's keys or by index. The two parsers check the block and fix the entry size, on
 * which every later search, count and index calculation depends. Both kinds share the same search
 * and key reader, and differ in the block name, in what follows the keys and in the codes thrown.
 */
#include "calibration/formats/mode_tables.h"

#include "calibration/curves/levels.h"
#include "calibration/formats/block.h"

namespace kvcg::calibration {
namespace {

using Mode = CDG_PRINT_MODE_INFO;

// In stored order, 16 bits each.
constexpr uint32_t Mode::*kKeys[] = {
    &Mode::media_type,       &Mode::h_resolution,  &Mode::v_resolution, &Mode::output_bits,
    &Mode::color_correction, &Mode::halftone_type, &Mode::sub_type,     &Mode::unit};
constexpr size_t kKeysSize = std::size(kKeys) * sizeof(uint16_t);
constexpr size_t kIdSize = sizeof(uint16_t);

ModeTable ReadEntries(ByteReader& in, size_t count, size_t entry_size) {
  Expect(count > 0);
  return {in.Take(count, entry_size), entry_size};
}

// What follows the keys of the mode's entry.
ByteReader Find(const ModeTable& table, const Mode& mode, int not_found) {
  for (ByteReader in(table.entries); !in.AtEnd();) {
    ByteReader entry = in.Sub(table.entry_size);
    // A key of the mode above 65535 matches no entry, since the stored side has 16 bits. The
    // comparison stops at the first difference, which leaves only this entry's own reader
    // part-way.
    const auto matches = [&](auto key) { return entry.U16() == mode.*key; };
    if (std::all_of(std::begin(kKeys), std::end(kKeys), matches)) return entry;
  }
  throw not_found;
}

Mode KeysOf(const ModeTable& table, size_t index, int not_found) {
  if (index >= EntryCount(table)) throw not_found;
  ByteReader in = ByteReader(table.entries).At(index * table.entry_size);
  // Starts zeroed because the ink set is not stored: output_type stays 0 in the result.
  Mode mode{};
  for (const auto key : kKeys) mode.*key = in.U16();
  return mode;
}

}  // namespace

ModeTable CDG_CreateRCIndexResParser(Bytes block) {
  ByteReader in = OpenBlock(block, "RCID");
  const size_t count = in.U16();
  const size_t levels = in.U16();
  Expect(levels > 1 && levels <= kLevels);
  // Eight keys, two ids and the levels: 16 + 4 + 256 = 276 bytes for 256 levels.
  return ReadEntries(in, count, kKeysSize + 2 * kIdSize + levels);
}

ModeTable CDG_CreateIMSIndexResParser(Bytes block) {
  ByteReader in = OpenBlock(block, "ICID");
  const size_t count = in.U16();
  return ReadEntries(in, count, kKeysSize + kIdSize);
}

RCIndexEntry CDG_GetRCIndexResSpecificData(const ModeTable& table, const Mode& mode) {
  ByteReader entry = Find(table, mode, kErrModeNotInRCIndex);
  // Braces evaluate from left to right, so the reads follow the stored order; parentheses would
  // not promise that.
  return {entry.U16(), entry.U16(), entry.Rest()};
}

uint16_t CDG_GetIMSIndexResDutyResID(const ModeTable& table, const Mode& mode) {
  return Find(table, mode, kErrModeNotInIMSIndex).U16();
}

size_t EntryCount(const ModeTable& table) { return table.entries.size() / table.entry_size; }

Mode CDG_GetRCIndexResPrintMode(const ModeTable& table, size_t index) {
  return KeysOf(table, index, kErrNoSuchRCEntry);
}

Mode CDG_GetIMSIndexResPrintMode(const ModeTable& table, size_t index) {
  return KeysOf(table, index, kErrNoSuchIMSEntry);
}

}  // namespace kvcg::calibration

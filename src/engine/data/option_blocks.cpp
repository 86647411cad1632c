// Copies and reads the option blocks.
#include "engine/data/option_blocks.h"

#include "engine/data/error_slot.h"
#include "engine/data/sml_data.h"
#include "platform/block_length.h"
#include "platform/byte_reader.h"
#include "resource/correction_ids.h"
#include "resource/ink_code.h"

namespace kvcg {
namespace {

enum : int {
  kErrCalibVersion = 5251,
  kErrCalibLevels = 5252,
  kErrCalibCapacity = 5253,
  kErrCalibCount = 5254,
  kErrCalibSize = 5255,
  kErrNoIds = 5351,
  kErrUserEntryCount = 5451,
  kErrCopyPrinterId = 9051,
  kErrCopyCalibTable = 9052,
  kErrCopyUserColors = 9053,
};

constexpr int kCalibVersion = 400;
constexpr size_t kCalibHeaderSize = 128;
constexpr size_t kCalibTableSize = 2 * kInkLevels;
constexpr size_t kCalibDirectory = 32;
constexpr size_t kCalibEntrySize = 8;

// The stated length lies inside the block's own layout, so the block is parsed once just to learn
// its extent; a block that the parser refuses throws here.
Bytes WholePrinterId(ByteReader in) {
  const std::optional<PrinterIdBlock> block = ReadPrinterIdBlock(in.block());
  Require(block.has_value());
  return block->whole;
}

// The size at offset 0 counts from the start of the block, header included. It is signed, so zero
// and negative values are turned down before they can serve as a length.
Bytes WholeCalibTable(ByteReader in) {
  const int32_t size = in.At(0).I32();
  Require(size > 0);
  return in.Take(size);
}

// Four header bytes, then one byte per ink for each entry: 4 inks and 10 entries make 4 + 4 * 10 =
// 44 bytes.
Bytes WholeUserColors(ByteReader in) { return in.Take(4 + in.At(0).U8() * in.At(2).U16()); }

// A null block gives an empty vector, not an error. The try spans the whole body, so a failure to
// measure, read or copy the block leaves as the one code in `failure`.
Vector<uint8_t> CopyBlock(const void* block, Bytes (*whole)(ByteReader), int failure,
                          Heap& heap) try {
  const Bytes bytes = block != nullptr ? whole(ByteReader(LentBlock(block))) : Bytes();
  return Vector<uint8_t>(bytes.begin(), bytes.end(), heap);
} catch (...) {
  RecordAndThrow(failure);
}

}  // namespace

OptionBlocks DQMSetOptonInfo(const DQM_OPTION_INFO& option, Heap& heap) {
  return {CopyBlock(option.printer_id, WholePrinterId, kErrCopyPrinterId, heap),
          CopyBlock(option.calib_table, WholeCalibTable, kErrCopyCalibTable, heap),
          CopyBlock(option.user_spec_color, WholeUserColors, kErrCopyUserColors, heap)};
}

CrctIdParser DQMCreateCrctIdParser(Bytes printer_id) {
  const std::optional<PrinterIdBlock> block = ReadPrinterIdBlock(printer_id);
  if (!block) return {};
  if (block->ids.empty()) DQMSetErrorInfo(kErrNoIds);
  return {block->ids};
}

ClbTblParser DQMCreateClbTblParser(Bytes calib_table) try {
  const ByteReader in(calib_table);
  RequireOrRecord(in.At(8).U16() == kCalibVersion, kErrCalibVersion);
  RequireOrRecord(in.At(16).I32() == kInkLevels, kErrCalibLevels);
  RequireOrRecord(in.At(20).I32() == kMaxOutputInks, kErrCalibCapacity);
  const int count = in.At(24).I32();
  RequireOrRecord(count >= 1 && count <= kMaxOutputInks, kErrCalibCount);

  // From here on the reader is held to the length that the block states, so directory offsets are
  // checked against that and not against the buffer around it.
  const ByteReader whole = in.At(0).Sub(in.At(0).U32());
  whole.Require(kCalibHeaderSize + count * kCalibTableSize);
  for (int i = 0; i < count; ++i) {
    // Checking each table's full extent now lets DQMSearchCalibTable follow the same offsets
    // later.
    whole.At(whole.At(kCalibDirectory + kCalibEntrySize * i).U32()).Require(kCalibTableSize);
  }
  return {whole.block(), count};
} catch (const Truncated&) {
  DQMSetErrorInfo(kErrCalibSize);
  return {};
} catch (int) {
  return {};
}

// A directory entry is an offset, counted from the start of the block, followed by an ink code.
// The first entry with the code wins, and a parser without tables finds nothing.
Bytes DQMSearchCalibTable(const ClbTblParser& parser, int ink_code) {
  for (int i = 0; i < parser.table_count; ++i) {
    ByteReader entry = ByteReader(parser.block).At(kCalibDirectory + kCalibEntrySize * i);
    const uint32_t offset = entry.U32();
    if (entry.I32() == ink_code) return entry.At(offset).Take(kCalibTableSize);
  }
  return {};
}

// Two bytes hold each level, with four fractional bits; times 16 makes eight. A stored 2048
// (128.0) returns 32768. An empty table has no levels, so it gives -1 throughout.
int DQMGetCalibData(Bytes table, int level) {
  return level >= 0 && level < std::ssize(table) / 2 ? 16 * LoadLe<int16_t>(&table[2 * level]) : -1;
}

UserLutParser DQMCreateUserLutParser(Bytes user_spec_color) {
  ByteReader in(user_spec_color);
  const int ink_count = in.U8();
  in.Skip(1);
  const int entry_count = in.U16();
  if (ink_count < 1 || ink_count > kMaxOutputInks) return {};
  if (entry_count < 1 || entry_count > kMaxUserColors) {
    DQMSetErrorInfo(kErrUserEntryCount);
    return {};
  }
  return {ink_count, entry_count, in.Take(entry_count, ink_count)};
}

// Entries lie end to end, a byte per ink: with 4 inks, entry 3 starts at byte 12. A refused block
// has an entry count of 0, so it yields nothing for any index.
Bytes DQMGetUserLutData(const UserLutParser& parser, int entry) {
  if (entry < 0 || entry >= parser.entry_count) return {};
  return parser.entries.subspan(entry * parser.ink_count, parser.ink_count);
}

}  // namespace kvcg

// Modes refer to micro-weave and ink-set names by their numbers in two lists.
#include "engine/data/cfg_parser.h"

#include <algorithm>

#include "engine/data/error_slot.h"
#include "platform/byte_reader.h"

namespace kvcg {
namespace {

enum : int {
  kErrCfgMagic = 4751,
  kErrCfgVersion = 4752,
  kErrRepeatedMicro = 4753,
  kErrRepeatedInkSet = 4754,
  kErrRepeatedMode = 4755,
  kErrValuesPerEntry = 4756,
  kErrNoSuchEntry = 4757,
};

// In a mode key, this value in place of a name's number fits whatever name was asked for.
constexpr int kAnyName = 255;
constexpr int kModeKeySize = 4;
constexpr int kMaxValuesPerEntry = 4;

// Both kinds of list are a count and that many entries, which `read_key` steps over.
template <class ReadKey>
bool HasRepeats(ByteReader list, ReadKey read_key) {
  std::array<std::string_view, 255> keys;
  // The count is one byte, so it cannot exceed the 255 places of the array.
  const auto end = keys.begin() + list.U8();
  std::generate(keys.begin(), end, [&] { return read_key(list); });
  // Sorting brings equal keys together, which is what adjacent_find needs to see them.
  std::sort(keys.begin(), end);
  return std::adjacent_find(keys.begin(), end) != end;
}

std::string_view ReadName(ByteReader& list) {
  const std::string_view name = list.Text(list.U8());
  // The byte after a name is its number. It is left out of the key, so one name with two numbers
  // counts as a repeat.
  list.Skip(1);
  return name;
}

// The number of the first name that the text begins with, or -1.
int NumberOf(ByteReader list, std::string_view text) {
  for (int remaining = list.U8(); remaining > 0; --remaining) {
    const std::string_view name = list.Text(list.U8());
    const int number = list.U8();
    // The listed name may be shorter than the text: "AB" fits "ABC". When several names fit, the
    // one listed first wins.
    if (text.starts_with(name)) return number;
  }
  return -1;
}

bool IsValidEntrySize(int values) { return values >= 1 && values <= kMaxValuesPerEntry; }

Bytes CorrectionBlock(ByteReader in, int value_size) {
  // Reading the header through a copy leaves `in` at the start, so the block that is returned
  // includes its two count bytes.
  ByteReader header = in;
  const int entries = header.U8();
  const int values = header.U8();
  // 6 entries of 2 values at 2 bytes each make 2 + 24 = 26 bytes. With a bad value count just the
  // header is kept, from which DQMGetCorrectOffset can still read that count and record the error.
  return in.Take(2 + (IsValidEntrySize(values) ? entries * values * value_size : 0));
}

// Inks follow each other in dither-offset order, with an entry per dot size. -1 for none.
int EntryOf(int ink_code, int dot, const ClrMgr& colors) {
  const int ink = DQMGetOutputColorOrder(colors, ink_code);
  if (dot < 0 || dot >= DQMGetOutputDotNum(colors, ink)) return -1;
  int entry = dot;
  for (int position = 0; position < DQMGetOutputDthOffOrder(colors, ink); ++position) {
    // Adds the dot sizes of the inks that come earlier. After two inks with 3 dot sizes each, dot
    // 1 has entry 3 + 3 + 1 = 7.
    entry += DQMGetOutputDotNum(colors, DQMGetOutputColorOrderByDthOff(colors, position));
  }
  return entry;
}

}  // namespace

CfgResParser DQMCreateCfgResParser(Bytes block) try {
  ByteReader in(block);
  RequireOrRecord(in.Match("HL<c"), kErrCfgMagic);
  const int version = in.At(8).U16();
  RequireOrRecord(version == 2 || version == 3, kErrCfgVersion);
  in.Seek(16);
  // Braces evaluate their items from left to right, so the three offsets are read in the order
  // they are stored. Version 2 gives one-byte values and version 3 two-byte values.
  const CfgResParser config{block, in.U32(), in.U32(), in.U32(), version - 1};

  const auto read_mode = [&](ByteReader& list) {
    const std::string_view key = list.Text(kModeKeySize);
    // The result is dropped: the call is made to have the block's extent read and checked now,
    // since DQMSearchCorrectMode does not catch Truncated. Reading the offset also moves the list
    // on to the next mode.
    CorrectionBlock(list.At(list.U32()), config.value_size);
    return key;
  };
  RequireOrRecord(!HasRepeats(in.At(config.micro_names), ReadName), kErrRepeatedMicro);
  RequireOrRecord(!HasRepeats(in.At(config.ink_set_names), ReadName), kErrRepeatedInkSet);
  RequireOrRecord(!HasRepeats(in.At(config.modes), read_mode), kErrRepeatedMode);
  return config;
} catch (const Truncated&) {
  throw kRefused;
}

Bytes DQMSearchCorrectMode(const CfgResParser& config, int output_type, int bit_per_color,
                           std::string_view micro, std::string_view ink_set) {
  ByteReader in = ByteReader(config.block).At(config.modes);
  const int micro_number = NumberOf(in.At(config.micro_names), micro);
  const int ink_set_number = NumberOf(in.At(config.ink_set_names), ink_set);
  // A name that is not listed has the number -1, which fits only modes that accept any name.
  const auto fits = [](int wanted, int number) { return wanted == kAnyName || wanted == number; };

  for (int remaining = in.U8(); remaining > 0; --remaining) {
    const Bytes key = in.Take(kModeKeySize);
    const uint32_t offset = in.U32();
    // The first fit wins, so a mode for any name hides a more exact one behind it. The check for
    // repeats does not prevent this, as it compares whole keys.
    if (key[0] == output_type && key[1] == bit_per_color && fits(key[2], micro_number) &&
        fits(key[3], ink_set_number)) {
      return CorrectionBlock(in.At(offset), config.value_size);
    }
  }
  return {};
}

CorrectOffsets DQMGetCorrectOffset(Bytes correction, int ink_code, int dot, int value_size,
                                   const ClrMgr& colors) {
  if (correction.empty()) return {};
  ByteReader in(correction);
  const int entries = in.U8();
  const int values = in.U8();
  const int entry = EntryOf(ink_code, dot, colors);
  // This test also keeps the loop below within the four places of CorrectOffsets.
  if (!IsValidEntrySize(values) || entry >= entries) {
    DQMSetErrorInfo(IsValidEntrySize(values) ? kErrNoSuchEntry : kErrValuesPerEntry);
    return {};
  }
  // An ink or dot size without an entry is no error, so nothing is recorded.
  if (entry < 0) return {};

  CorrectOffsets offsets;
  in.Skip(entry, values, value_size);
  for (int i = 0; i < values; ++i) {
    const int value = value_size == 1 ? in.U8() : in.U16();
    // Empty positions are left out and the rest move up: 5, 0xFF, 9 in one-byte values gives 5, 9
    // and a count of 2.
    if (value != EmptyCorrectOffset(value_size)) offsets.values[offsets.count++] = value;
  }
  return offsets;
}

}  // namespace kvcg

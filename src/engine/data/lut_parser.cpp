// Finds the chunks of a LUT block through its directory, and checks each.
#include "engine/data/lut_parser.h"

#include <algorithm>

#include "engine/data/error_slot.h"
#include "platform/byte_reader.h"
#include "resource/ink_code.h"

namespace kvcg {
namespace {

// Turns a raw LUT block into a LutResParser and answers lookups of single entries in it.
// ReadLutBlock matches the magic and the version, collects a reader for each chunk it finds
// through the directory, and hands each to the function that knows its layout. Those functions
// consume bytes strictly in sequence, so the order of their reads is the format. Grids and entries
// stay views into the block, and an absent chunk leaves the -1 defaults in place. The getters at
// the end go through CopyEntry, which turns grid coordinates into an offset in the flat entries.
enum : int {
  kErrLutMagic = 4451,
  kErrLutVersion = 4452,
  kErrGammaMismatch = 4453,
  kErrColorDimension = 4454,
  kErrUnequalGridCounts = 4455,
  kErrUnequalGrids = 4456,
  kErrColorGrid = 4457,
  kErrMonoGrid = 4458,
  kErrGrayForm = 4459,
  kErrGrayGrid = 4460,
};

// The order must match kChunkIds, because FindChunks uses the position of an id there as the index
// of its reader.
enum Chunk { kClut, kMlut, kEgry, kCdbg, kMdbg, kGama, kEncd, kInkd, kMgzt, kCtcn, kChunkKinds };
constexpr std::array<std::string_view, kChunkKinds> kChunkIds = {
    "clut", "mlut", "egry", "cdbg", "mdbg", "gama", "encd", "inkd", "mgzt", "ctcn"};

// Each reader stands behind its chunk's id.
using Chunks = std::array<std::optional<ByteReader>, kChunkKinds>;

// Indexed by a table's selector byte: selector 2 gives 255.
constexpr std::array<int, 4> kMaxValues = {4080, 4095, 255, 65280};
constexpr uint8_t kEndOfInks = 255;
constexpr uint8_t kTotalInkCode = 20;
constexpr int kToneIndexWidth = 4;
constexpr int kToneRange = 75;
constexpr int kToneRanges = 3;

// The monochrome table names no inks: whatever it holds is black.
constexpr std::array<uint8_t, 255> kAllBlack{};

// The directory is a count, then an id and an offset for each chunk. Unknown ids are passed over,
// and a chunk counts as found only when its own first four characters repeat the id. Of two such
// entries with the same id, the later one wins.
Chunks FindChunks(ByteReader directory) {
  Chunks chunks;
  for (uint32_t remaining = directory.U32(); remaining > 0; --remaining) {
    const std::string_view id = directory.Text(4);
    const uint32_t offset = directory.U32();
    const auto known = std::ranges::find(kChunkIds, id);
    if (known == kChunkIds.end()) continue;
    ByteReader chunk = directory.At(offset);
    if (chunk.Text(4) == id) chunks[known - kChunkIds.begin()] = chunk;
  }
  return chunks;
}

LutResTable ReadTableHead(ByteReader& in) {
  LutResTable table;
  table.dimension = in.U8();
  table.unit_size = in.U8();
  table.output_type = in.U8();
  return table;
}

// The code list takes unit_size bytes whatever the number of inks, and the first end marker sets
// ink_count: codes 1, 2, 255, 255 give 2. Without a marker, all unit_size values count as inks.
void ReadInkCodes(ByteReader& in, LutResTable& table) {
  table.ink_codes = in.Take(table.unit_size);
  table.ink_count =
      static_cast<int>(std::ranges::find(table.ink_codes, kEndOfInks) - table.ink_codes.begin());
}

int ReadMaxValue(ByteReader& in, int bad_selector) {
  const size_t selector = in.U8();
  RecordingFailure([&] { Require(selector < kMaxValues.size(), bad_selector); });
  return kMaxValues[selector];
}

LutResTable ReadColorLut(ByteReader in) {
  LutResTable table = ReadTableHead(in);
  RequireOrRecord(table.dimension == 3 || table.dimension == 4, kErrColorDimension);
  const int points = table.grid_count = in.U8();
  // The first axis has set `points`. The others must repeat it, since the table keeps one count
  // and one grid for all axes.
  for (int axis = 1; axis < table.dimension; ++axis) {
    RequireOrRecord(in.U8() == points, kErrUnequalGridCounts);
  }
  ReadInkCodes(in, table);
  table.grid = in.Take(points);
  for (int axis = 1; axis < table.dimension; ++axis) {
    RequireOrRecord(std::ranges::equal(in.Take(points), table.grid), kErrUnequalGrids);
  }
  RequireOrRecord(IsValidGrid(table.grid), kErrColorGrid);
  // A 3D table with 17 points and 4 values per entry takes 17 * 17 * 17 * 1 * 4 = 19652 bytes.
  table.entries =
      in.Take(points, points, points, table.dimension == 4 ? points : 1, table.unit_size);
  return table;
}

LutResTable ReadMonoLut(ByteReader in) {
  LutResTable table = ReadTableHead(in);
  // unit_size comes from a single byte, so it is at most 255 and the view cannot run past
  // kAllBlack.
  table.ink_codes = Bytes(kAllBlack).first(table.unit_size);
  // One ink, however many values an entry has. A unit size of 0 gives -1, which makes CopyEntry
  // refuse the table.
  table.ink_count = table.unit_size > 0 ? 1 : -1;
  table.grid_count = in.U8();
  table.grid = in.Take(table.grid_count);
  RequireOrRecord(IsValidGrid(table.grid), kErrMonoGrid);
  table.entries = in.Take(table.grid_count, table.unit_size);
  return table;
}

// Both 16-bit tables end alike.
void ReadWideTable(ByteReader& in, LutResTable& table) {
  in.Skip(2);
  ReadInkCodes(in, table);
  table.grid = in.Take(table.grid_count);
  table.entries = in.Take(table.grid_count, table.unit_size, 2);
}

LutResTable ReadGrayLut(ByteReader in) {
  LutResTable table = ReadTableHead(in);
  table.grid_count = in.U8();
  table.gamma = in.I16();
  in.Skip(1);
  table.max_value = ReadMaxValue(in, kErrGrayForm);
  ReadWideTable(in, table);
  RequireOrRecord(IsValidGrid(table.grid), kErrGrayGrid);
  return table;
}

LutResTable ReadMGZTLut(ByteReader in) {
  LutResTable table = ReadTableHead(in);
  RequireOrRecord(table.dimension == 1, kErrGrayForm);
  // Replaces the stored output type, so callers see 0 whatever the block says.
  table.output_type = 0;
  table.grid_count = in.I16();
  table.gamma = in.I16();
  Require(table.unit_size <= kMaxOutputInks && table.gamma >= 1);
  in.Skip(1);
  table.max_value = ReadMaxValue(in, kRefused);
  ReadWideTable(in, table);
  return table;
}

// Braced initialisers are evaluated left to right, so the first value read lands in the first
// member. Function arguments would not promise that order.
DoubleGamma ReadDoubleGamma(ByteReader in) { return {in.I16(), in.I16()}; }

// The codes come first and their 16-bit values follow in the same order. With codes 3, 20, 7 the
// match is at index 1, so one value is skipped and the second is the duty.
int ReadTotalInkDuty(ByteReader in) {
  in.Skip(1);
  const Bytes codes = in.Take(in.U8());
  const auto entry = std::ranges::find(codes, kTotalInkCode);
  Require(entry != codes.end());
  in.Require(codes.size(), 2);
  in.Skip(entry - codes.begin(), 2);
  const int duty = in.I16();
  return duty >= 1 ? duty : kNoTotalInkDuty;
}

template <size_t N>
std::array<int, N> ReadSigned(ByteReader& in) {
  std::array<int, N> values;
  for (int& value : values) value = in.I16();
  return values;
}

void ReadToneControls(ByteReader in, LutResParser& lut) {
  constexpr int kLastType = 23;
  constexpr std::array kRefusedTypes = {6, 17, 18, 19, 22};

  const int count = in.U8();
  in.Skip(1);
  lut.tone_index_width = in.U8();
  lut.tone_rate_mode = in.U8();
  Require(lut.tone_index_width == kToneIndexWidth);
  const Bytes types = in.Take(count);
  // The left side of && is read first, so each pair must be 75 and then -75.
  for (int i = 0; i < kToneRanges; ++i) Require(in.I16() == kToneRange && in.I16() == -kToneRange);

  ByteReader indexes = in.Sub(count * kToneIndexWidth * 2);
  for (const int type : types) {
    // Both lists are read before the type can be skipped; otherwise the next type would start at
    // the wrong values.
    const auto index = ReadSigned<kToneIndexWidth>(indexes);
    const auto rate = ReadSigned<6>(in);
    Require(type <= kLastType && std::ranges::count(kRefusedTypes, type) == 0);
    // Types 1 to 5 fill tone_controls. Other permitted types, such as 0 or 7, are read and
    // dropped.
    if (type < 1 || type > std::ssize(lut.tone_controls)) continue;

    Require(std::ranges::all_of(index, [](int at) { return std::abs(at) <= kToneRange; }));
    // rate[2] becomes the rate at position index[0] below, and modes 1 and 2 accept only 0 there.
    Require(rate[2] == 0 || (lut.tone_rate_mode != 1 && lut.tone_rate_mode != 2));
    // The block keeps the two lists in different orders.
    lut.tone_controls[type - 1] = {
        {index[2], index[0], index[3], index[1], -kToneRange, kToneRange},
        {rate[4], rate[2], rate[5], rate[3], rate[1], rate[0]}};
  }
}

LutResParser ReadLutBlock(ByteReader in) {
  RequireOrRecord(in.Match("KV"), kErrLutMagic);
  const Chunks chunks = FindChunks(in.At(20));
  RequireOrRecord(in.At(16).Match("5100"), kErrLutVersion);

  LutResParser lut;
  if (chunks[kClut]) lut.color = ReadColorLut(*chunks[kClut]);
  if (chunks[kMlut]) lut.mono = ReadMonoLut(*chunks[kMlut]);
  if (chunks[kEgry]) lut.gray16 = ReadGrayLut(*chunks[kEgry]);
  if (chunks[kCdbg]) lut.color_double_gamma = ReadDoubleGamma(*chunks[kCdbg]);
  if (chunks[kMdbg]) lut.mono_double_gamma = ReadDoubleGamma(*chunks[kMdbg]);
  // The chunks are const and reading advances a reader, so this reads through a copy.
  if (chunks[kGama]) lut.gamma = ByteReader(*chunks[kGama]).I16();
  // Without this table, the ink duty and tone control chunks are ignored.
  if (chunks[kMgzt]) {
    if (chunks[kInkd]) lut.total_ink_duty = ReadTotalInkDuty(*chunks[kInkd]);
    lut.mgzt = ReadMGZTLut(*chunks[kMgzt]);
    if (chunks[kCtcn]) ReadToneControls(*chunks[kCtcn], lut);
  }
  // An absent gamma is -1, so the two are compared only when both are present.
  RequireOrRecord(lut.gamma == -1 || lut.gray16.gamma == -1 || lut.gamma == lut.gray16.gamma,
                  kErrGammaMismatch);
  return lut;
}

// `Stored` is the type of the table's values.
template <class Stored, class Value>
bool CopyEntry(const LutResTable& table, std::span<const int> point, InkFilter filter,
               std::span<Value> inks) {
  // An absent table has ink_count -1 and is refused here, before its other -1 values enter the
  // arithmetic.
  if (table.ink_count < 0 || std::ssize(inks) < table.ink_count) return false;
  size_t entry = 0;
  for (const int coordinate : point) {
    if (coordinate < 0 || coordinate >= table.grid_count) return false;
    // The last coordinate varies fastest: with 17 points, (2, 3, 4) is entry (2 * 17 + 3) * 17 + 4
    // = 633.
    entry = entry * table.grid_count + coordinate;
  }
  const size_t first = entry * table.unit_size;
  // A longer span also receives the values beyond ink_count, up to unit_size. Anything after that
  // is left untouched.
  for (int ink = 0; ink < std::min<int>(table.unit_size, inks.size()); ++ink) {
    // The index counts values, not bytes: value 10 of a 16-bit table starts at byte 20.
    inks[ink] =
        filter.Keeps(ink) ? LoadLe<Stored>(&table.entries[(first + ink) * sizeof(Stored)]) : 0;
  }
  return true;
}

}  // namespace

LutResParser DQMCreateLutResParser(Bytes block) {
  return TruncatedAs(kRefused, [&] { return ReadLutBlock(ByteReader(block)); });
}

// The dimension is tested first, because three coordinates would pick a wrong entry of a 4D table.
bool DQMGetLutColor3dLut(const LutResParser& lut, std::array<int, 3> node, InkFilter filter,
                         MutableBytes inks) {
  return lut.color.dimension == 3 && CopyEntry<uint8_t>(lut.color, node, filter, inks);
}

bool DQMGetLutColor4dLut(const LutResParser& lut, std::array<int, 4> node, InkFilter filter,
                         MutableBytes inks) {
  return lut.color.dimension == 4 && CopyEntry<uint8_t>(lut.color, node, filter, inks);
}

bool DQMGetLutMonoLut(const LutResParser& lut, int point, MutableBytes inks) {
  return CopyEntry<uint8_t>(lut.mono, {&point, 1}, {}, inks);
}

bool DQMGetLut16GrayLut(const LutResParser& lut, int point, InkFilter filter,
                        std::span<int32_t> inks) {
  return CopyEntry<int16_t>(lut.gray16, {&point, 1}, filter, inks);
}

bool DQMGetLutMGZTLut(const LutResParser& lut, int point, std::span<uint32_t> inks) {
  return CopyEntry<uint16_t>(lut.mgzt, {&point, 1}, {}, inks);
}

// An absent table has ink_count -1, which is raised to 0, so it counts no light inks and gets the
// first three controls. With both light inks, cyan and magenta have controls of their own while
// yellow still uses the third.
std::optional<std::array<ToneControl, 3>> DQMGetLutMGZTColorControlParam(const LutResParser& lut) {
  const auto light_inks = std::ranges::count_if(
      lut.mgzt.ink_codes.first(std::max(lut.mgzt.ink_count, 0)),
      [](int code) { return code == kInkLightCyan || code == kInkLightMagenta; });
  const auto& controls = lut.tone_controls;
  if (light_inks == 0) return std::array{controls[0], controls[1], controls[2]};
  if (light_inks == 2) return std::array{controls[3], controls[4], controls[2]};
  return std::nullopt;
}

}  // namespace kvcg

/*
 * Checks, expands and writes banding-correction tables, which consist of a header, lists and the
 * curves of each table id, ordered by raster and then by ink. For reading, CheckBandingTable
 * validates the bytes, ExpandedSize gives the room needed, and ExpandBandingTable turns 8-bit
 * ratios into curves of 256 wide samples. For writing, CDGCreateBRSDataFormatGenerator lays out
 * the head, CDGSetBRSCorrectData stores one curve for each call, and CDGGetBRSFormatData must come
 * last because it computes the checksums over the finished samples.
 */
#include "calibration/formats/banding_table.h"

#include <numeric>

#include "calibration/formats/block.h"
#include "kvcg/brs.h"
#include "platform/byte_order.h"
#include "platform/byte_writer.h"

namespace kvcg::calibration {
namespace {

constexpr uint32_t kVersion = 2;
constexpr size_t kTotalSizeAt = 4;
constexpr size_t kTableSizeAt = 25;
// Follows from the fields before it: 25, plus 8 bytes for table size and data offset, plus three
// lists with a 2-byte count and a 4-byte offset each, make 51.
constexpr size_t kChecksumListOffsetAt = 51;
constexpr size_t kListChecksumAt = 59;
constexpr size_t kHeaderChecksumAt = 60;
constexpr size_t kHeaderSize = 61;

constexpr size_t kLongestList = 256;
constexpr uint8_t kLargestDivisor = 4;
constexpr size_t kWideCurveSize = kLevels * sizeof(uint16_t);
// The 8-bit sample that leaves a level unchanged. Each step away from it is 1/256 of the level, so
// 192 means 1.25 times and 0 means half.
constexpr int kUnitRatio = 128;
// Some forty thousand rasters of twelve inks; real tables are a hundredth of that.
constexpr uint64_t kLargestWrittenTable = 256 << 20;

// The sum of the bytes modulo 256: 200 and 100 give 300 and so 44.
uint8_t Checksum(Bytes bytes) {
  return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

uint64_t CurvesPerTable(const BandingLayout& layout) {
  return Total(layout.rasters) * layout.inks.size();
}

// Each checksum covers the one before it.
void Seal(MutableBytes table, size_t head_size, size_t table_count) {
  // Size and offset are read back from the table itself, so its header must be complete before it
  // is sealed.
  const size_t table_size = CDG_LeToUint32(&table[kTableSizeAt]);
  const size_t checksums = CDG_LeToUint32(&table[kChecksumListOffsetAt]);
  for (size_t i = 0; i < table_count; ++i) {
    table[checksums + i] = Checksum(table.subspan(head_size + i * table_size, table_size));
  }
  table[kListChecksumAt] = Checksum(table.first(head_size).subspan(kHeaderSize));
  table[kHeaderChecksumAt] = Checksum(table.first(kHeaderChecksumAt));
}

void Check(bool holds, int code) {
  if (!holds) throw code;
}

struct ListPlace {
  size_t count;
  uint32_t offset;
};

// Leaves `header` just behind the offset, so the calls must follow the order of the fields.
ListPlace ReadListPlace(ByteReader& header, size_t shortest, int code) {
  const size_t count = header.U16();
  Check(count >= shortest && count <= kLongestList, code);
  return {count, header.U32()};
}

Bytes ListAt(Bytes head, ListPlace place) {
  // Offsets count from the start of the table, and a smaller one would take header bytes for a
  // list.
  Check(place.offset >= kHeaderSize, BRSCORE_ERR_TABLE_SIZE);
  return ByteReader(head).At(place.offset).Take(place.count);
}

BandingTable ReadTable(ByteReader in, SampleForm form) {
  const bool wide = form == SampleForm::k16Bit;
  BandingLayout layout{};
  layout.form = form;

  in.Seek(kTotalSizeAt);
  const uint32_t total_size = in.U32();
  // Tested ahead of the checksum, so that a table of another version is reported as that and not
  // as damaged.
  Check(in.U32() == kVersion, BRSCORE_ERR_VERSION);
  const Bytes header = in.At(0).Take(kHeaderSize);
  Check(Checksum(header.first(kHeaderChecksumAt)) == header[kHeaderChecksumAt],
        BRSCORE_ERR_HEADER_CHECKSUM);
  layout.raster_divisor = in.U8();
  Check(layout.raster_divisor >= 1 && layout.raster_divisor <= kLargestDivisor,
        BRSCORE_ERR_RASTER_DIVISOR);
  for (uint32_t& rasters : layout.rasters) rasters = in.U32();
  const uint32_t table_size = in.U32();
  const uint32_t data_offset = in.U32();
  const ListPlace inks = ReadListPlace(in, 1, BRSCORE_ERR_INK_COUNT);
  const ListPlace levels = ReadListPlace(in, 2, BRSCORE_ERR_GRADATION);
  const ListPlace ids = ReadListPlace(in, 1, BRSCORE_ERR_TABLE_ID);
  // There is one checksum for each table id, so the header stores no count of its own.
  const ListPlace checksums{ids.count, in.U32()};
  // Held in 64 bits so that adding the header size cannot wrap round.
  const uint64_t list_size = in.U32();

  // Nothing is read beyond the stated size, even where the real one is not known.
  ByteReader whole = in.At(0).Sub(total_size);
  const Bytes head = whole.Take(kHeaderSize + list_size);
  Check(Checksum(head.subspan(kHeaderSize)) == header[kListChecksumAt], BRSCORE_ERR_LIST_CHECKSUM);
  layout.inks = ListAt(head, inks);
  layout.levels = ListAt(head, levels);
  layout.table_ids = ListAt(head, ids);
  // ExpandCurve starts at the first level and ends at the last, so these two must be the ends of
  // the scale for a curve to be filled whole.
  Check(layout.levels.front() == 0 && layout.levels.back() == kTopLevel, BRSCORE_ERR_GRADATION);

  // The table does not say which form it has; the caller does, and this size must agree. For 12
  // inks, 100 rasters and 16 levels it is 19200 bytes in 8 bits, but 614400 in 16 bits, where a
  // curve has 256 samples however many levels are listed.
  Check(table_size == CurvesPerTable(layout) * (wide ? kWideCurveSize : levels.count),
        BRSCORE_ERR_TABLE_SIZE);
  Check(data_offset == head.size(), BRSCORE_ERR_TABLE_SIZE);
  // Taken before the loop below moves `whole` through the tables. Nothing may then be left over,
  // which the last check makes sure of.
  const Bytes samples = whole.Rest();
  for (const uint8_t checksum : ListAt(head, checksums)) {
    Check(Checksum(whole.Take(table_size)) == checksum,
          wide ? BRSCORE_ERR_TABLE_SIZE : BRSCORE_ERR_DATA_CHECKSUM);
  }
  Check(layout.table_ids.front() == 0, BRSCORE_ERR_TABLE_ID);
  Check(whole.AtEnd(), BRSCORE_ERR_TABLE_SIZE);
  return {layout, head, samples};
}

// In single precision, like the tables that are already stored.
void ExpandCurve(Bytes levels, Bytes ratios, MutableBytes curve) {
  const auto corrected = [&](size_t k) {
    // Level 100 with the ratio 192 becomes 100 * (64 / 256 + 1) = 125, which is stored as 2000
    // sixteenths.
    return levels[k] * (static_cast<float>(ratios[k] - kUnitRatio) / 256 + 1);
  };
  const auto store = [&](int level, float value) {
    const uint16_t sample = Saturate<uint16_t>(kLevelUnit * value);
    CDG_Uint16ToLe(&curve[level * sizeof(sample)], std::min<uint16_t>(sample, kFullScale));
  };
  for (size_t k = 0; k + 1 < levels.size(); ++k) {
    const float low = corrected(k);
    const float rise = corrected(k + 1) - low;
    const int width = levels[k + 1] - levels[k];
    // The upper level of each pair is left to the next pair, and the last one to the store after
    // the loop.
    for (int step = 0; step < width; ++step) store(levels[k] + step, low + rise * step / width);
  }
  store(kTopLevel, corrected(levels.size() - 1));
}

// A 16-bit curve reaches the fixed size that ReadTable expects when the layout lists 256 levels:
// 256 * 2 = 512.
size_t CurveSize(const BandingLayout& layout) {
  return layout.levels.size() * (layout.form == SampleForm::k16Bit ? sizeof(uint16_t) : 1);
}

size_t HeadSize(const BandingLayout& layout) {
  // The table ids count twice because a checksum for each of them follows the lists.
  return kHeaderSize + layout.inks.size() + layout.levels.size() + 2 * layout.table_ids.size();
}

uint8_t RatioSample(double value, int level) {
  // Level 0 has no ratio, as it would be the divisor below.
  if (level == 0) return kUnitRatio;
  // The inverse of ExpandCurve: 2000 at level 100 is 1.25 times the level, and 0.25 * 256 + 128 =
  // 192.
  return Round<uint8_t>((value / kLevelUnit / level - 1) * 256 + kUnitRatio);
}

}  // namespace

BandingTable CheckBandingTable(Bytes table, SampleForm form) {
  return TruncatedAs(BRSCORE_ERR_TABLE_SIZE, [&] { return ReadTable(ByteReader(table), form); });
}

uint64_t ExpandedSize(const BandingTable& table) {
  // An 8-bit table has one byte for each level of a curve, so the division gives the number of
  // curves in all tables together.
  return table.head.size() + table.samples.size() / table.layout.levels.size() * kWideCurveSize;
}

// `output` must have exactly ExpandedSize bytes, as its length becomes the total size and ends the
// loop.
void ExpandBandingTable(const BandingTable& table, MutableBytes output) {
  const BandingLayout& layout = table.layout;
  // The lists keep their length and place, so the data offset stays right, and only the two sizes
  // need new values before the checksums are redone.
  std::copy(table.head.begin(), table.head.end(), output.begin());
  CDG_Uint32ToLe(&output[0], 0);
  CDG_Uint32ToLe(&output[kTotalSizeAt], output.size());
  CDG_Uint32ToLe(&output[kTableSizeAt], CurvesPerTable(layout) * kWideCurveSize);

  ByteReader ratios(table.samples);
  for (size_t at = table.head.size(); at < output.size(); at += kWideCurveSize) {
    ExpandCurve(layout.levels, ratios.Take(layout.levels.size()), output.subspan(at));
  }
  Seal(output, table.head.size(), layout.table_ids.size());
}

uint64_t calcAllDataSize(const BandingLayout& layout) {
  return HeadSize(layout) + layout.table_ids.size() * CurvesPerTable(layout) * CurveSize(layout);
}

BRSDataFormatGenerator CDGCreateBRSDataFormatGenerator(Heap& heap, const BandingLayout& layout) {
  const std::array lists = {layout.inks, layout.levels, layout.table_ids};
  for (const Bytes list : lists) Expect(AtMost(kLongestList, list.size()) > 0);
  Expect(layout.inks.size() <= kMaxOutputInks);
  // An 8-bit table is of use only expanded, and its curves take as long to make as wide ones.
  AtMost(kLargestWrittenTable / kWideCurveSize, layout.table_ids.size() * CurvesPerTable(layout));
  const uint64_t total_size = AtMost(kLargestWrittenTable, calcAllDataSize(layout));

  HeapByteWriter out(heap);
  out.U32(0).U32(total_size).U32(kVersion).U8(layout.raster_divisor);
  for (const uint32_t rasters : layout.rasters) out.U32(rasters);
  out.U32(CurvesPerTable(layout) * CurveSize(layout)).U32(HeadSize(layout));
  // With 2 inks, 16 levels and one table id, the lists start at 61, 63 and 79. The offset then
  // stands at 80, where the checksums go, and the samples begin at 81.
  size_t offset = kHeaderSize;
  for (const Bytes list : lists) {
    out.U16(list.size()).U32(offset);
    offset += list.size();
  }
  // The fill holds the place of the two header checksums until Seal writes them.
  out.U32(offset).U32(HeadSize(layout) - kHeaderSize).Fill(kHeaderSize - kListChecksumAt);
  for (const Bytes list : lists) out.Append(list);
  // Brings the table to its full size at once, so that curves can be set in any order.
  out.Fill(total_size - out.size());
  return {layout, out.Release()};
}

void CDGSetBRSCorrectData(BRSDataFormatGenerator& writer, uint8_t table_id, uint64_t raster,
                          uint8_t ink, std::span<const double> values) {
  const BandingLayout& layout = writer.layout;
  // Rasters count from 1 here. `values` runs parallel to the list of levels: values[k] belongs to
  // levels[k], not to level k.
  Expect(raster >= 1 && raster <= Total(layout.rasters) && values.size() >= layout.levels.size());
  // With 2 inks, raster 3 and the second ink, the curve is (3 - 1) * 2 + 1 = 5 within its table.
  const size_t curve = PositionOrFirst(table_id, layout.table_ids) * CurvesPerTable(layout) +
                       (raster - 1) * layout.inks.size() + PositionOrFirst(ink, layout.inks);
  uint8_t* samples = &writer.table[HeadSize(layout) + curve * CurveSize(layout)];
  for (size_t k = 0; k < layout.levels.size(); ++k) {
    if (layout.form == SampleForm::k16Bit) {
      CDG_Uint16ToLe(samples + k * sizeof(uint16_t), Round<uint16_t>(values[k]));
    } else {
      samples[k] = RatioSample(values[k], layout.levels[k]);
    }
  }
}

// Moves the table out, so the writer must not be used afterwards.
Vector<uint8_t> CDGGetBRSFormatData(BRSDataFormatGenerator&& writer) {
  Seal(writer.table, HeadSize(writer.layout), writer.layout.table_ids.size());
  return std::move(writer.table);
}

}  // namespace kvcg::calibration

/*
 * Builds the Huffman tables at compile time, in three stages. Length counts and symbol lists
 * become the bodies of DHT segments, MakeCodes derives the codes from those same bytes, and
 * HuffmanInit joins codes and amplitudes for small coefficients. Header and coder thus draw on one
 * source and cannot disagree. SelectHuffmanTables hands out pointers to the finished tables.
 */
#include "imaging/jpeg/huffman_tables.h"

#include <algorithm>
#include <numeric>

#include "imaging/jpeg/errors.h"

namespace kvcg::jpeg {
namespace {

constexpr int kMaxCodeLength = 16;
// A DHT segment marks AC tables with a 1 in the high nibble of its first byte; the low nibble is
// the table id.
constexpr uint8_t kAcClass = 0x10;

// How many codes have each length from 1 on.
using Counts = std::array<uint8_t, kMaxCodeLength>;

// The body of a DHT segment: class and id, counts, and the symbols in the order of their codes.
template <size_t kSymbols>
using Dht = std::array<uint8_t, 1 + kMaxCodeLength + kSymbols>;

// The symbols are simply 0 to kCategories - 1, so shorter codes go to smaller differences. The
// counts must add up to kCategories, because MakeCodes walks the symbols by them.
template <size_t kCategories>
constexpr Dht<kCategories> DcDht(TableClass id, const Counts& counts) {
  Dht<kCategories> dht{static_cast<uint8_t>(id)};
  std::iota(std::copy(counts.begin(), counts.end(), &dht[1]), dht.end(), 0);
  return dht;
}

// The symbols with codes shorter than 16 bits come from `leading`; all others follow in ascending
// order.
template <int kColumNum>
constexpr Dht<kRuns * kColumNum + 2> AcDht(TableClass id, const Counts& counts, Bytes leading) {
  Dht<kRuns * kColumNum + 2> dht{static_cast<uint8_t>(kAcClass | id)};
  // All counts but the last say how many symbols have codes under 16 bits. The plain luma table
  // takes all 37 of its list, the finer one only the first 28; the rest then get 16-bit codes.
  leading = leading.first(std::accumulate(counts.begin(), counts.end() - 1, 0));
  auto next = std::copy(counts.begin(), counts.end(), &dht[1]);
  next = std::copy(leading.begin(), leading.end(), next);
  for (int symbol = 0; symbol < 256; ++symbol) {
    // The low nibble is the amplitude size and the high one the run of zeros. Size 0 exists only
    // for end of block and for a run of sixteen zeros.
    const int size = symbol & 15;
    const bool exists =
        size == 0 ? symbol == kEobPosIdx || symbol == kZrlPosIdx : size <= kColumNum;
    // A symbol that already has a shorter code must not appear twice, or the list would outgrow
    // the array.
    if (exists && std::count(leading.begin(), leading.end(), symbol) == 0) *next++ = symbol;
  }
  return dht;
}

constexpr uint8_t kYAcLeading[] = {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31,
                                   0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32,
                                   0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52,
                                   0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82};
constexpr uint8_t kCAcLeading[] = {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12,
                                   0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14,
                                   0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33, 0x52, 0xF0, 0x15,
                                   0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1};

// Counts for lengths not listed are zero. Here 1 + 5 + 6 gives the 12 categories.
constexpr auto kYDcDht = DcDht<12>(kLuma, {0, 1, 5, 1, 1, 1, 1, 1, 1});
constexpr auto kCDcDht = DcDht<12>(kChroma, {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1});
constexpr auto kYDcDht16 = DcDht<16>(kLuma, {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
constexpr auto kCDcDht16 = DcDht<16>(kChroma, {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
constexpr auto kYAcDht =
    AcDht<10>(kLuma, {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 125}, kYAcLeading);
constexpr auto kCAcDht =
    AcDht<10>(kChroma, {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 119}, kCAcLeading);
// The counts must sum to 16 runs times 15 sizes plus 2, which is 242: 28 shorter codes and 214 of
// 16 bits.
constexpr auto kYAcDht16 =
    AcDht<15>(kLuma, {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 0, 0, 0, 0, 0, 214}, kYAcLeading);
constexpr auto kCAcDht16 =
    AcDht<15>(kChroma, {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 0, 0, 0, 0, 0, 210}, kCAcLeading);

// The canonical codes of T.81 Annex C.
constexpr SHuffmanCodeTable MakeCodes(Bytes dht) {
  SHuffmanCodeTable table{dht};
  auto symbol = dht.begin() + 1 + kMaxCodeLength;
  uint32_t code = 0;
  // Codes of one length are consecutive, and doubling moves on to the next length. In the plain
  // luma DC table, symbol 0 gets 00, symbols 1 to 5 get 010 to 110, and symbol 6 gets 1110.
  for (unsigned length = 1; length <= kMaxCodeLength; ++length, code *= 2) {
    for (int i = 0; i < dht[length]; ++i, ++symbol) {
      table.codes[*symbol] = {code++, length};
      // The largest size with a code is what CheckedCode compares a value against before looking
      // up its symbol.
      table.max_size = std::max(table.max_size, *symbol & 15u);
    }
  }
  return table;
}

constexpr SHuffmanCodeTable kYDcHuffmanT = MakeCodes(kYDcDht);
constexpr SHuffmanCodeTable kCDcHuffmanT = MakeCodes(kCDcDht);
constexpr SHuffmanCodeTable kYDcHuffmanT16 = MakeCodes(kYDcDht16);
constexpr SHuffmanCodeTable kCDcHuffmanT16 = MakeCodes(kCDcDht16);
constexpr SHuffmanCodeTable kYAcHuffmanT = MakeCodes(kYAcDht);
constexpr SHuffmanCodeTable kCAcHuffmanT = MakeCodes(kCAcDht);
constexpr SHuffmanCodeTable kYAcHuffmanT16 = MakeCodes(kYAcDht16);
constexpr SHuffmanCodeTable kCAcHuffmanT16 = MakeCodes(kCAcDht16);

// A table that does not fit stops the build.
constexpr CombinedTable HuffmanInit(const SHuffmanCodeTable& ac) {
  CombinedTable table;
  // The range is symmetric about zero. Coefficients outside it take the slower path in CodeBlock,
  // which codes run and value separately.
  for (int value = 1 - table.kCoeffRange; value < table.kCoeffRange; ++value) {
    if (SizeOf(value) > ac.max_size) throw COMP_ERR::kOutsideHuffmanTable;
    for (int run = 0; run < kRuns; ++run) {
      const Code code = ac.WithAmplitude(run, value);
      // CodeBlock adds two of these codes before it flushes, and the packer accepts at most 56
      // bits between flushes, so their length has to be bounded.
      if (code.length > table.kMaxBitLen) throw COMP_ERR::kOutsideHuffmanTable;
      table.Set(run, value, code);
    }
  }
  return table;
}

// Taking the AC table as a template argument ties each combined table to the codes it was built
// from.
template <const SHuffmanCodeTable& kAc>
constexpr CombinedTable kCombined = HuffmanInit(kAc);

}  // namespace

HuffmanTables SelectHuffmanTables(TableClass table_class, bool dc_16bit, bool ac_16bit) {
  // Static storage keeps the returned pointers valid for the whole run of the program.
  static constexpr HuffmanTables kTables[2][2] = {
      {{&kYDcHuffmanT, &kYAcHuffmanT, &kCombined<kYAcHuffmanT>},
       {&kYDcHuffmanT16, &kYAcHuffmanT16, &kCombined<kYAcHuffmanT16>}},
      {{&kCDcHuffmanT, &kCAcHuffmanT, &kCombined<kCAcHuffmanT>},
       {&kCDcHuffmanT16, &kCAcHuffmanT16, &kCombined<kCAcHuffmanT16>}},
  };
  // The AC table and its combined table must come from the same entry, since CodeBlock mixes codes
  // from both. The DC table is independent and is replaced afterwards: a finer DC with plain AC
  // takes entry 0 and then the DC pointer of entry 1.
  HuffmanTables tables = kTables[table_class][ac_16bit];
  tables.dc = kTables[table_class][dc_16bit].dc;
  return tables;
}

}  // namespace kvcg::jpeg

/*
 * Builds the rows of one overlap mask, by one of four methods that the kind bits of the mask set
 * choose. MakeMaskPattern runs a PatternMaker once: the method sizes the pattern with Allocate,
 * then writes its rows through RowAt, counted through the variants and on into the second half.
 * Gradation, rotation and threshold rows fill the first half, which Make then inverts into the
 * second, while a table supplies both halves. A kind with none of these bits yields a pattern of 0
 * rows.
 */
#include "weave/host/mask_pattern.h"

#include <bit>
#include <numeric>

#include "platform/arithmetic.h"
#include "weave/errors.h"

namespace kvcg::weave {
namespace {

constexpr int kErrTableTooShort = 1028;
constexpr int kErrGradationMemory = 1033;
constexpr int kErrRotationMemory = 1035;
constexpr int kErrThresholdMemory = 1038;
constexpr int kErrTableMemory = 1056;

// Gradation and rotation rows are eight turns of a 64-bit value.
constexpr int kChunks = 8;
constexpr int kChunkedRowLength = kChunks * sizeof(uint64_t);
constexpr int kTurnsBetweenChunks = 180;

// The numbers below kModulus, shuffled.
template <int kModulus, bool kWithZero>
constexpr auto Shuffled() {
  // The recurrence runs through every residue of the power-of-two moduli used here before it
  // repeats, so no number comes twice. Modulus 32 starts from 31 and gives 13 * 31 + 7 = 410,
  // which is 26, then 25. Without zero, the inner loop steps over the 0 and the array is one
  // shorter.
  std::array<int8_t, kWithZero ? kModulus : kModulus - 1> numbers{};
  int value = kModulus - 1;
  for (int8_t& number : numbers) {
    do {
      value = (13 * value + 7) % kModulus;
    } while (value == 0 && !kWithZero);
    number = static_cast<int8_t>(value);
  }
  return numbers;
}

constexpr auto kOneBitOffsets = Shuffled<64, false>();
constexpr auto kTwoBitOffsets = Shuffled<32, false>();
constexpr auto kReadingPositions = Shuffled<32, true>();

Table<int8_t> StoredOr(Table<int8_t> stored, Table<int8_t> computed) {
  return stored.empty() ? computed : stored;
}

template <class T>
const T& Required(Table<T> table, int64_t index) {
  if (index < 0 || index >= std::ssize(table)) throw kErrMalformedResource;
  return table[index];
}

// Pair 3 is words 6 and 7, the high half first. A pair past the table throws.
uint64_t BaseAt(Table<uint32_t> words, int64_t pair) {
  return uint64_t{Required(words, 2 * pair)} << 32 | Required(words, 2 * pair + 1);
}

// Spreads the passes over a range of levels.
int64_t SpreadLevel(const MaskSet::LevelRange& range, int pass, int passes) {
  const int64_t levels = range.last + 1 - range.first;
  const int64_t step = (pass + 1) * levels / passes;
  // With levels 1 to 16 and four passes, the steps 4, 8, 12 and 16 give 5, 9, 13 and 16: the full
  // step is held at the last level instead of going one beyond it.
  if (step < levels) return range.first + step;
  return step == levels ? range.last : range.last + 1;
}

// One row of a threshold mask. The later passes mirror the earlier ones.
void d_mask(int bits, int pass, int passes, int level, const ThresholdMatrix& matrix, int row_step,
            MutableBytes row) {
  // Of four passes, pass 3 is drawn as pass 1 at 255 - level and then inverted, while passes 0 to
  // 2 are drawn directly.
  const bool mirrored = pass > passes / 2;
  if (mirrored) {
    pass = passes - pass;
    level = UINT8_MAX - level;
  }
  const int dots_per_byte = 8 / bits;
  for (int dot = 0; dot < std::ssize(row) * dots_per_byte; ++dot) {
    // The matrix repeats along the row, and each repetition starts `row_step` matrix rows further
    // down, round the height.
    const int matrix_row = (pass + dot / matrix.width * row_step) % matrix.height;
    const bool is_set = level > matrix.values[matrix_row * matrix.width + dot % matrix.width];
    uint8_t& byte = row[dot / dots_per_byte];
    // The first dot ends in the highest bits. A byte takes 8 / bits shifts, which push out
    // whatever it held before.
    byte = static_cast<uint8_t>(byte << bits | (is_set != mirrored ? (1 << bits) - 1 : 0));
  }
}

class PatternMaker {
 public:
  PatternMaker(Heap& heap, const MaskTables& tables, const MaskSet& set, int passes,
               size_t max_bytes)
      : m_heap(heap),
        m_tables(tables),
        m_set(set),
        m_passes(passes),
        m_max_bytes(max_bytes),
        m_pattern(heap) {}

  MaskPattern Make(int bits_per_dot) {
    if (PMM_CheckKindGradationDispersionPOL(m_set.kind)) {
      MakeGradation(Is(kMaskOneBitGradation) ? 1 : 2);
    } else if (Is(kMaskRotation)) {
      MakeRotation(Is(kMaskOneBitRotation) ? 1 : 2);
    } else if (Is(kMaskThreshold)) {
      MakeThreshold(bits_per_dot);
    } else if (Is(kMaskTable)) {
      MakeFromTable(bits_per_dot);
    }
    // Has to follow the making of the first half, which it reads. A table mask has filled both
    // halves itself.
    if (Is(kMaskComputed)) InvertIntoSecondHalf();
    return std::move(m_pattern);
  }

 private:
  bool Is(uint16_t kinds) const { return (m_set.kind & kinds) != 0; }

  Table<int8_t> Offsets(int bits) const {
    return bits == 1 ? StoredOr(m_tables.one_bit_offsets, kOneBitOffsets)
                     : StoredOr(m_tables.two_bit_offsets, kTwoBitOffsets);
  }

  // The factor 2 in the size is for the two halves. A size over the limit throws the same code
  // that is handed to the allocation.
  void Allocate(int variants, int rows, int row_length, int memory_code) {
    if (row_length < 1) throw kErrMalformedResource;
    const size_t size = size_t{2} * variants * rows * row_length;
    if (size > m_max_bytes) throw memory_code;
    m_pattern.bytes = MakeTable<uint8_t>(m_heap, size, memory_code);
    m_pattern.variants = variants;
    m_pattern.rows = rows;
    m_pattern.row_length = row_length;
  }

  // Rows are counted on through the variants and into the second half.
  MutableBytes RowAt(size_t row) {
    return std::span(m_pattern.bytes).subspan(row * m_pattern.row_length, m_pattern.row_length);
  }

  // Big-endian, so the top bit of the value belongs to the first dot of the chunk.
  void StoreChunk(size_t row, int chunk, uint64_t value) {
    StoreBe<uint64_t>(&RowAt(row)[chunk * sizeof(value)], value);
  }

  void InvertIntoSecondHalf() {
    const size_t half = m_pattern.bytes.size() / 2;
    for (size_t i = 0; i < half; ++i) m_pattern.bytes[half + i] = ~m_pattern.bytes[i];
  }

  int64_t RangeLevel(int pass) const {
    return SpreadLevel(m_set.level_range.value_or(MaskSet::LevelRange{}), pass, m_passes);
  }

  uint64_t GradationBase(int pass) const {
    // A level from the range counts from 1 and the bases from 0, so 1 is taken off; a listed level
    // is the pair number itself. Whatever falls below 0 uses pair 0.
    const int64_t pair = m_set.levels.empty() ? RangeLevel(pass) - 1 : m_set.levels[pass];
    return BaseAt(m_tables.gradation_bases, std::max<int64_t>(pair, 0));
  }

  void MakeGradation(int bits) {
    const Table<int8_t> offsets = Offsets(bits);
    const int variants = std::max<int>(m_tables.variant_offsets.size(), 1);
    Allocate(variants, m_passes, kChunkedRowLength, kErrGradationMemory);
    for (int variant = 0; variant < variants; ++variant) {
      const int start = EntryOrZero(m_tables.variant_offsets, variant);
      for (int pass = 0; pass < m_passes; ++pass) {
        uint64_t value = GradationBase(pass);
        for (int chunk = 0; chunk < kChunks; ++chunk) {
          // The computed tables have 63 or 31 offsets, no multiple of 8, so later passes start at
          // other offsets: with 63, pass 8 starts at 64 % 63 = 1.
          const int offset = offsets[(pass * kChunks + chunk) % offsets.size()];
          // Turning goes on from the previous chunk, so `start` adds up along the row. A turn
          // moves dots without adding or losing any, which keeps the density of the base in each
          // chunk.
          value = std::rotr(value, (offset + start) * bits);
          StoreChunk(variant * m_passes + pass, chunk, value);
        }
      }
    }
  }

  void MakeRotation(int bits) {
    const Table<int8_t> offsets = Offsets(bits);
    const int dots = 64 / bits;
    const int round = std::accumulate(offsets.begin(), offsets.end(), 0);
    // The number of turns after which the value is back where it began. The 63 computed offsets
    // add up to 2016, which shares the divisor 32 with 64, so two rounds, or 126 turns, close the
    // cycle. Rows beyond that would repeat.
    const int period = dots / std::gcd(round, dots) * static_cast<int>(offsets.size());
    const int rows = std::min(period, m_passes);
    uint64_t value =
        BaseAt(bits == 1 ? m_tables.one_bit_rotation_base : m_tables.two_bit_rotation_base, 0);
    Allocate(1, rows, kChunkedRowLength, kErrRotationMemory);
    // Chunk c of row r holds the value after turn r + 180c, so a single run of turns fills all
    // chunks. The last chunk needs 7 * 180 = 1260 turns beyond the rows.
    for (int turn = 0; turn < rows + (kChunks - 1) * kTurnsBetweenChunks; ++turn) {
      value = std::rotr(value, offsets[turn % offsets.size()] * bits);
      for (int chunk = 0; chunk < kChunks; ++chunk) {
        const int row = turn - chunk * kTurnsBetweenChunks;
        if (row >= 0 && row < rows) StoreChunk(row, chunk, value);
      }
    }
  }

  void MakeThreshold(int bits) {
    const MaskSet::Threshold& record = *m_set.threshold;
    const ThresholdMatrix& matrix = Required(m_tables.threshold_matrices, record.matrix);
    if (matrix.values.empty()) throw kErrMalformedResource;
    Allocate(1, m_passes, record.row_length, kErrThresholdMemory);
    for (int pass = 0; pass < m_passes; ++pass) {
      // A level of 0 exceeds no threshold, so levels from the range are raised to at least 1.
      const int64_t level =
          m_set.levels.empty() ? std::max<int64_t>(RangeLevel(pass), 1) : m_set.levels[pass];
      d_mask(bits, pass, m_passes, static_cast<uint8_t>(level), matrix, record.row_step,
             RowAt(pass));
    }
  }

  void MakeFromTable(int bits) {
    const MaskTable& table = Required(m_tables.mask_tables, m_set.table->table);
    if (table.row_count / 2 < m_passes) throw kErrTableTooShort;
    if (table.period < 1) throw kErrMalformedResource;
    Allocate(1, m_passes, m_set.table->row_length, kErrTableMemory);
    // OverlapMasks reads boundaries and grades through this pointer, so the table must outlive the
    // pattern.
    m_pattern.table = &table;
    for (int i = 0; i < 2 * m_passes; ++i) {
      // The second half begins at the middle of the table, wherever the passes end. With 20 table
      // rows and 8 passes, row 8 of the pattern comes from table row 10.
      const int source_row = i / m_passes * (table.row_count / 2) + i % m_passes;
      const Bytes slice = table.rows.subspan(source_row * table.period, table.period);
      const MutableBytes row = RowAt(i);
      for (size_t x = 0; x < row.size(); ++x) {
        // A two-bit row uses each source byte for two of its own: byte 5 is the second half of
        // source byte 2 expanded. A row longer than the source repeats it.
        const uint8_t source = slice[x / bits % slice.size()];
        row[x] = bits == 1 ? source : PMM_Expand_BitFlagTwice(source)[x % 2];
      }
    }
  }

  Heap& m_heap;
  const MaskTables& m_tables;
  const MaskSet& m_set;
  int m_passes;
  size_t m_max_bytes;
  MaskPattern m_pattern;
};

}  // namespace

Bytes MaskPattern::Row(MaskHalf half, int variant, int row) const {
  // `row` must be below `rows`, as only the variant is clamped. With 3 variants of 8 rows, row 1
  // of variant 5 in the second half is (3 + 2) * 8 + 1 = 41.
  const size_t index = (half * variants + std::min(variant, variants - 1)) * rows + row;
  return Bytes(bytes).subspan(index * row_length, row_length);
}

MaskPattern MakeMaskPattern(Heap& heap, const MaskTables& tables, const MaskSet& set, int passes,
                            int bits_per_dot, size_t max_bytes) {
  return PatternMaker(heap, tables, set, passes, max_bytes).Make(bits_per_dot == 1 ? 1 : 2);
}

Table<int8_t> ReadingPositions(const MaskTables& tables) {
  return StoredOr(tables.reading_positions, kReadingPositions);
}

std::array<uint8_t, 2> PMM_Expand_BitFlagTwice(uint8_t bits) {
  unsigned dots = 0;
  // A set bit becomes 3, and the upper byte is returned first: 0x81 gives 0xC0, then 0x03.
  for (int bit = 0; bit < 8; ++bit) dots |= (bits >> bit & 1) * 3u << 2 * bit;
  return {static_cast<uint8_t>(dots >> 8), static_cast<uint8_t>(dots)};
}

}  // namespace kvcg::weave

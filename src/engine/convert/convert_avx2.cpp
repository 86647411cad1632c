/*
 * Holds AVX2 forms of three steps: packing interleaved components into colours, converting colours
 * through a 3D LUT, and spreading packed inks into planes. The first and last return how many
 * pixels they did, possibly 0, and leave the rest untouched. The conversion works on blocks of two
 * columns by two lines, eight at a time. Its kernel carries seeds and the last block's colour,
 * flatness and inks from run to run, so runs must come in order.
 */
#include "engine/convert/convert_avx2.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>

#include "engine/convert/block_random.h"
#include "engine/convert/lut_kind.h"
#include "platform/arithmetic.h"
#include "platform/cpu.h"

namespace kvcg {
namespace {

constexpr int kLanes = 8;
constexpr int kRunBlocks = kRunColumns / 2;

// Eight 32-bit lanes with the operators of the language; intrinsics do what those cannot.
using Lanes = uint32_t __attribute__((vector_size(32)));

KVCG_AVX2 inline __m256i Raw(Lanes lanes) { return reinterpret_cast<__m256i>(lanes); }
KVCG_AVX2 inline Lanes AsLanes(__m256i raw) { return reinterpret_cast<Lanes>(raw); }
KVCG_AVX2 inline Lanes Splat(uint32_t value) { return Lanes{} + value; }

KVCG_AVX2 inline Lanes Load(const void* from) {
  return AsLanes(_mm256_loadu_si256(static_cast<const __m256i*>(from)));
}
KVCG_AVX2 inline void Store(void* to, Lanes lanes) {
  _mm256_storeu_si256(static_cast<__m256i*>(to), Raw(lanes));
}
KVCG_AVX2 inline Lanes Gather(const uint32_t* table, Lanes index) {
  return AsLanes(_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), Raw(index), 4));
}
KVCG_AVX2 inline Lanes Permute(Lanes lanes, Lanes order) {
  return AsLanes(_mm256_permutevar8x32_epi32(Raw(lanes), Raw(order)));
}
// Gives all ones for a lane that is zero and 0 otherwise, so the result serves as a mask.
KVCG_AVX2 inline Lanes IsZero(Lanes lanes) { return reinterpret_cast<Lanes>(lanes == 0); }

// By how much each byte of the two differs beyond its limit.
KVCG_AVX2 inline Lanes Excess(Lanes x, Lanes y, uint32_t limits) {
  // Saturated subtraction leaves 0 in one direction, so the OR is the absolute difference. For 10
  // and 14 with a limit of 3 it is 4, and the excess is 1.
  const __m256i distance =
      _mm256_or_si256(_mm256_subs_epu8(Raw(x), Raw(y)), _mm256_subs_epu8(Raw(y), Raw(x)));
  return AsLanes(_mm256_subs_epu8(distance, Raw(Splat(limits))));
}

// Gives each block the value of the block before it, across the borders of the vectors.
class Predecessors {
 public:
  KVCG_AVX2 explicit Predecessors(uint32_t before_first) : m_rotated(Splat(before_first)) {}

  // The rotation moves each value one lane up and the last into lane 0, where it waits for the
  // next call; the blend fills lane 0 from the call before. It must therefore be called exactly
  // once per vector, in order.
  KVCG_AVX2 Lanes Of(Lanes values) {
    const Lanes carried = m_rotated;
    m_rotated = Permute(values, Lanes{7, 0, 1, 2, 3, 4, 5, 6});
    return AsLanes(_mm256_blend_epi32(Raw(m_rotated), Raw(carried), 1));
  }

 private:
  Lanes m_rotated;
};

// Works in passes over a run, so that no branch depends on the picture. Every block is first taken
// for flat; the few that are not are then converted again.
class Plain3DKernel {
 public:
  KVCG_AVX2 Plain3DKernel(const ColorCvtJob& job, int ink_count)
      : m_grid_positions(job.luts.by_class[0]->pre_table.data()),
        m_nodes(job.luts.by_class[0]->nodes.data()),
        m_words(DQMGetLutUnitSizeU32(ink_count)),
        m_previous_seeds(job.seed) {
    uint32_t seed = job.seed;
    for (int lane = 0; lane < kLanes; ++lane, seed = NextSeed(seed)) m_seeds[lane] = seed;
  }

  KVCG_AVX2 void ConvertRun(const PixelRun& pixels, InkRun& out) {
    // Whole vectors are converted even if the run ends inside one. A run with another after it has
    // to fill its last vector, or the padding would use up seeds and pass for the previous block.
    const int blocks = RoundUp(pixels.size / 2, kLanes);
    for (int block = 0; block < blocks; block += kLanes) Classify(pixels, block);
    for (int word = 0; word < m_words; ++word) {
      for (int block = 0; block < blocks; block += kLanes) LookUpFlat(word, block);
      Smooth(word, blocks);
      for (int block = 0; block < blocks; block += kLanes / 2) PutFlat(word, block, out);
    }
    for (int block = 0; block < blocks; block += kLanes) {
      // PutFlat has filled these blocks too, so they have to be overwritten last. Each round
      // clears the lowest set bit: binary 10100 gives blocks 2 and 4.
      for (unsigned left = m_not_flat[block / kLanes]; left != 0; left &= left - 1) {
        ConvertPixels(pixels, block + std::countr_zero(left), out);
      }
    }
  }

 private:
  static constexpr uint32_t kEvenBytes = 0x00FF00FF;

  // The even and the odd columns of eight blocks.
  KVCG_AVX2 static void Split(const Color* colors, Lanes& even, Lanes& odd) {
    // Even columns go to the low half and odd ones to the high half; the two joins below then
    // collect like halves in column order.
    const Lanes order = {0, 2, 4, 6, 1, 3, 5, 7};
    const __m256i low = Raw(Permute(Load(colors), order));
    const __m256i high = Raw(Permute(Load(colors + kLanes), order));
    even = AsLanes(_mm256_permute2x128_si256(low, high, 0x20));
    odd = AsLanes(_mm256_permute2x128_si256(low, high, 0x31));
  }

  KVCG_AVX2 Lanes GridOffsets(int first_column) {
    // The run's first column serves for every vector, since each lies 16 columns further on, which
    // leaves bit 1 unchanged.
    const Lanes first_of_two = IsZero((first_column + Lanes{0, 2, 4, 6, 8, 10, 12, 14}) & 2);
    // If a seed's top byte is 0x35, the first of two blocks gets 0x34 and the second, from the
    // same seed, 0xB4.
    const Lanes opposite =
        m_previous_seeds.Of(m_seeds) >> BlockRandom::kOffsetShift ^ BlockRandom::kOppositeOffset;
    return (first_of_two ? m_seeds >> BlockRandom::kOffsetShift : opposite) &
           BlockRandom::kOffsetMask;
  }

  KVCG_AVX2 void StepSeeds() {
    // Folds eight steps into one, modulo 2^32. Two steps of s * m + i are s * m * m + (i * m + i),
    // and the bracket is what two steps from 0 give.
    static constexpr auto kStep = [] {
      uint32_t multiplier = 1;
      uint32_t increment = 0;
      for (int lane = 0; lane < kLanes; ++lane) {
        multiplier *= kSeedMultiplier;
        increment = NextSeed(increment);
      }
      return std::array{multiplier, increment};
    }();
    m_seeds = m_seeds * kStep[0] + kStep[1];
  }

  KVCG_AVX2 void Classify(const PixelRun& pixels, int block) {
    Lanes a, b, c, d;
    Split(&pixels.colors[0][2 * block], a, b);
    Split(&pixels.colors[1][2 * block], c, d);
    // Three pairs are compared, not all six: both diagonals and the upper row.
    const Lanes flat =
        IsZero(Excess(a, d, kFlatLimits) | Excess(b, a, kFlatLimits) | Excess(b, c, kFlatLimits));
    const Lanes alike = IsZero(Excess(a, m_previous_colors.Of(a), kSmoothingLimits));
    // The block before must have been flat, because m_previous_inks holds the flat result even for
    // a block that is converted again. The first block has no flat predecessor and is never
    // smoothed.
    Store(&m_smoothed[block], m_previous_flat.Of(flat) & alike);
    m_not_flat[block / kLanes] = _mm256_movemask_ps(_mm256_castsi256_ps(Raw(~flat)));

    const Lanes offsets = GridOffsets(pixels.first);
    Store(&m_offsets[block], offsets);
    Store(&m_block_seeds[block], m_seeds);

    // Components 0 and 2 are summed side by side, component 1 by itself.
    const Lanes rounding = (m_seeds >> BlockRandom::kMeansShift & 3) * 0x10001;
    // Four bytes and a rounding of at most 3 sum to no more than 1023, so neither sum leaves its
    // 16-bit field. For 10, 10, 10 and 11 the sum is 41, and only a rounding of 3 lifts the mean
    // to 11.
    const Lanes outer =
        (a & kEvenBytes) + (b & kEvenBytes) + (c & kEvenBytes) + (d & kEvenBytes) + rounding;
    const Lanes middle =
        (a & 0xFF00) + (b & 0xFF00) + (c & 0xFF00) + (d & 0xFF00) + (rounding << 8);
    Lanes first = {};
    Lanes second = {};
    for (const Lanes mean : {outer >> 2 & 0xFF, middle >> 10 & 0xFF, outer >> 18}) {
      const Lanes position = Gather(m_grid_positions, mean) + offsets / 2;
      first = first << Lut3D::kAxisBits | position >> kGridFractionBits;
      second = second << Lut3D::kAxisBits | (position + kGridCell / 2) >> kGridFractionBits;
    }
    Store(&m_samples[0][block], first * m_words);
    Store(&m_samples[1][block], second * m_words);
    StepSeeds();
  }

  // Leaves smoothing as inks = ((previous & keep) + add) / 2, on four 16-bit lanes per block.
  KVCG_AVX2 void LookUpFlat(int word, int block) {
    const Lanes seeds = Load(&m_block_seeds[block]);
    const Lanes x = Gather(m_nodes + word, Load(&m_samples[0][block]));
    const Lanes y = Gather(m_nodes + word, Load(&m_samples[1][block]));
    // The byte average rounds up. Where the seed's bit is 0, taking off the odd bit of x ^ y makes
    // it round down, so 4 and 5 give 5 or 4. No byte borrows, since one that loses 1 is at least
    // 1.
    const Lanes round_down = IsZero(seeds & 1 << BlockRandom::SamplesShift(2));
    const Lanes inks =
        AsLanes(_mm256_avg_epu8(Raw(x), Raw(y))) - ((x ^ y) & round_down & 0x01010101);

    const Lanes smoothed = Load(&m_smoothed[block]);
    const Lanes rounding = ~IsZero(seeds & 1 << BlockRandom::kSmoothingShift) & 0x01010101;
    // A block that is not smoothed adds its inks twice, and halving returns them unchanged. With
    // smoothing, previous inks of 100, inks of 103 and a rounding of 1 give 204 / 2 = 102.
    const Lanes partner = smoothed ? rounding : inks;
    for (int half = 0; half < 2; ++half) {
      const int first = block + half * kLanes / 2;
      Store(&m_keep[first], Widen(smoothed, half));
      Store(&m_sums[first], Widen(inks, half) + Widen(partner, half));
    }
  }

  KVCG_AVX2 static Lanes Widen(Lanes bytes, int half) {
    return AsLanes(_mm256_cvtepu8_epi16(half == 0 ? _mm256_castsi256_si128(Raw(bytes))
                                                  : _mm256_extracti128_si256(Raw(bytes), 1)));
  }

  // The only step in which a block has to wait for the one before it.
  KVCG_AVX2 void Smooth(int word, int blocks) {
    uint64_t inks = m_previous_inks[word];
    for (int block = 0; block < blocks; ++block) {
      // The shift moves a lane's lowest bit into the top of the lane below. m_keep clears it for
      // the next block, and PutFlat takes only the low bytes.
      inks = ((inks & m_keep[block]) + m_sums[block]) >> 1;
      m_sums[block] = inks;
    }
    m_previous_inks[word] = inks;
  }

  KVCG_AVX2 void PutFlat(int word, int block, InkRun& out) const {
    // Picks the low byte of each 16-bit lane and repeats each block's word for its two columns, so
    // four blocks fill eight columns.
    const __m256i twice = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, 2, 4, 6, 0, 2, 4, 6, 8, 10, 12, 14, 8, 10, 12, 14));
    const Lanes inks = AsLanes(_mm256_shuffle_epi8(Raw(Load(&m_sums[block])), twice));
    Store(&out.words[0][word][2 * block], inks);
    Store(&out.words[1][word][2 * block], inks);
  }

  KVCG_AVX2 void ConvertPixels(const PixelRun& pixels, int block, InkRun& out) const {
    const uint32_t offset = m_offsets[block];
    for (int line = 0; line < 2; ++line) {
      for (int column = 2 * block; column < 2 * block + 2; ++column) {
        // Each pixel takes a single node, without averaging or smoothing; all four share the
        // block's offset.
        const uint32_t index =
            NodeIndex<Lut3D>(m_grid_positions, pixels.colors[line][column], offset);
        for (int word = 0; word < m_words; ++word) {
          out.words[line][word][column] = m_nodes[index * m_words + word];
        }
      }
    }
  }

  const uint32_t* const m_grid_positions;
  const uint32_t* const m_nodes;
  const int m_words;

  Lanes m_seeds = {};
  Predecessors m_previous_seeds;
  Predecessors m_previous_colors{0};
  Predecessors m_previous_flat{0};
  std::array<uint64_t, kMaxNodeWords> m_previous_inks{};

  // What one pass leaves for the next, by block.
  template <class T>
  using PerBlock = std::array<T, kRunBlocks>;
  alignas(32) PerBlock<uint32_t> m_block_seeds, m_offsets, m_smoothed, m_samples[2];
  alignas(32) PerBlock<uint64_t> m_keep, m_sums;
  std::array<uint8_t, kRunBlocks / kLanes> m_not_flat;
};

}  // namespace

KVCG_AVX2 int GatherInterleavedAvx2(const ComponentLines& lines, size_t step, int count,
                                    Color* colors) {
  if (step > sizeof(Color)) return 0;
  // The first null component ends the list, and its byte and those after it become 0 in each
  // colour.
  const auto components = std::span(lines.begin(), std::find(lines.begin(), lines.end(), nullptr));
  const uint8_t* const pixels =
      *std::min_element(components.begin(), components.end(), std::less());

  constexpr uint8_t kZero = 0x80;
  std::array<uint8_t, 16> order;
  order.fill(kZero);
  for (size_t c = 0; c < components.size(); ++c) {
    const size_t place =
        reinterpret_cast<uintptr_t>(lines[c]) - reinterpret_cast<uintptr_t>(pixels);
    // A component a whole step or more above the lowest address is not in the same pixel, so the
    // lines are not interleaved and nothing is done.
    if (place >= step) return 0;
    for (size_t i = 0; i < 4; ++i) order[4 * i + c] = static_cast<uint8_t>(i * step + place);
  }
  const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(order.data()));

  // The line may end with its last component, so no load reaches into the last pixel.
  int done = 0;
  // At a step of 3 and 10 pixels, the load at pixel 0 passes with 19 <= 30 and the one at pixel 4
  // fails with 31, so 4 are done.
  for (; done * step + sizeof(__m128i) + step <= count * step; done += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + done * step));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colors + done), _mm_shuffle_epi8(bytes, shuffle));
  }
  return done;
}

KVCG_AVX2 void ConvertPlain3DAvx2(const ColorCvtJob& job, int ink_count) {
  Plain3DKernel kernel(job, ink_count);
  ConvertRuns(job, ink_count, kernel);
}

KVCG_AVX2 int ScatterAvx2(const uint32_t* words, int count, const WordLines& word_lines) {
  const WordLines lines = word_lines;
  // Groups bytes 0, 2, 1 and 3 of four words in that order, so plane 1 gets byte 2 of each word
  // and plane 2 gets byte 1.
  const __m256i by_ink = _mm256_broadcastsi128_si256(
      _mm_setr_epi8(0, 4, 8, 12, 2, 6, 10, 14, 1, 5, 9, 13, 3, 7, 11, 15));
  int done = 0;
  for (; done + 4 * kLanes <= count; done += 4 * kLanes) {
    __m256i rows[4];
    for (int i = 0; i < 4; ++i) {
      rows[i] = _mm256_shuffle_epi8(Raw(Load(words + done + i * kLanes)), by_ink);
    }
    const __m256i low01 = _mm256_unpacklo_epi32(rows[0], rows[1]);
    const __m256i low23 = _mm256_unpacklo_epi32(rows[2], rows[3]);
    const __m256i high01 = _mm256_unpackhi_epi32(rows[0], rows[1]);
    const __m256i high23 = _mm256_unpackhi_epi32(rows[2], rows[3]);
    const __m256i inks[kInksPerWord] = {
        _mm256_unpacklo_epi64(low01, low23), _mm256_unpackhi_epi64(low01, low23),
        _mm256_unpacklo_epi64(high01, high23), _mm256_unpackhi_epi64(high01, high23)};
    for (int ink = 0; ink < kInksPerWord; ++ink) {
      if (lines[ink] == nullptr) continue;
      // The unpacking works within 128-bit halves and leaves the groups of four pixels as 0, 2, 4,
      // 6, 1, 3, 5, 7; the permutation restores their order.
      Store(lines[ink] + done, Permute(AsLanes(inks[ink]), Lanes{0, 4, 1, 5, 2, 6, 3, 7}));
    }
  }
  return done;
}

}  // namespace kvcg

// A block is eight vectors of eight floats. Every lane sees the operations of the portable code in
// the same order, and so gets the same result.
#include "imaging/jpeg/mcu_avx2.h"

#include <immintrin.h>

#include "imaging/jpeg/aan.h"

namespace kvcg::jpeg {
namespace {

using Lines = __m256[kBlockSide];

// Pixel rows start wherever the pitch puts them, so the load accepts any alignment. It reads 32
// bytes, a full row of eight pixels.
KVCG_AVX2 inline __m256i Load(const void* from) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(from));
}

// Works in three rounds: interleave neighbouring lines, join the pairs into groups of four, then
// exchange 128-bit halves. Bits are only moved, never computed with, so the lines may hold packed
// pixels as well as floats.
KVCG_AVX2 inline void Transpose(Lines& lines) {
  Lines pairs, quads;
  for (int i = 0; i < 8; i += 2) {
    pairs[i] = _mm256_unpacklo_ps(lines[i], lines[i + 1]);
    pairs[i + 1] = _mm256_unpackhi_ps(lines[i], lines[i + 1]);
  }
  for (int i = 0; i < 8; i += 4) {
    for (int half = 0; half < 2; ++half) {
      quads[i + 2 * half] = _mm256_shuffle_ps(pairs[i + half], pairs[i + half + 2], 0x44);
      quads[i + 2 * half + 1] = _mm256_shuffle_ps(pairs[i + half], pairs[i + half + 2], 0xEE);
    }
  }
  for (int i = 0; i < 4; ++i) {
    lines[i] = _mm256_permute2f128_ps(quads[i], quads[i + 4], 0x20);
    lines[i + 4] = _mm256_permute2f128_ps(quads[i], quads[i + 4], 0x31);
  }
}

// Gives the samples column by column, which is how the DCT's pass along the rows wants them.
KVCG_AVX2 inline void TransformColour(const uint8_t* pixels, size_t pitch,
                                      SDataPattern::Order order, Lines (&columns)[3]) {
  Lines packed;
  for (int y = 0; y < kBlockSide; ++y) packed[y] = _mm256_castsi256_ps(Load(pixels + y * pitch));
  Transpose(packed);

  // Shuffles that widen one byte of each pixel to 32 bits.
  const __m256i first_byte = _mm256_setr_epi8(
      0, -128, -128, -128, 4, -128, -128, -128, 8, -128, -128, -128, 12, -128, -128, -128,  //
      0, -128, -128, -128, 4, -128, -128, -128, 8, -128, -128, -128, 12, -128, -128, -128);
  // The byte of red within a pixel: 2 for kBgr, which puts blue at 2 - 2 = 0. Adding it to a
  // 32-bit lane changes only the lowest byte, so the -128 entries still clear the other three.
  const int red = order == SDataPattern::Order::kBgr ? 2 : 0;
  const __m256i pick_r = _mm256_add_epi32(first_byte, _mm256_set1_epi32(red));
  const __m256i pick_g = _mm256_add_epi32(first_byte, _mm256_set1_epi32(1));
  const __m256i pick_b = _mm256_add_epi32(first_byte, _mm256_set1_epi32(2 - red));

  for (int x = 0; x < kBlockSide; ++x) {
    const __m256i column = _mm256_castps_si256(packed[x]);
    const __m256 r = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(column, pick_r));
    const __m256 g = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(column, pick_g));
    const __m256 b = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(column, pick_b));
    for (int c = kY; c <= kCr; ++c) {
      columns[c][x] = r * kFloatWeights[c][0] + g * kFloatWeights[c][1] + b * kFloatWeights[c][2];
    }
    columns[kY][x] += kLevelShift[kY];
  }
}

// Shuffles that gather, from each quarter of a block narrowed to bytes, its share of the scan. The
// narrowing works within 128-bit lanes, so a quarter holds one half of each of four rows.
struct ScanShuffles {
  alignas(32) uint8_t from_quarter[4][kBlockSize];
};
constexpr ScanShuffles kScanShuffles = [] {
  constexpr uint8_t kNone = 0x80;
  ScanShuffles shuffles{};
  for (int position = 0; position < kBlockSize; ++position) {
    const int row = kZigzag[position] / kBlockSide, column = kZigzag[position] % kBlockSide;
    for (auto& shuffle : shuffles.from_quarter) shuffle[position] = kNone;
    // Raster index 29 is row 3, column 5: quarter 0 * 2 + 1 = 1, byte 3 * 4 + 1 = 13. The other
    // three shuffles keep kNone, whose top bit makes them write 0, so ORing all four yields the
    // one real byte.
    shuffles.from_quarter[row / 4 * 2 + column / 4][position] = row % 4 * 4 + column % 4;
  }
  return shuffles;
}();

KVCG_AVX2 inline void ScanBlock(const __m256i (&rows)[kBlockSide], Scan& scan) {
  __m256i quarters[4];
  for (int half = 0; half < 2; ++half) {
    const __m256i* four = &rows[4 * half];
    // Both packs saturate, so 300 becomes 127 and -300 becomes -128. Neither lies strictly within
    // CombinedTable::kCoeffRange, and a nonzero value never turns into 0.
    const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(four[0], four[1]),
                                             _mm256_packs_epi32(four[2], four[3]));
    // Both lanes get the same quarter, since the byte shuffle cannot reach across lanes.
    quarters[2 * half] = _mm256_permute2x128_si256(bytes, bytes, 0x00);
    quarters[2 * half + 1] = _mm256_permute2x128_si256(bytes, bytes, 0x11);
  }
  uint64_t zeros = 0;
  for (int first = 0; first < kBlockSize; first += 32) {
    __m256i scanned = _mm256_setzero_si256();
    for (int i = 0; i < 4; ++i) {
      scanned |= _mm256_shuffle_epi8(quarters[i], Load(&kScanShuffles.from_quarter[i][first]));
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(&scan.saturated[first]), scanned);
    const __m256i is_zero = _mm256_cmpeq_epi8(scanned, _mm256_setzero_si256());
    // The mask is an int, so it goes through uint32_t first; sign extension could otherwise mark
    // positions 32 to 63 as zero.
    zeros |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(is_zero))} << first;
  }
  scan.nonzero = ~zeros;
}

KVCG_AVX2 inline void Quantise(const Lines& lines, const FloatFactors& factors, Coefficients& out,
                               Scan& scan) {
  __m256i rows[kBlockSide];
  for (int i = 0; i < kBlockSide; ++i) {
    // Half a step takes the sign of the value, so that truncation rounds to the nearest. With a
    // step of 10, 17 becomes 22 / 10 = 2, and -17 becomes -2. The OR relies on half_step being
    // positive.
    const __m256 sign = _mm256_and_ps(lines[i], _mm256_set1_ps(-0.0f));
    const __m256 half = _mm256_or_ps(_mm256_load_ps(&factors.half_step[i * kBlockSide]), sign);
    const __m256 reciprocal = _mm256_load_ps(&factors.reciprocal[i * kBlockSide]);
    rows[i] = _mm256_cvttps_epi32((lines[i] + half) * reciprocal);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&out[i * kBlockSide]), rows[i]);
  }
  ScanBlock(rows, scan);
}

}  // namespace

KVCG_AVX2 bool IsUniformAvx2(const uint8_t* pixels, size_t pitch) {
  const __m256i first = _mm256_broadcastd_epi32(_mm256_castsi256_si128(Load(pixels)));
  __m256i differences = _mm256_setzero_si256();
  for (int y = 0; y < kBlockSide; ++y) differences |= Load(pixels + y * pitch) ^ first;
  // The mask leaves out the last byte of each pixel, so a differing spare byte does not matter.
  return _mm256_testz_si256(differences, _mm256_set1_epi32(0x00FFFFFF));
}

KVCG_AVX2 void CodeMcuAvx2(const uint8_t* pixels, size_t pitch, SDataPattern::Order order,
                           YCbCr<ComponentCoder>& coders, COutputStream& stream) {
  Lines samples[3];
  TransformColour(pixels, pitch, order, samples);

  // Each step waits for the one before, so the components take it together to fill the pipelines.
  for (Lines& lines : samples) AanPass(lines, 1, kAanFloat);
  // Turns the output of the pass along the rows so that the second runs down the columns. That one
  // ends in row order, so Quantise needs no further transpose.
  for (Lines& lines : samples) Transpose(lines);
  for (Lines& lines : samples) AanPass(lines, 1, kAanFloat);
  alignas(32) YCbCr<Coefficients> blocks;
  YCbCr<Scan> scans;
  for (int c = kY; c <= kCr; ++c) Quantise(samples[c], *coders[c].factors, blocks[c], scans[c]);

  // These three blocks stay within COutputStream::kMaxBurst, which allows for six. The packer is a
  // copy, so the codes count only once Return hands it back.
  BitPacker packer = stream.Borrow();
  for (int c = kY; c <= kCr; ++c) CodeBlock(packer, coders[c], blocks[c], scans[c]);
  stream.Return(packer);
}

}  // namespace kvcg::jpeg

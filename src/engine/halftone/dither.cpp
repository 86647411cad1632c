#include "engine/halftone/dither.h"

#include <algorithm>
#include <array>

#include "engine/data/error_slot.h"
#include "engine/halftone/dither_avx2.h"
#include "engine/halftone/threshold_walk.h"
#include "platform/arithmetic.h"
#include "platform/cpu.h"

namespace kvcg {
namespace {

// What becomes of an aligned group of four pixels without ink. In a monochrome photo quantity 0 is
// black, not blank, and a direct photo's row 0 is where calibration may have put ink of its own.
enum class Blank { kSkipped, kDithered };

// Direct 16-bit inks are read on their own scale against tables of a row per 8-bit step: a row is
// the quantity shifted right by this much. A direct photo's tables have a row per 16-bit step.
inline constexpr int kToByteRows = 8;

// Clears the given fields of a byte and takes their dots off the counts.
template <int kBits>
void TakeBack(uint8_t& byte, uint8_t fields, DotCounts& counts) {
  for (int shift = 0; shift < 8; shift += kBits) {
    const uint32_t code = (byte & fields) >> shift & DotFormat<kBits>::kCodeMask;
    if (code != kNoDot) --counts[code];
  }
  byte &= ~fields;
}

// The kernels write whole bytes; this undoes what they did outside the range.
template <int kBits>
void MergeEdges(const LinePass& pass, uint8_t first_byte_before) {
  using Format = DotFormat<kBits>;
  if (const uint8_t head = Format::Before(pass.start)) {
    uint8_t& byte = pass.dots[pass.start / Format::kPixelsPerByte];
    TakeBack<kBits>(byte, head, pass.counts);
    byte |= first_byte_before & head;
  }
  if (const uint8_t kept = Format::Before(pass.end())) {
    TakeBack<kBits>(pass.dots[pass.end() / Format::kPixelsPerByte], ~kept, pass.counts);
  }
}

constexpr auto DQMBinarizeFraction1Bit = MergeEdges<1>;
constexpr auto DQMBinarizeFraction2Bit = MergeEdges<2>;

// Dithers pixels x to x + thresholds.size() - 1, which fill whole bytes; `inks` begins at x.
template <class Quantity, int kBits, Blank kBlank, int kRowShift>
void DitherRun(const LinePass& pass, const Quantity* inks, int x,
               std::span<const uint16_t> thresholds) {
  using Format = DotFormat<kBits>;
  const LevelRows<kBits> rows(pass.levels);
  uint8_t* const dots = pass.dots.data();
  RunTally tally;
  uint32_t codes = 0;
  for (size_t i = 0; i < thresholds.size(); i += kGroupPixels, x += kGroupPixels) {
    const Quantity* const group = inks + i;
    codes <<= kGroupPixels * kBits;
    if (kBlank == Blank::kDithered ||
        (group[0] | group[1] | group[2] | group[3]) >> kRowShift != 0) {
      for (int p = 0; p < kGroupPixels; ++p) {
        const uint32_t code = rows.Code(rows[group[p] >> kRowShift], thresholds[i + p]);
        codes |= code << (kGroupPixels - 1 - p) * kBits;
        tally.Count(code);
      }
    }
    // At one bit a byte takes two groups, and is right after the second.
    dots[static_cast<unsigned>(x) / Format::kPixelsPerByte] = static_cast<uint8_t>(codes);
  }
  for (uint32_t code = 0; code <= Format::kCodeMask; ++code) pass.counts[code] += tally.Of(code);
}

template <class Quantity, int kBits, Blank kBlank, int kRowShift = 0>
void Dither(const LinePass& pass, const Quantity* inks) {
  constexpr int kPixelsPerByte = DotFormat<kBits>::kPixelsPerByte;
  int x = pass.start / kPixelsPerByte * kPixelsPerByte;
  const int end = RoundUp(pass.end(), kPixelsPerByte);
  if (x == end) return;
  const uint8_t first_byte = pass.dots[x / kPixelsPerByte];
  // A last byte that reaches past the range is dithered apart from the rest.
  const int body_end = pass.end() == end ? end : end - kPixelsPerByte;

  ThresholdWalk walk(pass, x);
  if constexpr (sizeof(Quantity) == 1 && kBits == 2) {
    if (UseAvx2()) x = Dither2BitAvx2(pass, inks, x, body_end, walk, kBlank == Blank::kSkipped);
  }
  std::array<uint16_t, kRunPixels> room;
  for (; x < body_end; x += kRunPixels) {
    const auto thresholds = std::span(room).first(std::min(kRunPixels, body_end - x));
    walk.Read(thresholds);
    DitherRun<Quantity, kBits, kBlank, kRowShift>(pass, inks + x, x, thresholds);
  }
  if (body_end < end) {
    // The pixels past the range are not the caller's: whatever the ink line holds there must not
    // decide whether their group is blank, so they are read as blank.
    std::array<Quantity, kPixelsPerByte> last{};
    std::copy(inks + body_end, inks + pass.end(), last.begin());
    const auto thresholds = std::span(room).first(kPixelsPerByte);
    walk.Read(thresholds);
    DitherRun<Quantity, kBits, kBlank, kRowShift>(pass, last.data(), body_end, thresholds);
  }
  (kBits == 1 ? DQMBinarizeFraction1Bit : DQMBinarizeFraction2Bit)(pass, first_byte);
}

constexpr auto DQMBinarizeDitherIn8BitOut1Bit = Dither<uint8_t, 1, Blank::kSkipped>;
constexpr auto DQMBinarizeDitherIn8BitOut2Bit = Dither<uint8_t, 2, Blank::kSkipped>;
constexpr auto DQMBinarizeDitherIn16BitOut1Bit = Dither<uint16_t, 1, Blank::kSkipped, kToByteRows>;
constexpr auto DQMBinarizeDitherIn16BitOut2Bit = Dither<uint16_t, 2, Blank::kSkipped, kToByteRows>;
constexpr auto DQMBinarizeMGZTDitherIn8BitOut1Bit = Dither<uint8_t, 1, Blank::kDithered>;
constexpr auto DQMBinarizeMGZTDitherIn8BitOut2Bit = Dither<uint8_t, 2, Blank::kDithered>;
constexpr auto DQMBinarizeMGZTDitherIn16BitOut1Bit = Dither<uint16_t, 1, Blank::kDithered>;
constexpr auto DQMBinarizeMGZTDitherIn16BitOut2Bit = Dither<uint16_t, 2, Blank::kDithered>;

struct KernelRow {
  int bit_per_color;
  DitherKernel<uint8_t> kernel8;
  DitherKernel<uint16_t> kernel16;
};

constexpr KernelRow DitherFuncTable[] = {
    {1, DQMBinarizeDitherIn8BitOut1Bit, DQMBinarizeDitherIn16BitOut1Bit},
    {2, DQMBinarizeDitherIn8BitOut2Bit, DQMBinarizeDitherIn16BitOut2Bit},
    {kTwoBitsSplit, DQMBinarizeDitherIn8BitOut2Bit, DQMBinarizeDitherIn16BitOut2Bit},
};
constexpr KernelRow MGZTDitherFuncTable[] = {
    {1, DQMBinarizeMGZTDitherIn8BitOut1Bit, DQMBinarizeMGZTDitherIn16BitOut1Bit},
    {2, DQMBinarizeMGZTDitherIn8BitOut2Bit, DQMBinarizeMGZTDitherIn16BitOut2Bit},
    {kTwoBitsSplit, DQMBinarizeMGZTDitherIn8BitOut2Bit, DQMBinarizeMGZTDitherIn16BitOut2Bit},
};

template <class Quantity>
void Run(DitherKernel<Quantity> kernel, const LinePass& pass, const Quantity* inks) {
  if (inks == nullptr || pass.dots.empty()) return;
  Require(kernel != nullptr);
  kernel(pass, inks);
}

}  // namespace

BinarizeDither DQMCreateBinarizeDither(ColorCvtMode mode, int element_size, int bit_per_color) {
  for (const KernelRow& row : IsMonochromePhoto(mode) ? MGZTDitherFuncTable : DitherFuncTable) {
    if (row.bit_per_color != bit_per_color) continue;
    if (element_size == 1) return {mode, row.kernel8, nullptr};
    if (element_size == 2) return {mode, nullptr, row.kernel16};
  }
  throw kRefused;
}

void DQMBinarizeDither(const BinarizeDither& dither, const LinePass& pass, const uint8_t* inks) {
  Run(dither.kernel8, pass, inks);
}

void DQMBinarizeDither16bit(const BinarizeDither& dither, const LinePass& pass,
                            const uint16_t* inks) {
  Run(dither.kernel16, pass, inks);
}

}  // namespace kvcg

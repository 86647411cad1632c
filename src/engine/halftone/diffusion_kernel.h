// The one kernel of hybrid error diffusion. The ordered dither places the larger dots; the smallest
// size in use is placed by diffusion, against a threshold that the dither raises or lowers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/data/sml_data.h"
#include "engine/halftone/diffusion_patterns.h"
#include "engine/halftone/hybrid_ed.h"
#include "engine/halftone/threshold_walk.h"

namespace kvcg {

// Lets one error line serve both this line and the next. The entries from x - 2 to x are spent but
// not yet complete for the next line, so they are held here, with the shares of x + 1 and x + 2.
// Sums wrap, which is why they are unsigned.
class ErrorWindow {
 public:
  ErrorWindow(int32_t* errors, int start) : m_entry(reinterpret_cast<uint32_t*>(errors + start)) {
    // The next line's error starts from nothing here too; further left it is added to what is
    // there.
    m_entry[-3] = 0;
  }

  int32_t ErrorPlus(uint32_t amount) const { return m_entry[0] + m_ahead[0] + amount; }

  // Spreads the current pixel's error and moves on to the next pixel.
  [[gnu::always_inline]] void Spread(const Pattern& pattern, int32_t error) {
    const auto ahead = [&](int distance) { return Share(error, pattern.same_line[distance - 1]); };
    const auto below = [&](int offset) { return Share(error, pattern.next_line[1 - offset]); };
#pragma GCC unroll 16
    for (int distance = 3; distance <= kLongestReach; ++distance) {
      if (pattern.same_line[distance - 1] != 0) m_entry[distance] += ahead(distance);
      if (pattern.next_line[1 + distance] != 0) m_entry[-distance] += below(-distance);
    }
    m_entry[-2] = m_below[0] + below(-2);
    m_below = {m_below[1] + below(-1), m_below[2] + below(0), below(1)};
    m_ahead = {m_ahead[1] + ahead(1), ahead(2)};
    ++m_entry;
  }

  // What the window holds for pixels beyond the range is dropped.
  void Close() {
    m_entry[-2] = m_below[0];
    m_entry[-1] = m_below[1];
  }

 private:
  static constexpr uint32_t Share(int32_t error, int share) {
    return (share & 8 ? error >> 2 : 0) + (share & 4 ? error >> 3 : 0) +
           (share & 2 ? error >> 4 : 0) + (share & 1 ? error >> 5 : 0);
  }

  uint32_t* m_entry;
  std::array<uint32_t, 2> m_ahead{};  // for x and x + 1 on this line
  std::array<uint32_t, 3> m_below{};  // for x - 2 to x on the next
};

// The error is kept in amounts, which are finer than levels.
inline constexpr uint32_t kAmountsPerLevel = 4;
inline constexpr uint32_t kDotAmount = kAmountsPerLevel * kFullDotRate;
inline constexpr uint32_t kFaintestLevel = 8;  // lower ones count as no ink

constexpr uint32_t AmountOf(uint32_t level) {
  // Rounding in the tables can give a level just above a full dot.
  return level < kFaintestLevel ? 0 : kAmountsPerLevel * std::min(level, kFullDotRate);
}

constexpr uint32_t CurveIndex(uint32_t amount) {
  return (amount + kAmountsPerCurveStep / 2) / kAmountsPerCurveStep;
}

// Dark tones mirror light ones, with gaps in the place of dots.
template <const Patterns& kPatterns>
[[gnu::always_inline]] inline void SpreadByTone(ErrorWindow& window, uint32_t amount, bool dot,
                                                int32_t error) {
  const bool dark = amount >= kFirstDarkAmount;
  const uint32_t folded = dark ? kDotAmount - amount : amount;
  if (folded > kLastRareAmount) return window.Spread(kPatterns.midtone, error);
  if (folded == 0) return window.Spread(kPatterns.none, error);
  if (dot == dark) return window.Spread(kPatterns.between_rare, error);
  if (folded > kLastRarerAmount) return window.Spread(kPatterns.rare, error);
  if (folded > kLastRarestAmount) return window.Spread(kPatterns.rarer, error);
  window.Spread(kPatterns.rarest, error);
}

// An empty range still clears its byte and the error before it, if the line reaches that far.
template <int kBits>
void DiffuseNothing(const LinePass& pass, int32_t* errors) {
  const size_t byte = pass.start / DotFormat<kBits>::kPixelsPerByte;
  if (byte < pass.dots.size()) pass.dots[byte] = 0;
  std::fill_n(errors + byte * DotFormat<kBits>::kPixelsPerByte - 3, 3, 0);
}

// A DiffusionKernel that diffuses dots of code kDot.
template <int kBits, DotCode kDot, const Patterns& kPatterns>
void Diffuse(const LinePass& pass, const uint8_t* inks, int32_t* errors, const Curves& curves) {
  using Format = DotFormat<kBits>;
  if (pass.length == 0) return DiffuseNothing<kBits>(pass, errors);

  const LevelRows<kBits> rows(pass.levels);
  const int start = pass.start;
  const int end = pass.end();
  const int first_of_byte = start - start % Format::kPixelsPerByte;
  uint8_t* const dots = pass.dots.data();
  ThresholdWalk walk(pass, first_of_byte);
  ErrorWindow window(errors, start);
  std::array<uint16_t, kRunPixels> thresholds;
  uint32_t codes = 0;

  for (int first = first_of_byte; first < end; first += kRunPixels) {
    const int run_end = std::min(first + kRunPixels, end);
    walk.Read(std::span(thresholds).first(run_end - first));
    RunTally tally;
    for (int x = std::max(first, start); x < run_end; ++x) {
      const uint32_t* const row = rows[inks[x]];
      const uint32_t amount = AmountOf(row[kDot - 1]);
      // At two bits the dither never puts a dot on blank paper, whatever row 0 holds.
      const uint32_t dithered =
          kBits == 2 && inks[x] == 0 ? kNoDot : rows.Code(row, thresholds[x - first]);
      const int32_t sum = window.ErrorPlus(amount);
      const bool diffused = sum > curves[dithered == kDot][CurveIndex(amount)];
      const uint32_t code = dithered > kDot ? dithered : diffused * kDot;
      const bool dot = diffused | (dithered > kDot);
      SpreadByTone<kPatterns>(window, amount, dot, sum - dot * kDotAmount);

      tally.Count(code);
      codes = codes << kBits | code;
      dots[static_cast<unsigned>(x) / Format::kPixelsPerByte] = codes << Format::Shift(x);
    }
    for (uint32_t code = kSmallDot; code <= Format::kCodeMask; ++code) {
      pass.counts[code] += tally.Of(code);
    }
  }
  window.Close();
}

}  // namespace kvcg

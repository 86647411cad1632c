// The static prefix codes of RHV2. A code is written from its least significant bit.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kvcg::rhv2 {

struct Code {
  uint16_t code = 0;
  uint16_t leng = 0;

  constexpr Code Then(Code next) const {
    return {static_cast<uint16_t>(code | next.code << leng),
            static_cast<uint16_t>(leng + next.leng)};
  }
};

constexpr Code OnesThenZero(int ones) {
  return {static_cast<uint16_t>((1 << ones) - 1), static_cast<uint16_t>(ones + 1)};
}

enum Mode : uint8_t {
  kAboveRun,     // a run that repeats the line above
  kLastRun,      // a run of the last value
  kOtherRun,     // a run of the value before it
  kSingle,       // one new value, and a run of it
  kSingleAgain,  // the same, with the run as long as the repeated one
  kLiterals,     // new values, up to the line's end or an escape and a run
  kNoMode,
};

// The last mode that was not a run of the line above or of the last value.
enum Context : uint8_t { kAfterOther, kAfterLiterals, kAfterSingle };

// The modes of each context, likeliest first. A mode's code is its place in ones, then a zero.
inline constexpr int kModeCount = kNoMode;
inline constexpr Mode kModeOrder[][kModeCount] = {
    {kAboveRun, kOtherRun, kLastRun, kSingle, kLiterals, kNoMode},
    {kLiterals, kSingle, kAboveRun, kLastRun, kOtherRun, kNoMode},
    {kSingleAgain, kSingle, kAboveRun, kLastRun, kOtherRun, kLiterals},
};

// A prefix for the magnitude's size, the offset within that size, and the sign.
constexpr Code ResidualCode(int residual) {
  if (residual == 0) return {0b101, 3};
  if (residual == -128) return OnesThenZero(6);
  const bool positive = residual > 0;
  const uint16_t size = std::bit_width<unsigned>(positive ? residual : -residual) - 1;
  constexpr Code kShortPrefixes[] = {{0b00, 2}, {0b10, 2}, {0b001, 3}};
  const Code prefix = size < 3 ? kShortPrefixes[size] : OnesThenZero(size - 1);
  const uint16_t offset = positive ? residual - (1 << size) : residual + (2 << size) - 1;
  return prefix.Then({offset, size}).Then({positive, 1});
}

// By the residual modulo 256.
inline constexpr auto kResidualCodes = [] {
  std::array<Code, 256> codes;
  for (int value = 0; value < 256; ++value) codes[value] = ResidualCode(static_cast<int8_t>(value));
  return codes;
}();
inline constexpr int kMaxCodeLength = 13;

// Ends a sequence of literals; no residual's code starts like it.
inline constexpr Code kEscape = {0x7F, 7};

// A run length is kContinuation any number of times, then a rest. A lone 0 means "to the end".
inline constexpr size_t kContinuation = 255;

// The residual whose code writes each length, so that short runs get the short codes.
inline constexpr auto codeout = [] {
  std::array<uint8_t, 256> residuals{128};
  for (int length = 1; length < 256; ++length) {
    residuals[length] = static_cast<uint8_t>(length % 2 ? length / 2 : -length / 2);
  }
  return residuals;
}();

}  // namespace kvcg::rhv2

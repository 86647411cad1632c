// Where error diffusion sends a pixel's error.
#pragma once

#include <array>
#include <cstdint>

namespace kvcg {

inline constexpr int kLongestReach = 15;

// Shares in 32nds. Each bit of a share is one shift of the error, rounded down by itself: 3 stands
// for (error >> 4) + (error >> 5).
struct Pattern {
  std::array<uint8_t, kLongestReach> same_line;      // x + 1, x + 2, ...
  std::array<uint8_t, kLongestReach + 2> next_line;  // x + 1, x, x - 1, ...
};

// The rarer a dot is, or a gap among dots, the further its error goes, which keeps them apart. The
// first two rows pass on only 29 and 31 of the 32 shares.
struct Patterns {
  Pattern none;  // no ink, or all of it
  Pattern rarest;
  Pattern rarer;
  Pattern rare;
  Pattern between_rare;  // the other pixels of those tones
  Pattern midtone;
};

// Where the tones of the rows end, counted from no ink or, for dark tones, from all of it.
inline constexpr uint32_t kLastRarestAmount = 128;
inline constexpr uint32_t kLastRarerAmount = 320;
inline constexpr uint32_t kLastRareAmount = 576;
inline constexpr uint32_t kFirstDarkAmount = 8192;

inline constexpr Patterns kSquareHybridPatterns = {
    {{8, 3}, {0, 8, 6, 4}},
    {{2, 2, 2, 2, 2, 2, 2, 2, 1, 1}, {0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {{4, 3, 3, 2, 2, 1, 1}, {1, 4, 2, 2, 2, 2, 1, 1, 1}},
    {{4, 4, 2, 2, 1, 1}, {4, 4, 4, 2, 1, 1, 1, 1}},
    {{8, 4, 3, 3}, {2, 6, 3, 2, 1}},
    {{8, 4, 3, 3}, {2, 6, 3, 2, 1}},
};

inline constexpr Patterns kSquarePatterns = {
    {{8, 3}, {0, 8, 6, 4}},
    {{3, 2, 2, 1, 1, 1, 1, 1, 1}, {2, 3, 2, 2, 2, 2, 1, 1, 1, 1, 1}},
    {{6, 2, 2, 2, 1, 1}, {2, 6, 3, 2, 2, 1, 1, 1}},
    {{6, 5, 2, 1}, {4, 6, 4, 2, 1, 1}},
    {{8, 4, 4, 1}, {0, 8, 4, 3}},
    {{8, 4, 1}, {4, 8, 4, 2, 1}},
};

// Twice as many pixels across as down.
inline constexpr Patterns k2x1Patterns = {
    {{4, 3, 2, 2}, {3, 4, 4, 3, 2, 2}},
    {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
     {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {{2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {{2, 2, 2, 2, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1}},
    {{4, 4, 4, 2}, {2, 4, 4, 4, 2, 2}},
    {{4, 3, 3, 3}, {3, 4, 3, 3, 3, 3}},
};

inline constexpr Patterns k4x1Patterns = {
    {{8, 4, 4, 4}, {2, 4, 2, 1}},
    k2x1Patterns.rarest,
    {{3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {{4, 2, 1, 1, 1, 1, 1, 1, 1, 1}, {3, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {{8, 4, 4, 4}, {2, 6, 2, 2}},
    {{6, 4, 4, 2}, {2, 7, 4, 1, 1, 1}},
};

inline constexpr Patterns k1x2Patterns = {
    {{5, 4}, {4, 8, 4, 4}},
    {{3, 3, 2, 1, 1, 1, 1, 1}, {3, 3, 3, 2, 2, 1, 1, 1, 1, 1}},
    {{8, 4, 2, 1, 1}, {2, 8, 2, 2, 1, 1}},
    {{8, 2, 1, 1}, {4, 8, 4, 2, 2}},
    {{8, 4, 1}, {2, 8, 8, 1}},
    {{8, 4, 1}, {4, 8, 4, 2, 1}},
};

}  // namespace kvcg

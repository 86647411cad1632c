// The media choices, and how each of them is printed.
#pragma once

#include <array>

#include "frontend/choice.h"
#include "kvcg/core.h"

namespace kvcg::frontend {

// Ties each combination of media type and quality to the pass that prints it, and derives the
// names of the choices from the same rows. A choice's value is its row's key: the name yields the
// key through kMediaChoices, and the key finds the row in TableResourceParameter, whose pass fills
// in the print parameters. Keys must stay unique, because the lookup stops at the first match and
// a second row with the same key would never be used.
struct MediaPass {
  POINT src_resolution;
  POINT prt_resolution;
  uint32_t mw_type;
  int32_t bit_p_color;
};

// Every medium allows high speed; the "HighSpeed" option takes the bit away again.
inline constexpr uint32_t kNoWeave = KVCG_MW_HS;
// These bits are ORed into the parameters' mw_type, so they add to the defaults there and cannot
// clear any.
inline constexpr uint32_t kWeave = KVCG_MW_HS | KVCG_MW_MW;
inline constexpr uint32_t kWeaveSp = kWeave | KVCG_MW_SP;

// Named after the printer's resolution.
inline constexpr MediaPass k600x600Sp{{300, 300}, {600, 600}, kWeaveSp, 2};
inline constexpr MediaPass k1200x1200{{300, 300}, {1200, 1200}, kWeave, 2};
// The only pass with 1 bit per colour; the others have 2.
inline constexpr MediaPass k2400x1200Sp{{300, 300}, {2400, 1200}, kWeaveSp, 1};
inline constexpr MediaPass k1200x1200Sp{{300, 300}, {1200, 1200}, kWeaveSp, 2};
// The only pass with a 600 dpi source. Page sizes are scaled to the source resolution, so a paper
// 2480 dots wide at 300 dpi becomes 4960 here.
inline constexpr MediaPass k1200x1200From600{{600, 600}, {1200, 1200}, kWeave, 2};
inline constexpr MediaPass k300x600{{300, 300}, {300, 600}, kWeave, 2};
inline constexpr MediaPass k600x600{{300, 300}, {600, 600}, kWeave, 2};
inline constexpr MediaPass k300x300NoWeave{{300, 300}, {300, 300}, kNoWeave, 2};
inline constexpr MediaPass k300x600NoWeave{{300, 300}, {300, 600}, kNoWeave, 2};

// The key packs two numbers into one: 3602 splits into media type 360 and quality 2, and 11 into
// media type 1 and quality 1.
struct MediaRow {
  int32_t key;  // ten times the media type, plus the quality from 1 to 5
  MediaPass pass;

  constexpr int32_t media_type() const { return key / 10; }
  constexpr int32_t quality() const { return key % 10; }
};

// clang-format off
inline constexpr MediaRow TableResourceParameter[] = {
    {3602, k600x600Sp}, {3603, k1200x1200}, {3605, k2400x1200Sp},
    {3072, k600x600Sp}, {3073, k1200x1200}, {3075, k2400x1200Sp},
    {3082, k600x600Sp}, {3083, k1200x1200}, {3085, k2400x1200Sp},
    {3772, k600x600Sp}, {3773, k1200x1200}, {3775, k2400x1200Sp},
    {3632, k600x600Sp}, {3633, k1200x1200}, {3635, k2400x1200Sp},
    {3642, k600x600Sp}, {3643, k1200x1200}, {3645, k2400x1200Sp},
    {2812, k600x600Sp}, {2813, k1200x1200}, {2815, k2400x1200Sp},
    {2752, k600x600Sp}, {2753, k1200x1200}, {2755, k2400x1200Sp},
    {2842, k600x600Sp}, {2843, k1200x1200}, {2845, k2400x1200Sp},
    {3512, k600x600Sp}, {3513, k1200x1200}, {3515, k2400x1200Sp},
    {4113, k1200x1200}, {4114, k1200x1200Sp}, {4115, k2400x1200Sp},
    {3732, k600x600Sp}, {3733, k1200x1200From600}, {3735, k2400x1200Sp},
    {3742, k600x600Sp}, {3743, k1200x1200From600}, {3745, k2400x1200Sp},
    {3144, k1200x1200From600}, {3145, k2400x1200Sp},
    {2764, k1200x1200Sp},
    {3503, k1200x1200}, {3505, k2400x1200Sp},
    {4353, k1200x1200}, {4355, k2400x1200Sp},
    {4343, k1200x1200}, {4344, k1200x1200Sp}, {4345, k2400x1200Sp},
    {4333, k1200x1200}, {4334, k1200x1200Sp}, {4335, k2400x1200Sp},
    {2791, k300x600}, {2792, k600x600}, {2794, k1200x1200},
    {3301, k300x600}, {3302, k600x600}, {3304, k1200x1200},
    {3182, k600x600}, {3183, k600x600Sp}, {3184, k1200x1200},
    {3063, k600x600Sp}, {3064, k1200x1200}, {3065, k2400x1200Sp},
    {2743, k600x600Sp}, {2744, k1200x1200}, {2745, k2400x1200Sp},
    {4052, k600x600Sp}, {4053, k1200x1200},
    {4072, k600x600Sp}, {4073, k1200x1200},
    {11, k300x300NoWeave}, {12, k300x600NoWeave}, {13, k600x600Sp},
    {4291, k300x600}, {4293, k600x600Sp},
    {4281, k300x600}, {4283, k600x600Sp},
    {4271, k300x600}, {4273, k600x600Sp},
    {3123, k600x600Sp}, {3124, k1200x1200}, {3125, k2400x1200Sp},
    {4264, k1200x1200}, {4265, k2400x1200Sp},
    {4304, k1200x1200}, {4305, k2400x1200Sp},
};
// clang-format on

// 3602 is "M360_Speed".
inline constexpr auto kMediaChoices = [] {
  // In the order of the quality digit, which counts from 1, hence the minus one below. A key that
  // ends in 0 or in more than 5 would index outside this array and so fail to compile.
  constexpr std::string_view kQualities[] = {"Draft", "Speed", "Quality", "HighQuality",
                                             "MaxQuality"};
  // Sized by the table, so a new row brings its own choice with it.
  std::array<Choice, std::size(TableResourceParameter)> choices;
  Choice* choice = choices.data();
  for (const MediaRow& row : TableResourceParameter) {
    ChoiceName name("M");
    name.Append(row.media_type()).Append("_").Append(kQualities[row.quality() - 1]);
    *choice++ = {name, row.key};
  }
  return choices;
}();

}  // namespace kvcg::frontend

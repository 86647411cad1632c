// The paper sizes, and the page-size choices that are made from them.
#pragma once

#include <array>

#include "frontend/choice.h"
#include "kvcg/types.h"

namespace kvcg::frontend {

// The last digit of a page-size value; the digits before it are the size code.
enum class PaperVariant { kRoll, kBanner, kSheet, kBoard, kRollNMgn, kBannerNMgn, kSheetNMgn };

// Puts the size code in front of one digit for the variant: an A4 sheet is 9 * 10 + 2 = 92. The
// digit is the enumerator's position, so reordering PaperVariant would change what existing values
// mean, and an eleventh variant would run into the next size code.
constexpr int32_t PageSizeValue(int32_t size_code, PaperVariant variant) {
  return size_code * 10 + static_cast<int32_t>(variant);
}

// The `bin_ID` of each variant.
enum : int32_t {
  kRollBin = 530,
  kBannerBin = 256,
  kSheetBin = 4,
  kBoardBin = 279,
  kBorderlessRollBin = 531,
  kBorderlessBannerBin = 257,
  kBorderlessSheetBin = 264,
};

// Both the size code and the whole value of a custom size.
inline constexpr int32_t kCustomPaper = 256;

// The resolution that all paper sizes and margins are given at.
inline constexpr int kPaperDpi = 300;

// Sizes are width and height in dots, so Letter's 2550 by 3300 is 8.5 by 11 inches at kPaperDpi.
struct PaperRow {
  int32_t key;  // the size code
  const char* name;
  POINT size;
  bool borderless = false;
};

// A row with it gets seven choices, a row without it only the first four.
inline constexpr bool kAlsoBorderless = true;

// The order of the rows is the order in which the choices are listed. Size codes must be unique,
// and 25 must not go to a borderless paper: 25 * 10 + 6 is 256, the value of kCustomPaper. The
// custom row has a null name and no real size, so code that reads names from the table has to pass
// over it.
inline constexpr PaperRow TablePaperSize[] = {
    {9, "A4", {2480, 3508}},
    {8, "A3", {3508, 4960}},
    {258, "A3Plus", {3885, 5704}, kAlsoBorderless},
    {524, "A3WPlus", {3885, 6602}, kAlsoBorderless},
    {257, "A2", {4960, 7015}},
    {666, "A2Plus", {5100, 7204}, kAlsoBorderless},
    {606, "A1", {7015, 9933}, kAlsoBorderless},
    {612, "A1Plus", {7200, 10800}, kAlsoBorderless},
    {605, "A0", {9933, 14043}, kAlsoBorderless},
    {604, "A0Plus", {10795, 15259}, kAlsoBorderless},
    {1, "Letter", {2550, 3300}},
    {5, "Legal", {2550, 4200}},
    {262, "USB", {3300, 5100}},
    {261, "USC", {5100, 6600}, kAlsoBorderless},
    {611, "USD", {6600, 10200}},
    {610, "USE", {10200, 13200}},
    {624, "ARCHA", {2700, 3600}},
    {625, "ARCHB", {3600, 5400}},
    {626, "ARCHC", {5400, 7200}},
    {627, "ARCHD", {7200, 10800}, kAlsoBorderless},
    {660, "ARCHE1", {9000, 12600}},
    {628, "ARCHE", {10800, 14400}, kAlsoBorderless},
    {42, "ISOB4", {2952, 4169}},
    {669, "ISOB3", {4169, 5905}},
    {663, "ISOB2", {5905, 8350}},
    {662, "ISOB1", {8350, 11811}},
    {661, "ISOB0", {11811, 16700}},
    {12, "B4", {3035, 4299}},
    {259, "B3", {4299, 6082}},
    {603, "B2", {6082, 8598}, kAlsoBorderless},
    {602, "B1", {8598, 12165}, kAlsoBorderless},
    {652, "B1L", {12165, 8598}, kAlsoBorderless},
    {601, "B0", {12165, 17196}, kAlsoBorderless},
    {600, "B0Plus", {13204, 18661}, kAlsoBorderless},
    {305, "10x12in", {3000, 3600}, kAlsoBorderless},
    {286, "11x14in", {3300, 4200}},
    {619, "16x20in", {4800, 6000}, kAlsoBorderless},
    {665, "20x36in", {6000, 10800}, kAlsoBorderless},
    {653, "24x30in", {7200, 9000}, kAlsoBorderless},
    {654, "30x40in", {9000, 12000}},
    {655, "36x44in", {10800, 13200}, kAlsoBorderless},
    {620, "30x40cm", {3543, 4724}, kAlsoBorderless},
    {617, "40x60cm", {4724, 7086}},
    {667, "50x70cm", {5905, 8267}},
    {616, "60x90cm", {7086, 10629}},
    {668, "70x100cm", {8267, 11811}},
    {kCustomPaper, nullptr, {-1, -1}},
};

inline constexpr auto kPageSizeChoices = [] {
  // Indexed by the number of the PaperVariant, so both lists must keep the same order.
  constexpr std::string_view kVariants[] = {"Roll",     "Banner",     "Sheet",    "Board",
                                            "RollNMgn", "BannerNMgn", "SheetNMgn"};
  // Callers have stored these names and rely on what they select, so they keep their slips.
  struct Irregular {
    // What PageSizeValue gives for the paper and variant; the choice beside it replaces both the
    // name and the value. A1Plus_Sheet would be 6122 but selects 6123, the same as A1Plus_Board.
    int32_t regular_value;
    Choice choice;
  };
  constexpr Irregular kIrregular[] = {
      {6122, {"A1Plus_Sheet", 6123}},     {6124, {"A1Plus_A1_RollNMgn", 6124}},
      {6044, {"A0Plus_RollNMgn", 6043}},  {6045, {"A0Plus_BannerNMgn", 6044}},
      {6046, {"A0Plus_SheetNMgn", 6045}},
  };

  // The 25 plain papers give 4 choices each and the 21 borderless ones 7, so 100 + 147 = 247. A
  // new row needs a larger array: a write past the end is not a constant expression and stops the
  // build.
  std::array<Choice, 247> choices;
  Choice* choice = choices.data();
  for (const PaperRow& paper : TablePaperSize) {
    if (paper.key == kCustomPaper) continue;
    const auto last = paper.borderless ? PaperVariant::kSheetNMgn : PaperVariant::kBoard;
    for (int variant = 0; variant <= static_cast<int>(last); ++variant) {
      const int32_t value = PageSizeValue(paper.key, static_cast<PaperVariant>(variant));
      const Irregular* odd = std::ranges::find(kIrregular, value, &Irregular::regular_value);
      *choice++ =
          odd != std::end(kIrregular)
              ? odd->choice
              : Choice{ChoiceName(paper.name).Append("_").Append(kVariants[variant]), value};
    }
  }
  return choices;
}();
static_assert(kPageSizeChoices.back().value != kNoChoice, "the array is longer than its content");

}  // namespace kvcg::frontend

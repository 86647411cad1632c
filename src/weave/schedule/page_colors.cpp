/*
 * Maps a page's inks to colours on the head and works out from them where the head top stands at
 * the page start. The PageColors constructor first assigns colours and area rows, then places the
 * colours by unit offset, correction and slant share, and last compares the inks by reach, which
 * needs the finished offsets. CalcHeadTopPosition reads the result. A code that the tables lack
 * ends the construction with a throw.
 */
#include "weave/schedule/page_colors.h"

#include "platform/arithmetic.h"

namespace kvcg::weave {
namespace {

constexpr int kErrUnknownColor = 3020;
constexpr int kMicrometresPerInch = 25400;
constexpr int kHeadTopByColors = 7;

using ColorCodes = std::array<uint8_t, IRACD_MAX_INKS>;
using RowOffsets = std::array<int, IRACD_MAX_INKS>;

ColorCodes AssignColors(PageColors& page, const AreaTable& areas, Bytes ink_codes) {
  ColorCodes codes{};
  for (int ink = 0; ink < page.ink_count; ++ink) {
    uint8_t code = ink_codes[ink];
    int color = -1;
    if (!areas.empty()) {
      const int area = IndexOf(areas.inks, code);
      if (area < 0) throw kErrUnknownColor;
      code = areas.colors[area];
      // Searches just the colours found so far, so the zeros that fill the rest of the array match
      // nothing. Inks of columns A, A and B get colours 0, 0 and 1; without an area table even a
      // repeated code takes a new colour.
      color = IndexOf(std::span(codes).first(page.color_count), code);
      page.inks[ink].area_row = areas.rows[area];
    }
    if (color < 0) color = page.color_count++;
    codes[color] = code;
    page.inks[ink].color = color;
  }
  return codes;
}

// The number of different non-negative rows above the given one.
int RankOf(int row, Table<int> rows) {
  int rank = 0;
  for (int i = 0; i < std::ssize(rows); ++i) {
    // Equal rows count once, at their first index: among 0, 180, 180 and 360, the row 360 has rank
    // 2.
    rank += rows[i] >= 0 && rows[i] < row && IndexOf(rows, rows[i]) == i;
  }
  return rank;
}

void PlaceColors(PageColors& page, const ColorRows& rows, const ColorCodes& codes) {
  RowOffsets offsets{};
  for (int color = 0; color < page.color_count; ++color) {
    const int model_color = IndexOf(rows.data.colors, codes[color]);
    if (model_color < 0) throw kErrUnknownColor;
    offsets[color] = rows.GetColorOffset(model_color);
    const int offset = page.colors[color].offset = rows.SlantShare(model_color) - offsets[color];
    page.smallest_negated_offset = std::min(page.smallest_negated_offset, -offsets[color]);
    if (offset > page.colors[page.highest_color].offset) page.highest_color = color;
    if (offset < page.colors[page.lowest_color].offset) page.lowest_color = color;
  }
  // The highest colour is known only after the whole first loop. With no slant, unit offsets of
  // 100 and 300 give -100 and -300, which become 0 and -200 below.
  const int highest = page.colors[page.highest_color].offset;
  for (int color = 0; color < page.color_count; ++color) {
    page.colors[color].offset -= highest;
    page.colors[color].index_nozzle =
        RankOf(offsets[color], std::span(offsets).first(page.color_count));
  }
}

int64_t ReachOf(const PageColors& page, int ink, int64_t pitch) {
  return pitch * page.InkAt(ink).area_row + page.ColorOfInk(ink).offset;
}

}  // namespace

int ColorRows::GetColorOffset(int model_color) const {
  if (model_color < 0) return 0;
  return data.color_offsets[model_color] +
         correction.YDS_GetShiftAmountOfColorPosOffset(data.colors[model_color]);
}

int ColorRows::SlantShare(int model_color) const {
  if (!data.slant_correction || data.slant_steps.empty()) return 0;
  const int64_t steps = std::ranges::max(data.slant_steps);
  if (steps == 0) return 0;
  // A colour at step 0 takes the whole slant, one at the largest step none. For a slant of 100,
  // step 1 of 2 and 600 rasters to the inch, this gives 500, then 500 x 600 / 25400 = 11 tenths,
  // rounded to 1 raster.
  const int64_t tenths = slant * (steps - EntryOrZero(data.slant_steps, model_color)) * 10 / steps;
  return Saturate<int16_t>(RoundTenths(tenths * data.vertical_resolution / kMicrometresPerInch));
}

PageColors::PageColors(const ColorRows& rows, Bytes ink_codes)
    : ink_count(static_cast<int>(ink_codes.size())) {
  if (ink_count > IRACD_MAX_INKS) throw kErrUnknownColor;
  PlaceColors(*this, rows, AssignColors(*this, rows.data.areas, ink_codes));
  const int pitch = rows.data.FirstMode().pitch;
  for (int ink = 0; ink < ink_count; ++ink) {
    const int64_t reach = ReachOf(*this, ink, pitch);
    if (reach > ReachOf(*this, largest_reach_ink, pitch)) largest_reach_ink = ink;
    if (reach < ReachOf(*this, smallest_reach_ink, pitch)) smallest_reach_ink = ink;
  }
}

int32_t CalcHeadTopPosition(const ColorRows& rows, const PageColors& page) {
  const ScheduleData& data = rows.data;
  const int64_t base = data.head_top_base;
  if (data.head_top_method != kHeadTopByColors) return data.head_top_base;
  if (data.areas.empty()) {
    // With no slant, unit offsets of 100 and 300 give -300 + 200, so the result is the base less
    // 100.
    return Saturate<int32_t>(
        base + static_cast<int16_t>(page.smallest_negated_offset - page.lowest_offset()));
  }
  const int64_t pitch = data.FirstMode().pitch;
  int64_t deepest = INT64_MIN;
  for (size_t area = 0; area < data.areas.rows.size(); ++area) {
    const int offset = rows.GetColorOffset(IndexOf(data.colors, data.areas.colors[area]));
    deepest = std::max(deepest, data.areas.rows[area] * pitch - offset);
  }
  // If the deepest area of the unit reaches 300 rasters and the farthest ink of the page 200, the
  // result is the base plus 100.
  return Saturate<int32_t>(base + deepest - ReachOf(page, page.largest_reach_ink, pitch));
}

}  // namespace kvcg::weave

// Where the colours of a page's inks stand on the head.
#pragma once

#include <array>

#include "weave/resource/nozzle_lines.h"
#include "weave/resource/records.h"

namespace kvcg::weave {

// The unit's colours with the corrections in force.
struct ColorRows {
  const ScheduleData& data;
  const ColorPositionCorrection& correction;
  int slant = 0;  // micrometres

  // Rasters from the head top to the colour's first nozzle; 0 for a colour the unit lacks.
  int GetColorOffset(int model_color) const;
  // The share of the slant correction that falls to the colour, in rasters.
  int SlantShare(int model_color) const;
};

// `tenths` to the nearest whole number, halves away from zero.
constexpr int64_t RoundTenths(int64_t tenths) { return (tenths + (tenths < 0 ? -5 : 5)) / 10; }

// A page's colours are its inks, or with an area table the columns that they share.
struct PageColors {
  struct Color {
    int offset = 0;        // rasters from the highest colour: 0 or less
    int index_nozzle = 0;  // the rank of its row among the page's
  };
  struct Ink {
    int color = 0;
    int area_row = 0;  // in nozzles
  };

  PageColors() = default;
  // Throws when the unit lacks one of the inks.
  PageColors(const ColorRows& rows, Bytes ink_codes);

  // An ink that the page lacks stands where the first colour does.
  Ink InkAt(int ink) const { return EntryOrZero(std::span(inks), ink); }
  const Color& ColorOfInk(int ink) const { return colors[InkAt(ink).color]; }
  int lowest_offset() const { return colors[lowest_color].offset; }

  int color_count = 0;
  std::array<Color, IRACD_MAX_INKS> colors{};
  int lowest_color = 0;
  int highest_color = 0;
  int smallest_negated_offset = 0;
  int ink_count = 0;
  std::array<Ink, IRACD_MAX_INKS> inks{};
  // By pitch x area row + offset.
  int largest_reach_ink = 0;
  int smallest_reach_ink = 0;
};

// The raster at which the head top stands when the page starts.
int32_t CalcHeadTopPosition(const ColorRows& rows, const PageColors& page);

}  // namespace kvcg::weave

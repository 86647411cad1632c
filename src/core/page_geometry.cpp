// The sizes that several steps of a job derive from its print mode.
#include "core/page_geometry.h"

#include <algorithm>

namespace kvcg {
namespace {

// Bounds the coordinates that a job or a band may carry, and picks the area that each step works
// with. PrintArea is the base: PageArea adds the extra length to its height, and the weave and
// banding sizes start from it unless BorderlessTrim yields a record, whose own area then takes
// over. SetBorderInfo places the paper's edges inside the larger borderless raster and converts
// them through the resolution buffer. Nothing here keeps state, and the sums do not check for
// overflow, so they rely on values within the limits.
constexpr int kMaxResolution = 0xFFFF;  // what the printer's commands can carry

// Limits are inclusive and hold for negative values too. Comparing with the negated limit avoids
// taking the absolute value of the lowest int, which would overflow.
bool Within(POINT point, int x_limit, int y_limit) {
  return point.x >= -x_limit && point.x <= x_limit && point.y >= -y_limit && point.y <= y_limit;
}

bool AllSane(std::initializer_list<POINT> points) {
  return std::ranges::all_of(points, [](POINT p) { return Within(p, kMaxWidth, kMaxLength); });
}

// Seven sixtieths of an inch, at the resolutions that borderless pages are printed from.
int TopOverspray(int dpi) {
  constexpr int kKnown[] = {120, 180, 300, 360, 600, 720, 1200, 1440};
  // The listed resolutions are multiples of 60, so the division is exact: 360 gives 42 and 720
  // gives 84. One that is not listed, such as 400, gives 0.
  return std::ranges::count(kKnown, dpi) != 0 ? dpi * 7 / 60 : 0;
}

}  // namespace

bool HasSaneGeometry(const PRTSTRUCT3& prt) {
  const TRIMINFO* trim = prt.lpTrimInfo;
  // A missing trim record, or one of version 0, passes without its areas being looked at.
  return Within(prt.src_resolution, kMaxResolution, kMaxResolution) &&
         Within(prt.prt_resolution, kMaxResolution, kMaxResolution) &&
         AllSane({prt.src_paper_size, prt.src_print_area, prt.src_print_area_ex, prt.src_margin}) &&
         (trim == nullptr || trim->version == 0 ||
          AllSane({trim->src_t4base_parea, trim->src_t4base_parea_ex, trim->layout_offset}));
}

// An empty band passes and an inverted one does not. With both ends within the limit, a width or
// height is at most 2^27 and fits in an int.
bool IsSaneBand(const RECT& band) {
  // A band that is to be rotated has the page's length for its width.
  return Within({band.left, band.top}, kMaxLength, kMaxLength) &&
         Within({band.right, band.bottom}, kMaxLength, kMaxLength) && band.left <= band.right &&
         band.top <= band.bottom;
}

POINT PrintArea(const CPrtMode& mode) {
  const PRTSTRUCT3& prt = mode.m_PRTStruct;
  return mode.m_PRTInfo.Has(ExOption::kExtendedArea) ? prt.src_print_area_ex : prt.src_print_area;
}

POINT PageArea(const CPrtMode& mode) {
  const POINT area = PrintArea(mode);
  return {area.x, area.y + mode.m_PRTInfo.nExtraLength};
}

const TRIMINFO* BorderlessTrim(const CPrtMode& mode) {
  return mode.m_PRTInfo.IsBorderless() ? mode.TrimInfo() : nullptr;
}

POINT WeaveArea(const CPrtMode& mode) {
  const TRIMINFO* trim = BorderlessTrim(mode);
  // The trim area is used as it stands, without the extra length that BandingLength adds in either
  // case. With a trim height of 5000 and an extra length of 100, this gives 5000 rows and
  // BandingLength 5100.
  return trim != nullptr ? trim->src_t4base_parea_ex : PageArea(mode);
}

int BandingLength(const CPrtMode& mode) {
  const TRIMINFO* trim = BorderlessTrim(mode);
  const POINT area = trim != nullptr ? trim->src_t4base_parea_ex : PrintArea(mode);
  return area.y + mode.m_PRTInfo.nExtraLength;
}

Border SetBorderInfo(const CPrtMode& mode, const COndelBuffer& resolution) {
  const PRTSTRUCT3& prt = mode.m_PRTStruct;
  const RECT& input = mode.m_PRTInfo.HTrsc.BandInfo;
  // A rectangle of four zeros counts as not given, and leaves the border at its defaults.
  const bool given = input.left != 0 || input.top != 0 || input.right != 0 || input.bottom != 0;
  Border border;
  if (!given || !mode.m_PRTInfo.IsBorderless()) return border;

  // Half of what the raster has beyond the paper's width lies on each side. A paper 8000 wide in a
  // raster of 8200 gives 100, so an input of 0 on the left becomes 100 before conversion.
  const int overhang = (prt.src_print_area_ex.x - prt.src_paper_size.x) / 2;
  border.edges.left = resolution.GetHConversionValue(input.left + overhang, 0);
  border.edges.right = resolution.GetHConversionValue(input.right + overhang, 0);
  border.flags = Border::kLeftAndRight;
  if (!mode.m_PRTInfo.Has(ExOption::kBorderlessAllSides)) return border;

  const TRIMINFO* trim = mode.TrimInfo();
  // Borderless is already established here, so the trim record is asked for directly, and the
  // extended print area stands in when there is none.
  const int length = trim != nullptr ? trim->src_t4base_parea_ex.y : prt.src_print_area_ex.y;
  const int top = TopOverspray(prt.src_resolution.y);
  border.edges.top = resolution.GetVRatioValue(top + input.top);
  border.edges.bottom =
      resolution.GetVRatioValue(length - (prt.src_paper_size.y + top) + input.bottom);
  border.flags = Border::kAllEdges;
  return border;
}

}  // namespace kvcg

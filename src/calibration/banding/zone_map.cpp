#include "calibration/banding/zone_map.h"

namespace kvcg::calibration {
namespace {

template <bool kUpper, bool kNormal, bool kLower>
std::optional<size_t> RasterSelect(const ZoneMap::Page& page, int64_t raster) {
  const size_t normal_first = page.stored[kUpperZone];
  const size_t lower_first = normal_first + page.stored[kNormalZone];
  if (kLower && raster >= page.lower_start) {
    const int64_t in_zone = raster - page.lower_start + page.lower_gap;
    if (in_zone >= 0 && in_zone < page.stored[kLowerZone]) return lower_first + in_zone;
    // The normal zone does not come back below the lower one; the upper zone may reach that far.
    if (kNormal) return std::nullopt;
  }
  if (raster < 0) return std::nullopt;
  if (kUpper && raster < page.upper_end) return raster;
  if (!kNormal) return std::nullopt;
  return normal_first + (raster - (kUpper ? page.upper_end : 0)) % page.stored[kNormalZone];
}

constexpr auto& xBRSCoreRasterSelect_X_X_X = RasterSelect<false, false, false>;
constexpr auto& xBRSCoreRasterSelect_X_X_L = RasterSelect<false, false, true>;
constexpr auto& xBRSCoreRasterSelect_X_N_X = RasterSelect<false, true, false>;
constexpr auto& xBRSCoreRasterSelect_X_N_L = RasterSelect<false, true, true>;
constexpr auto& xBRSCoreRasterSelect_U_X_X = RasterSelect<true, false, false>;
constexpr auto& xBRSCoreRasterSelect_U_X_L = RasterSelect<true, false, true>;
constexpr auto& xBRSCoreRasterSelect_U_N_X = RasterSelect<true, true, false>;
constexpr auto& xBRSCoreRasterSelect_U_N_L = RasterSelect<true, true, true>;

// No paper source uses the sub mode, and there are no curves for it.
enum LowerMode { kNoLowerZone, kSubLowerZone, kPlainLowerZone };

// By paper source.
constexpr LowerMode cLowerModeSel[] = {kPlainLowerZone, kPlainLowerZone, kPlainLowerZone,
                                       kNoLowerZone, kPlainLowerZone};

// By upper zone, normal zone and lower mode.
constexpr ZoneMap::Selector cRasterSel[2][2][3] = {
    {{xBRSCoreRasterSelect_X_X_X, xBRSCoreRasterSelect_X_X_X, xBRSCoreRasterSelect_X_X_L},
     {xBRSCoreRasterSelect_X_N_X, xBRSCoreRasterSelect_X_X_X, xBRSCoreRasterSelect_X_N_L}},
    {{xBRSCoreRasterSelect_U_X_X, xBRSCoreRasterSelect_X_X_X, xBRSCoreRasterSelect_U_X_L},
     {xBRSCoreRasterSelect_U_N_X, xBRSCoreRasterSelect_X_X_X, xBRSCoreRasterSelect_U_N_L}}};

}  // namespace

ZoneMap::ZoneMap(const ZoneSizes& rasters, int raster_divisor, uint32_t paper_source)
    : m_page{rasters, rasters[kUpperZone], 0, 0},
      m_selector(xBRSCoreRasterSelect_X_X_X),
      m_divisor(raster_divisor),
      m_paper_source(paper_source) {}

void ZoneMap::SelectPage(const IRACS_BRS_INFO& zones) {
  // The positions are signed, and IRACD_NO_POSITION must stay beyond every page with the gap added.
  const int64_t lower_start = static_cast<int32_t>(zones.lower_start);
  const int64_t gap = static_cast<int32_t>(zones.positioning_gap);
  m_base_position = static_cast<int32_t>(zones.base_position);
  m_page.lower_start = (lower_start + gap) / m_divisor;
  m_page.lower_gap = gap / m_divisor;
  if (!zones.upper) m_page.upper_end = 0;

  const bool upper = m_page.upper_end > 0;
  const bool normal = m_page.stored[kNormalZone] > 0;
  const bool lower = m_page.stored[kLowerZone] > 0 && lower_start > 0 && zones.lower;
  m_selector = cRasterSel[upper][normal][lower ? cLowerModeSel[m_paper_source] : kNoLowerZone];
}

}  // namespace kvcg::calibration

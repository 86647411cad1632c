// What the front end reads back from the print parameters.
#include "frontend/print_parameters.h"

#include "frontend/paper_table.h"
#include "imaging/pixel_format.h"
#include "kvcg/frontend.h"

namespace kvcg::frontend {
namespace {

// No choice of the present models selects the last four.
constexpr int32_t kBorderlessRollBins[] = {
    kBorderlessBannerBin, kBorderlessRollBin, 534, 535, 538, 539};

// How much larger than the print area the raster of a borderless page is.
struct Overspray {
  int32_t key;  // the paper's size code
  POINT roll;
  POINT sheet;
};
constexpr Overspray kOversprays[] = {{652, {-24, 58}, {0, 0}}, {604, {28, 150}, {0, 63}}};
constexpr Overspray kUsualOverspray{0, {28, 126}, {28, 60}};

POINT OversprayOf(const PRTSTRUCT3& prt) {
  if (!(prt.ex_option & KVCG_EX_TB)) return {};
  const Overspray* special = resource_select_from(kOversprays, prt.paper_ID);
  const Overspray& overspray = special != nullptr ? *special : kUsualOverspray;
  if (std::ranges::count(kBorderlessRollBins, prt.bin_ID) != 0) return overspray.roll;
  return prt.bin_ID == kBorderlessSheetBin ? overspray.sheet : POINT{};
}

bool SecondAttribute(const PageInfo& page) {
  if (page.empty_job) return !page.parity && page.page_counter % 2 == 0;
  return page.second_attribute != 0;
}

}  // namespace

void converter_set_rasterinfo_from_parameter_1(RasterInfo& raster, const PRTSTRUCT3& prt) {
  const POINT overspray = OversprayOf(prt);
  raster.resolution = prt.src_resolution;
  raster.bytes_per_pixel = prt.src_format == kPixelRgb ? 3 : 1;
  raster.width = prt.src_print_area_ex.x + overspray.x;
  raster.height = prt.src_print_area_ex.y + overspray.y;
}

void converter_set_rasterinfo_from_parameter_2(RasterInfo& raster, const PageInfo& page) {
  raster.top_skip = page.top_skip;
}

std::optional<int> converter_get_page_attribute(const PageInfo& page, int kind) {
  switch (kind) {
    case KVCG_PAGE_WIDTH:
      return page.page_width;
    case KVCG_PAGE_HEIGHT:
      return page.page_height;
    case KVCG_PAGE_FLAG_2:
      return SecondAttribute(page);
    case KVCG_PAGE_FLAG_3:
      return page.third_attribute == 1 || SecondAttribute(page);
    default:
      return std::nullopt;
  }
}

}  // namespace kvcg::frontend

// The table sections for command language 3, which come from resources alone.
#include "calibration/generators.h"
#include "calibration/mode_resources.h"
#include "calibration/resource_control.h"

namespace kvcg::calibration {
namespace {

constexpr int kErrNoHeadRatios = 6150;
constexpr int kErrNoInkSet = 6391;

}  // namespace

Product CDG_RCGenerateSlut(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode) {
  const ModeResources found(resources, mode, Calibration::kRaster, kRCSlutCodes);
  const HeadRatios ratios =
      resources.Load(found.head_ratios_key(), kErrNoHeadRatios, CDG_CreateRCHeadResParser);
  return WriteRCSection(resources.heap(),
                        {found.LoadInkSettings(ratios.inks), ratios, found.table_levels()});
}

Product CDG_IMSGenerateSlut(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode) {
  const ModeResources found(resources, mode, Calibration::kIMS, kIMSSlutCodes);
  return WriteIMSSection(resources.heap(), found.LoadInkSettings(InksOf(mode, kErrNoInkSet)));
}

}  // namespace kvcg::calibration

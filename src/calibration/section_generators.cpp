// The table sections for command language 3, which come from resources alone.
#include "calibration/generators.h"
#include "calibration/mode_resources.h"
#include "calibration/resource_control.h"

namespace kvcg::calibration {
namespace {

constexpr int kErrNoHeadRatios = 6150;
constexpr int kErrNoInkSet = 6391;

InkSettings LoadInkSettings(const ModeResources& found, Bytes inks) {
  InkSettings settings{inks, found.LoadMicroInfo(), {}};
  const ModeDutyTable duties = found.LoadDutyTable();
  for (size_t i = 0; i < inks.size(); ++i) settings.duty[i] = duties.LimitOf(inks[i]);
  return settings;
}

}  // namespace

void CDG_RCGenerateSlut(RCSlutGenerator& generator, const CDG_PRINT_MODE_INFO& mode) {
  ResourceManager& resources = generator.resources;
  const ModeResources found(resources, mode, Calibration::kRaster, kRCSlutCodes);
  const HeadRatios ratios =
      resources.Load(found.head_ratios_key(), kErrNoHeadRatios, CDG_CreateRCHeadResParser);
  generator.product = WriteRCSection(
      resources.heap(), {LoadInkSettings(found, ratios.inks), ratios, found.table_levels()});
}

void CDG_IMSGenerateSlut(IMSSlutGenerator& generator, const CDG_PRINT_MODE_INFO& mode) {
  ResourceManager& resources = generator.resources;
  const ModeResources found(resources, mode, Calibration::kIMS, kIMSSlutCodes);
  generator.product =
      WriteIMSSection(resources.heap(), LoadInkSettings(found, InksOf(mode, kErrNoInkSet)));
}

}  // namespace kvcg::calibration

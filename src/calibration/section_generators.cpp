// The table sections for command language 3, which come from resources alone.
#include "calibration/generators.h"
#include "calibration/mode_resources.h"
#include "calibration/resource_control.h"

namespace kvcg::calibration {
namespace {

constexpr int kErrNoHeadRatios = 6150;
constexpr int kErrNoInkSet = 6391;

// A section's resources are all read before anything is looked up in them, so that a missing or
// malformed one is reported ahead of a mode or an ink that they lack.
struct SettingsTables {
  MicroResParser micros;
  ModeDutyTable duties;
};

SettingsTables LoadSettingsTables(const ModeResources& found) {
  MicroResParser micros = found.LoadMicroTable();
  return {micros, found.LoadDutyTable()};
}

InkSettings InkSettingsOf(const ModeResources& found, const SettingsTables& tables, Bytes inks) {
  InkSettings settings{inks, found.MicroInfoIn(tables.micros), {}};
  for (size_t i = 0; i < inks.size(); ++i) settings.duty[i] = tables.duties.LimitOf(inks[i]);
  return settings;
}

}  // namespace

void CDG_RCGenerateSlut(RCSlutGenerator& generator, const CDG_PRINT_MODE_INFO& mode) {
  ResourceManager& resources = generator.resources;
  const ModeResources found(resources, mode, Calibration::kRaster, kRCSlutCodes);
  const HeadRatios ratios =
      resources.Load(found.head_ratios_key(), kErrNoHeadRatios, CDG_CreateRCHeadResParser);
  const SettingsTables tables = LoadSettingsTables(found);
  // An ink without head ratios is the first thing that the section's contents can lack.
  for (const uint8_t ink : ratios.inks) CDG_GetRCHeadResTableID(ratios, ink);
  generator.product = WriteRCSection(
      resources.heap(), {InkSettingsOf(found, tables, ratios.inks), ratios, found.table_levels()});
}

void CDG_IMSGenerateSlut(IMSSlutGenerator& generator, const CDG_PRINT_MODE_INFO& mode) {
  ResourceManager& resources = generator.resources;
  const ModeResources found(resources, mode, Calibration::kIMS, kIMSSlutCodes);
  const SettingsTables tables = LoadSettingsTables(found);
  const Bytes inks = InksOf(mode, kErrNoInkSet);
  generator.product = WriteIMSSection(resources.heap(), InkSettingsOf(found, tables, inks));
}

}  // namespace kvcg::calibration

/*
 * Gathers what a generator needs of a print mode into one manager, for raster or IMS calibration
 * and for command language 2 or 3. The language 2 functions go through ModeResources and its
 * tables; the language 3 ones load one stored section and take the dot sizes ink by ink. Both fill
 * the same structs, and the accessors choose their source by the type held in `source`. The order
 * of the loads decides which code a mode with several failures reports.
 */
#include "calibration/resource_control.h"

#include "calibration/ink_order.h"

namespace kvcg::calibration {
namespace {

// Each manager has a range of codes; the failures are offsets in it.
constexpr int kRCLanguage2 = 5000;
constexpr int kRCLanguage3 = 5100;
constexpr int kIMSLanguage2 = 5200;
constexpr int kIMSLanguage3 = 5300;

constexpr int kNoInkResourceId = 10;
constexpr int kNoStoredSection = 20;
constexpr int kOtherStoredInks = 23;
constexpr int kNoDotSizes = 50;
constexpr int kNoHeadRatios = 60;
constexpr int kOtherHeadRatioInks = 63;
constexpr int kNoInkSet = 70;
constexpr int kTooManyMicroValues = 72;

constexpr int kErrTooManyIMSMicroValues = 5260;

// The code is for a wrong count, the one after it for wrong inks.
void CheckInks(Bytes stored, Bytes inks, int code) {
  // The count is checked first because std::equal reads as many stored inks as `inks` has. For a
  // stored raster section the codes are 5123 for the count and 5124 for the inks, which must also
  // be in the same order.
  if (stored.size() != inks.size()) throw code;
  if (!std::equal(inks.begin(), inks.end(), stored.begin())) throw code + 1;
}

Owned<DotSizes> LoadBlockDotSizes(ResourceManager& resources, const ModeResources& found,
                                  int code_range) {
  return MakeOwned<BlockDotSizes>(resources.heap(), resources, found.dot_sizes_key(),
                                  code_range + kNoDotSizes);
}

Owned<DotSizes> LoadInkDotSizes(ResourceManager& resources, Bytes inks, int code_range) {
  return MakeOwned<InkDotSizes>(resources.heap(), resources, inks, code_range + kNoInkResourceId);
}

}  // namespace

Bytes InksOf(const CDG_PRINT_MODE_INFO& mode, int no_ink_set_code) {
  const Bytes inks = CDGGetDitherColorOrder(mode.output_type);
  if (inks.empty()) throw no_ink_set_code;
  return inks;
}

const MicroInfo& ResCtlMgr::cb_getMicroInfo() const {
  // The count is tested here and not at loading, so a manager can be made with too large a count
  // and throws only when the micro values are asked for.
  if (micro.count > micro.values.size()) throw too_many_micro_values_code;
  return micro;
}

DutyLimitInfo ResCtlMgr::cb_getDutyCorrectInfo(uint8_t ink) const {
  if (const auto* table = std::get_if<ModeDutyTable>(&source)) return table->LimitOf(ink);
  if (const auto* stored = std::get_if<RCSection>(&source)) {
    return CDG_GetRCSlutDutyData(*stored, ink);
  }
  // InkSettings is the one alternative left here; the language 3 IMS manager holds it.
  return CDG_GetIMSSlutDutyData(std::get<InkSettings>(source), ink);
}

Bytes RCResCtlMgr::cb_getHeadRatio(uint8_t ink) const {
  const auto* stored = std::get_if<RCSection>(&source);
  // `ratios` is set for both languages, but with language 3 the percentages come from the stored
  // section.
  return stored ? CDG_GetRCSlutHeadRatio(*stored, ink) : CDG_GetRCHeadResData(ratios, ink);
}

RCResCtlMgr CDG_CreateRCResCtlMgrQRSL2(ResourceManager& resources,
                                       const CDG_PRINT_MODE_INFO& mode) {
  const ModeResources found(resources, mode, Calibration::kRaster, kRCLanguage2);
  const MicroInfo micro = found.LoadMicroInfo();
  Owned<DotSizes> dot_sizes = LoadBlockDotSizes(resources, found, kRCLanguage2);
  const HeadRatios ratios = resources.Load(found.head_ratios_key(), kRCLanguage2 + kNoHeadRatios,
                                           CDG_CreateRCHeadResParser);
  // The ratios must list exactly the mode's inks, in output order, since the table is written for
  // those inks and looks its ratios up by ink.
  CheckInks(ratios.inks, InksOf(mode, kRCLanguage2 + kNoInkSet),
            kRCLanguage2 + kOtherHeadRatioInks);
  const ModeDutyTable duties = found.LoadDutyTable();
  return {{micro, kRCLanguage2 + kTooManyMicroValues, std::move(dot_sizes), duties},
          ratios,
          found.table_levels()};
}

RCResCtlMgr CDG_CreateRCResCtlMgrQRSL3(ResourceManager& resources,
                                       const CDG_PRINT_MODE_INFO& mode) {
  const Bytes inks = InksOf(mode, kRCLanguage3 + kNoInkSet);
  Owned<DotSizes> dot_sizes = LoadInkDotSizes(resources, inks, kRCLanguage3);
  const RCSection stored = resources.Load({kRCSectionId, ResourceKind::kRCSection},
                                          kRCLanguage3 + kNoStoredSection, CDG_RCCreateSlutParser);
  CheckInks(stored.ratios.inks, inks, kRCLanguage3 + kOtherStoredInks);
  return {{stored.settings.micro, kRCLanguage3 + kTooManyMicroValues, std::move(dot_sizes), stored},
          stored.ratios,
          stored.levels};
}

ResCtlMgr CDG_CreateIMSResCtlMgrQRSL2(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode) {
  const ModeResources found(resources, mode, Calibration::kIMS, kIMSLanguage2);
  const MicroInfo micro = found.LoadMicroInfo();
  const ModeDutyTable duties = found.LoadDutyTable();
  // Elements of a braced list are evaluated left to right, so the dot sizes are made after the
  // duties are loaded; the raster function for language 2 takes them before.
  return {micro, kErrTooManyIMSMicroValues, LoadBlockDotSizes(resources, found, kIMSLanguage2),
          duties};
}

ResCtlMgr CDG_CreateIMSResCtlMgrQRSL3(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode) {
  const Bytes inks = InksOf(mode, kIMSLanguage3 + kNoInkSet);
  Owned<DotSizes> dot_sizes = LoadInkDotSizes(resources, inks, kIMSLanguage3);
  const InkSettings stored =
      resources.Load({kIMSSectionId, ResourceKind::kIMSSection}, kIMSLanguage3 + kNoStoredSection,
                     CDG_IMSCreateSlutParser);
  return {stored.micro, kIMSLanguage3 + kTooManyMicroValues, std::move(dot_sizes), stored};
}

}  // namespace kvcg::calibration

#include "calibration/resource_control.h"

#include "calibration/ink_order.h"
#include "calibration/mode_resources.h"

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
constexpr int kErrNoStoredHeadRatioInk = 2340;
constexpr int kErrNoStoredDutyLimit = 2731;

// The code is for a wrong count, the one after it for wrong inks.
void CheckInks(Bytes stored, Bytes inks, int code) {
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
  if (settings.micro.count > settings.micro.values.size()) throw too_many_micro_values_code;
  return settings.micro;
}

// Only a stored IMS section can lack one of the mode's inks.
DutyLimitInfo ResCtlMgr::cb_getDutyCorrectInfo(uint8_t ink) const {
  const auto position = PositionOf(ink, settings.inks);
  if (!position) throw kErrNoStoredDutyLimit;
  return settings.duty[*position];
}

RCResCtlMgr CDG_CreateRCResCtlMgrQRSL2(ResourceManager& resources,
                                       const CDG_PRINT_MODE_INFO& mode) {
  const ModeResources found(resources, mode, Calibration::kRaster, kRCLanguage2);
  const Bytes inks = InksOf(mode, kRCLanguage2 + kNoInkSet);
  ResCtlMgr common{found.LoadInkSettings(inks), LoadBlockDotSizes(resources, found, kRCLanguage2),
                   kRCLanguage2 + kTooManyMicroValues};
  const HeadRatios ratios = resources.Load(found.head_ratios_key(), kRCLanguage2 + kNoHeadRatios,
                                           CDG_CreateRCHeadResParser);
  CheckInks(ratios.inks, inks, kRCLanguage2 + kOtherHeadRatioInks);
  return {std::move(common), ratios, found.table_levels(), kErrNoHeadRatioInk};
}

RCResCtlMgr CDG_CreateRCResCtlMgrQRSL3(ResourceManager& resources,
                                       const CDG_PRINT_MODE_INFO& mode) {
  const Bytes inks = InksOf(mode, kRCLanguage3 + kNoInkSet);
  Owned<DotSizes> dot_sizes = LoadInkDotSizes(resources, inks, kRCLanguage3);
  const RCSection stored = resources.Load({kRCSectionId, ResourceKind::kRCSection},
                                          kRCLanguage3 + kNoStoredSection, CDG_RCCreateSlutParser);
  CheckInks(stored.ratios.inks, inks, kRCLanguage3 + kOtherStoredInks);
  return {{stored.settings, std::move(dot_sizes), kRCLanguage3 + kTooManyMicroValues},
          stored.ratios,
          stored.levels,
          kErrNoStoredHeadRatioInk};
}

ResCtlMgr CDG_CreateIMSResCtlMgrQRSL2(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode) {
  const ModeResources found(resources, mode, Calibration::kIMS, kIMSLanguage2);
  return {found.LoadInkSettings(CDGGetDitherColorOrder(mode.output_type)),
          LoadBlockDotSizes(resources, found, kIMSLanguage2), kErrTooManyIMSMicroValues};
}

ResCtlMgr CDG_CreateIMSResCtlMgrQRSL3(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode) {
  const Bytes inks = InksOf(mode, kIMSLanguage3 + kNoInkSet);
  Owned<DotSizes> dot_sizes = LoadInkDotSizes(resources, inks, kIMSLanguage3);
  return {resources.Load({kIMSSectionId, ResourceKind::kIMSSection},
                         kIMSLanguage3 + kNoStoredSection, CDG_IMSCreateSlutParser),
          std::move(dot_sizes), kIMSLanguage3 + kTooManyMicroValues};
}

}  // namespace kvcg::calibration

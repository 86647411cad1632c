// The calibration table from the printer's own density measurements.
#include "calibration/dot_mix.h"
#include "calibration/formats/calibration_table.h"
#include "calibration/generators.h"
#include "calibration/level_positions.h"
#include "calibration/resource_control.h"

namespace kvcg::calibration {
namespace {

constexpr int kErrNoInkSet = 6230;
constexpr int kErrMicroCount = 6232;

ResCtlMgr CreateManager(ResourceManager& resources, CDG_MODE language,
                        const CDG_PRINT_MODE_INFO& mode) {
  if (language == CDG_MODE_QRSL2) return CDG_CreateIMSResCtlMgrQRSL2(resources, mode);
  if (language == CDG_MODE_QRSL3) return CDG_CreateIMSResCtlMgrQRSL3(resources, mode);
  // Any other language fails with 6201.
  throw kIMSDataCodes + kBadArgument;
}

// Holds what the curves of all inks of one request share, so that the manager is created and the
// measurements are parsed once and not for each ink.
struct CurveBuilder {
  Heap& heap;
  ResCtlMgr manager;
  IMSPreCorrectParser measured;
  Bytes head_in_use;

  // Ties an ink's measurements to the correction: the callback looks up the measured value for one
  // micro value, given the ink, the base and the heads in use. A mode without micro values is
  // refused first, as there would be nothing to look up.
  MeasuredCorrection CorrectionOfInk(uint8_t ink) const {
    const MicroInfo& micro = manager.cb_getMicroInfo();
    if (micro.count == 0) throw kErrMicroCount;
    // A weak ink may ask for more than the full rate; the curve saturates later, as a whole.
    return {heap, micro, UINT16_MAX, kIMSDataCodes, [&](uint8_t value) {
              return CDG_GetIMSPreCorrectData(measured, {ink, micro.base, value, head_in_use});
            }};
  }

  ToneCurve CurveOfInk(uint8_t ink) const {
    const MeasuredCorrection correction = CorrectionOfInk(ink);
    const DotMix mix(*manager.dot_sizes, ink, kIMSDataCodes);
    const LevelTable amounts = Rounded(mix.Amounts());
    // Compares the ink amounts of the plain mix with those of the corrected mix. Each level of the
    // curve becomes the place on the plain scale that yields the corrected amount.
    ToneCurve curve = CurveOf(FindPositions(amounts, Rounded(mix.Amounts(correction))));

    const DutyLimitInfo duty = manager.cb_getDutyCorrectInfo(ink);
    // Limits the curve in place. This has to come before the change of scale below, because the
    // limit applies to the curve on the plain scale.
    FailingAs(kIMSDataCodes + kBadDutyLimit,
              [&] { CDGDutyLimitCorrect(heap, curve, kLevelUnit, duty); });

    const auto change = manager.dot_sizes->cb_getSmlChgData(ink);
    if (!change) return curve;
    // The limiter may have moved the curve, so the earlier positions no longer serve. They are
    // found again from the amounts along the limited curve, then moved onto the printer's scale.
    return CurveOf(ChangePositions(FindPositions(amounts, AmountsAlong(amounts, curve)), *change));
  }
};

}  // namespace

void CDG_IMSGenerateData(IMSDataGenerator& generator, const CDG_IMS_PARAM& request) {
  ResourceManager& resources = generator.resources;
  const Bytes inks = InksOf(request.print_mode, kErrNoInkSet);
  const auto parse = [&] {
    return CDG_CreateIMSPreCorrectParser(RequestBlock(request.data, request.size));
  };
  // The members are initialised in order, so an unsupported language is reported before malformed
  // measurements.
  const CurveBuilder builder{resources.heap(),
                             CreateManager(resources, generator.language, request.print_mode),
                             FailingAs(kIMSDataCodes + kBadMeasurements, parse),
                             RequestBlock(request.head_in_use, request.head_count)};
  CBDataFormatGenerator writer = FailingAs(kIMSDataCodes + kNoTableWriter, [&] {
    return CDGCreateCBDataFormatGenerator(resources.heap(), inks);
  });
  for (const uint8_t ink : inks) CDGSetCBCorrectData(writer, ink, builder.CurveOfInk(ink));
  // The product is set only after every ink has its curve; a failure before that leaves it as it
  // was.
  generator.product = CDGGetCBFormatData(std::move(writer));
}

}  // namespace kvcg::calibration

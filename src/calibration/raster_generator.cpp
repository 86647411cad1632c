// The banding-correction table. A raster's curve blends the curves of the head groups by the share
// of that raster's dots that each group lays.
#include "calibration/dot_mix.h"
#include "calibration/generators.h"
#include "calibration/head_shares.h"
#include "calibration/raster_layout.h"
#include "calibration/resource_control.h"

namespace kvcg::calibration {
namespace {

constexpr int kErrArgument = kRCDataCodes + kBadArgument;
constexpr int kErrMicroCount = 6035;
constexpr int kErrNoInkSet = 6036;
// A head group whose mask names no heads is refused with this code, since no row could give it a
// share.
constexpr int kErrEmptyHeadGroup = 2101;

constexpr uint8_t kOnlyTableId[] = {0};
// Each level at its own index. It needs static storage because the table layout holds a view of
// it, and AddRow reads that view long after createBRSFormatGen has returned.
constexpr auto kEveryLevel = [] {
  std::array<uint8_t, kLevels> levels{};
  for (int level = 0; level < kLevels; ++level) levels[level] = level;
  return levels;
}();

// The fractional level that lays `wanted`, or the nearer end of the scale when none does.
double LevelLaying(const ToneCurve& amounts, double wanted) {
  // Takes the first step of the curve that holds `wanted` and divides it in proportion. With
  // amounts of 4 at level 10 and 6 at level 11, a wanted 5 gives 10.5. kEpsilon lets a value that
  // rounding left just under `low` still match.
  for (int level = 0; level < kTopLevel; ++level) {
    const double low = amounts[level];
    const double high = amounts[level + 1];
    if (wanted >= low - kEpsilon && wanted < high) return level + (wanted - low) / (high - low);
  }
  return wanted < amounts[0] ? 0 : kTopLevel;
}

RCResCtlMgr CreateManager(ResourceManager& resources, CDG_MODE language,
                          const CDG_PRINT_MODE_INFO& mode) {
  if (language == CDG_MODE_QRSL2) return CDG_CreateRCResCtlMgrQRSL2(resources, mode);
  if (language == CDG_MODE_QRSL3) return CDG_CreateRCResCtlMgrQRSL3(resources, mode);
  throw kErrArgument;
}

RCHeadCorrectParser ParseMeasurements(const CDG_RC_PARAM& request) {
  return FailingAs(kRCDataCodes + kBadMeasurements, [&] {
    return CDG_RCCreateHeadCorrectParser(RequestBlock(request.data, request.size));
  });
}

SampleForm FormOf(const CDG_RC_PARAM& request) {
  if (request.sample_form == CDG_SAMPLES_16BIT) return SampleForm::k16Bit;
  if (request.sample_form == CDG_SAMPLES_8BIT) return SampleForm::k8Bit;
  throw kErrArgument;
}

// Builds the table ink by ink: CorrectGroups fills m_curves, FillZones walks the zones, and AddRow
// weighs the curves by m_shares, which createHeadRatio refills for the row. Both vectors are
// overwritten as the work goes on, so a curve or share is valid only for the ink or row in hand.
class BandingTableBuilder {
 public:
  BandingTableBuilder(ResourceManager& resources, CDG_MODE language, const CDG_RC_PARAM& request);
  Product Build() &&;

 private:
  // One zone of one ink.
  struct Area {
    uint8_t ink;
    uint64_t first_row;
    uint64_t rows;
    uint64_t first_raster;
    uint64_t rasters;
  };

  BRSDataFormatGenerator createBRSFormatGen() const;
  Vector<MeasuredCorrection> MeasureGroups(uint8_t ink) const;
  void CorrectGroups(uint8_t ink);
  void FillZones(uint8_t ink);
  void generateRCAreaData1(const Area& area);
  void generateRCAreaData2(const Area& area);
  void AddRow(uint8_t ink, uint64_t row, ToneCurve& sum);
  void createHeadRatio(uint8_t ink, uint64_t row);

  // Members are initialised in this order, and later ones read earlier ones: m_layout needs
  // m_manager, m_writer needs m_form, m_layout and m_inks, and the two vectors need the group
  // count in m_measured. Moving one can make another read an unset member, and changes which
  // failure is thrown first.
  Heap& m_heap;
  Bytes m_inks;
  RCResCtlMgr m_manager;
  RCHeadCorrectParser m_measured;
  SampleForm m_form;
  RasterLayout m_layout;
  BRSDataFormatGenerator m_writer;
  Vector<ToneCurve> m_curves;  // of each head group, for the ink in hand
  Vector<ToneCurve> m_shares;  // of each head group, for the row in hand
  LinearInterpolationInfo m_share_line;
};

BandingTableBuilder::BandingTableBuilder(ResourceManager& resources, CDG_MODE language,
                                         const CDG_RC_PARAM& request)
    : m_heap(resources.heap()),
      m_inks(InksOf(request.print_mode, kErrNoInkSet)),
      m_manager(CreateManager(resources, language, request.print_mode)),
      m_measured(ParseMeasurements(request)),
      m_form(FormOf(request)),
      m_layout(PlanRasters(request.print_mode.v_resolution, request.table_resolution,
                           m_manager.cb_getRasterPerHeadRatio(),
                           m_manager.cb_getHeadRatioRaster())),
      m_writer(createBRSFormatGen()),
      m_curves(m_measured.group_masks.size(), m_heap),
      m_shares(m_measured.group_masks.size(), m_heap),
      m_share_line(m_heap) {
  if (m_measured.group_masks.empty()) throw kErrArgument;
}

BRSDataFormatGenerator BandingTableBuilder::createBRSFormatGen() const {
  const Bytes levels =
      m_form == SampleForm::k16Bit ? Bytes(kEveryLevel) : m_manager.cb_getBRSGrad();
  const BandingLayout layout{m_form,      m_layout.raster_divisor, m_layout.rasters, m_inks, levels,
                             kOnlyTableId};
  return FailingAs(kRCDataCodes + kNoTableWriter,
                   [&] { return CDGCreateBRSDataFormatGenerator(m_heap, layout); });
}

// Callable on an expiring builder only, since the writer is moved out and nothing can be added
// afterwards.
Product BandingTableBuilder::Build() && {
  for (const uint8_t ink : m_inks) {
    CorrectGroups(ink);
    FillZones(ink);
  }
  return CDGGetBRSFormatData(std::move(m_writer));
}

Vector<MeasuredCorrection> BandingTableBuilder::MeasureGroups(uint8_t ink) const {
  const MicroInfo& micro = m_manager.cb_getMicroInfo();
  if (micro.count == 0) throw kErrMicroCount;
  Vector<MeasuredCorrection> corrections(m_heap);
  for (size_t group = 0; group < m_curves.size(); ++group) {
    corrections.emplace_back(m_heap, micro, kFullScale, kRCDataCodes, [&](uint8_t value) {
      return CDG_RCGetHeadCorrectData(m_measured, {group, ink, micro.base, value});
    });
  }
  return corrections;
}

void BandingTableBuilder::CorrectGroups(uint8_t ink) {
  const Vector<MeasuredCorrection> corrections = MeasureGroups(ink);
  const DotMix mix(*m_manager.dot_sizes, ink, kRCDataCodes);
  const ToneCurve amounts = mix.Amounts();
  const DutyLimitInfo duty = m_manager.cb_getDutyCorrectInfo(ink);

  for (size_t group = 0; group < m_curves.size(); ++group) {
    // The reference is to the stored curve, so the steps below change it in place. The amounts
    // that the corrected group lays become the levels at which the uncorrected mix lays the same.
    // If the group lays at level 100 what the plain mix lays at 105.5, entry 100 becomes 105.5 *
    // kLevelUnit.
    ToneCurve& curve = m_curves[group] = mix.Amounts(corrections[group]);
    for (double& value : curve) value = Round<uint16_t>(LevelLaying(amounts, value) * kLevelUnit);
    // The limit comes last because it works on levels, not on amounts.
    FailingAs(kRCDataCodes + kBadDutyLimit,
              [&] { CDGDutyLimitCorrect(m_heap, curve, kLevelUnit, duty); });
  }
}

void BandingTableBuilder::FillZones(uint8_t ink) {
  Area area{.ink = ink, .first_row = 0, .rows = 0, .first_raster = 1, .rasters = 0};
  // Rows and rasters run on from zone to zone, so this has to be the order of the rows in the
  // table. With 2, 4 and 2 rows and three rasters a row, the zones start at rows 0, 2 and 6 and at
  // rasters 1, 7 and 19.
  for (const Zone zone : {kUpperZone, kNormalZone, kLowerZone}) {
    area.rows = m_manager.cb_getHeadRatioRaster()[zone];
    area.rasters = m_layout.rasters[zone];
    if (m_layout.averaging) {
      generateRCAreaData2(area);
    } else {
      generateRCAreaData1(area);
    }
    area.first_row += area.rows;
    area.first_raster += area.rasters;
  }
}

// Each row is repeated over several rasters.
void BandingTableBuilder::generateRCAreaData1(const Area& area) {
  // The rows times the step come to area.rasters, as PlanRasters accepts no other count, so the
  // running number ends where the next zone begins.
  uint64_t raster = area.first_raster;
  for (uint64_t row = 0; row < area.rows; ++row) {
    ToneCurve values{};
    AddRow(area.ink, area.first_row + row, values);
    for (double& value : values) value /= 100;
    for (uint32_t i = 0; i < m_layout.step; ++i) {
      CDGSetBRSCorrectData(m_writer, kOnlyTableId[0], raster++, area.ink, values);
    }
  }
}

// Each raster is the mean of several rows, taken round the zone.
void BandingTableBuilder::generateRCAreaData2(const Area& area) {
  uint64_t row = 0;
  for (uint64_t raster = 0; raster < area.rasters; ++raster) {
    ToneCurve values{};
    for (uint32_t i = 0; i < m_layout.step; ++i) {
      // `row` is not reset between rasters, so each goes on where the last one stopped. Four rows
      // at a step of 3 give 0 1 2, 3 0 1, 2 3 0 and 1 2 3, using each row three times. An empty
      // zone has no rasters, so no remainder by zero is taken.
      AddRow(area.ink, area.first_row + row++ % area.rows, values);
    }
    for (double& value : values) value = value / m_layout.step / 100;
    CDGSetBRSCorrectData(m_writer, kOnlyTableId[0], area.first_raster + raster, area.ink, values);
  }
}

// Adds a hundred times the row's curve, at each of the table's levels.
void BandingTableBuilder::AddRow(uint8_t ink, uint64_t row, ToneCurve& sum) {
  createHeadRatio(ink, row);
  const Bytes levels = m_writer.layout.levels;
  for (size_t i = 0; i < levels.size(); ++i) {
    double blend = 0;
    for (size_t group = 0; group < m_curves.size(); ++group) {
      blend += m_curves[group][levels[i]] * m_shares[group][levels[i]];
    }
    // Adds to what is there, so callers start from zeroed values. The index is the place in
    // `levels`, not the level: with levels 0, 128 and 255, sum[1] belongs to level 128.
    sum[i] += blend;
  }
}

// Fills m_shares for one row. Each group's percentage is worked out at the levels that the ratio
// table has and then interpolated to the full scale, since AddRow may ask for levels in between.
void BandingTableBuilder::createHeadRatio(uint8_t ink, uint64_t row) {
  const Bytes table = m_manager.cb_getHeadRatio(ink);
  const Bytes levels = m_manager.cb_getHeadRatioGrad();
  ToneCurve x;
  ToneCurve y;
  std::copy(levels.begin(), levels.end(), x.begin());

  for (size_t group = 0; group < m_shares.size(); ++group) {
    const uint8_t mask = m_measured.group_masks[group];
    if (mask == 0) throw kErrEmptyHeadGroup;
    for (size_t point = 0; point < levels.size(); ++point) {
      y[point] = GroupShare(PercentagesAt(m_manager.ratios, table, row, point),
                            m_manager.cb_getHeadNum(), mask);
    }
    FailingAs(kRCDataCodes + kBadMeasuredCurve, [&] {
      CDGReStructLinearInterpolationInfo(m_share_line, {x.data(), levels.size()},
                                         {y.data(), levels.size()});
      // A level that the ratios do not reach would get no share at all, and so no ink.
      Expect(levels.front() == 0 && levels.back() == kTopLevel &&
             std::is_sorted(levels.begin(), levels.end()));
    });
    CDGLinearInterpolation_256(m_share_line, m_shares[group]);
  }
}

}  // namespace

// The product is assigned only once the table is finished, so a throw on the way leaves the
// generator's earlier product as it was.
void CDG_RCGenerateData(RCDataGenerator& generator, const CDG_RC_PARAM& request) {
  generator.product = BandingTableBuilder(generator.resources, generator.language, request).Build();
}

}  // namespace kvcg::calibration

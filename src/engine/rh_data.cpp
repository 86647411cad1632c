// Builds the RH record from data of its own, and the descriptors that the getters hand out.
#include "engine/rh_data.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "engine/data/duty_factor.h"
#include "engine/data/error_slot.h"
#include "engine/data/lut_builder.h"
#include "engine/data/qrsl2_builder.h"
#include "engine/data/sml_builder.h"
#include "engine/rh_blocks.h"
#include "platform/arithmetic.h"

namespace kvcg {
namespace {

// Fills one record with pointers to encoded byte blocks, then cuts the smaller descriptors for the
// getters out of it. DQMCreateRHData runs an RHBuilder once: BuildData makes the source tables,
// the Add steps encode them through Keep, and Describe copies the finished record into its parts.
// The blocks belong to the RHData, so the pointers in the records last as long as that object.
// Equal dither matrices and equal dot rate tables are stored once and referred to by index. The
// getters build nothing; they check their arguments and return references into the RHData.
enum : int {
  kErrInkOrder = 7201,
  kErrInkCount = 7211,
  kErrPhotoInkCount = 7213,
  kErrTooManyMatrices = 7214,
  kErrTooManyColors = 7215,
  kErrLutNoRecord = 7231,
  kErrNoLutOfKind = 7234,  // plus the kind
  kErrLutKind = 7237,
  kErrDitherIndex = 7241,
  kErrDitherNoRecord = 7242,
  kErrNoDutyRecord = 7251,
  kErrDutyFactor = 7253,
  kErrMixedDuty = 7254,
  kErrUBECNoRecord = 7262,
  kErrNoUBECSet = 7264,
  kErrUBECIndex = 7266,
  kErrVerticalOffset = 7701,
  kCauseTooManyMatrices = 7702,
  kErrMatrixWidth = 7703,
  kErrMatrixHeight = 7704,
  kErrVerticalShift = 7705,
  kErrAreasDiffer = 7706,
  kErrNoPhotoLut = 7802,
  kErrTooManyDotRates = 7901,
  kErrTooManyUBECSets = 8501,
  kErrUBECCells = 8502,
};

constexpr int kMatrixWidths[] = {16, 32, 128, 256, 512, 1024};
constexpr int kMaxMatrixHeight = 1024;
// The largest uint8_t, so that the minimum taken in LowerDiffusionKind replaces it with the first
// real kind. An ink that starts at 0 instead stays at 0.
constexpr uint8_t kDiffused = 0xFF;
constexpr DthLayout kPlainThresholds = {
    .threshold_addition = 0, .update_pixels = 1, .data_type = DthLayout::DataType::kBoth};

// The position of `item` among the distinct ones, to which it is added when new.
template <class Item, class Same>
uint8_t Intern(Vector<Item>& distinct, Item item, Same same) {
  // Taken before the append: for a new item the search ends at the old size, which is the index
  // the item then gets. A, B, A gives 0, 1, 0.
  const auto position =
      std::ranges::find_if(distinct, [&](const Item& known) { return same(known, item); }) -
      distinct.begin();
  if (position == std::ssize(distinct)) distinct.push_back(std::move(item));
  return static_cast<uint8_t>(position);
}

class RHBuilder {
 public:
  // m_record refers to the record inside `rh`, so each step writes straight into the result.
  RHBuilder(const JobSources& job, RHData& rh)
      : m_job(job),
        m_colors(job.colors),
        m_rh(rh),
        m_record(rh.whole.data),
        m_photo(job.halftone.intent_type == DQM_INTENT_MGZT) {}

  // The order matters. FillCommon sets m_order for AddLuts and the starting diffusion kinds that
  // AddDotRates lowers; Describe copies the record, so anything written after it would be absent
  // from the parts.
  void Build() {
    BuildData();
    FillCommon();
    if (m_photo) {
      AddPhotoLuts();
    } else {
      AddLuts();
    }
    AddDithers();
    AddDotRates();
    AddCalibration();
    if (m_data.intents[0].ubec) AddUBECSets(m_data.intents[0].ubec->area);
    FillHeader();
    Describe();
  }

 private:
  void BuildData() {
    const int inks = DQMGetOutputColorNum(m_colors);
    // Both duty entries must pass the check or both must fail it; a job with per-ink duty in just
    // one of them is refused.
    RequireOrRecord(
        DQMCheckMDFParam(m_job.param.duty[0], inks) == DQMCheckMDFParam(m_job.param.duty[1], inks),
        kErrMixedDuty);
    const SmlRequest request{.gradation_count = kInkLevels,
                             .need_lut = true,
                             .use_printer_id = true,
                             .apply_duty = HasPerInkDuty(m_job, kErrNoDutyRecord, kErrDutyFactor)};
    BuildLuts(m_data, m_job, m_photo ? LutType::kMGZT : LutType::k3D,
              m_photo ? kGrayLevels : kRHGridCount);
    BuildDithers(m_data, m_job, kPlainThresholds);

    for (int intent = 0; intent < m_job.intent_count(); ++intent) {
      QRSL2IntentData& own = m_data.intents[intent];
      own.sml[0] = DQMCreateQRSL2SmlDataMgr(m_job, intent, 0, request).value();
      // The additional LUT goes into a LUT that BuildLuts has already made. The size passed is the
      // share of one ink: 1024 bytes for 4 inks give 256.
      if (const Bytes extra = m_job.param.additional_lut[intent]; !extra.empty()) {
        DQM8SetQRSL2LutSlcCopyAdditionalLUT(own.lut, extra,
                                            extra.size() / DQMGetLutColorNum(m_colors),
                                            m_job.option, m_colors, m_job.heap);
      }
    }

    QRSL2IntentData& first = m_data.intents[0];
    const auto in_blocks = [](const DthForms& dither) { return dither.ubec.has_value(); };
    // Needs the level tables from the loop above. One dither without the block form is enough to
    // leave `ubec` unset, and Build then skips AddUBECSets.
    if (!m_photo && std::ranges::all_of(first.dither->dithers, in_blocks)) {
      first.ubec = DQMCreateQRSL2UBECDataMgr(first.lut, *first.sml[0], *first.dither, true,
                                             m_colors, m_job.heap);
    }
  }

  // Keeps the block that `write` makes; null for an empty one.
  template <class Write, class... Args>
  const uint8_t* Keep(Write write, const Args&... args) {
    // The returned pointer goes into the block's own buffer, which has to stay where it is when
    // `blocks` grows and moves its vectors. An empty result is not stored, so a stored block
    // always has an address that SizeOf can match.
    HeapByteWriter out(m_job.heap);
    write(out, args...);
    if (out.size() == 0) return nullptr;
    m_rh.whole.size += static_cast<uint32_t>(out.size());
    return m_rh.blocks.emplace_back(out.Release()).data();
  }

  void FillCommon() {
    const int inks = DQMGetOutputColorNum(m_colors);
    // Comes before the loop because m_order has just DQM_RH_MAX_INKS entries.
    RequireOrRecord(inks <= DQM_RH_MAX_INKS, kErrInkOrder);
    // Entries past the last ink keep their own index. AddLuts rounds the ink count up to 4, so
    // with 6 inks it passes 8 entries, and 6 and 7 map to themselves.
    std::iota(m_order.begin(), m_order.end(), 0);
    for (int ink = 0; ink < inks; ++ink) {
      m_order[ink] = DQMGetLutColorOrder(m_colors, DQMGetOutputColorCode(m_colors, ink));
      // A negative index means that the LUT lacks this output ink, and there would be no byte to
      // fetch for it.
      RequireOrRecord(m_order[ink] >= 0, kErrInkOrder);
    }
    RequireOrRecord(inks == 1 || inks >= 4, kErrInkCount);

    const int type = m_job.halftone.ht_type;
    const bool diffused = type == DQM_HT_ERROR_DIFFUSION || type == DQM_HT_HYBRID;
    m_record.common.ink_count = static_cast<uint8_t>(inks);
    std::fill_n(m_record.common.diffusion_kind, inks, diffused ? kDiffused : 0);
    m_record.intent_count = static_cast<uint8_t>(m_job.intent_count());
  }

  void AddLuts() {
    const RHInkOrder order = std::span(m_order).first(RoundUp(DQMGetOutputColorNum(m_colors), 4));
    const QRSL2LutColorData& first = m_data.intents[0].lut.color.value();
    m_record.grid_count = kRHGridCount;
    for (int intent = 0; intent < m_job.intent_count(); ++intent) {
      const QRSL2LutColorData& lut = m_data.intents[intent].lut.color.value();
      // The record has a single pre_position, made from the first intent alone, so the intents may
      // not differ in their grid index or decode table.
      Require(lut.decode == first.decode && lut.grid_pos_index == first.grid_pos_index);
      m_record.lut[intent] = Keep(DQMGetRHLut, lut, order);
      m_record.pre_lut[intent] = Keep(DQMGetRHPreLut, lut, order);
      m_record.gray_table[intent] = Keep(DQMGetRHGrayData, lut, order);
      m_record.grid_position[intent] = Keep(DQMGetRHLutGridPosTable, lut);
      m_record.encode_table[intent] = Keep(DQMGetRHLutEncTable, lut);
      m_record.decode_table[intent] = Keep(DQMGetRHLutDecTable, lut);
      m_record.additional_lut[intent] = Keep(DQMGetRHLutAdditionalLut, lut);
    }
    m_record.pre_position = Keep(DQMGetRHPrePos, first);
  }

  void AddPhotoLuts() {
    const int inks = DQMGetOutputColorNum(m_colors);
    // Narrower than the check in FillCommon, which would also let 1, 4, 5 or 7 inks through.
    RequireOrRecord(inks == 6 || inks == 8, kErrPhotoInkCount);
    m_record.grid_count = kGrayLevels;
    for (int intent = 0; intent < m_job.intent_count(); ++intent) {
      // The LUT must exist although the block kept here does not read it: AddDotRates dereferences
      // it later without a further test.
      RequireOrRecord(m_data.intents[intent].lut.mgzt.has_value(), kErrNoPhotoLut);
      m_record.mgzt_lut[intent] = Keep(DQMGetRHLutMGZT);
    }
  }

  // Both intents have the same dithers.
  void AddDithers() {
    const QRSL2DthDataMgr& dithers = *m_data.intents[0].dither;
    DQM_RH_DITHER_DATA& out = m_record.dither;
    RequireOrRecord(DQMGetHalftoneColorNum(m_colors) <= DQM_RH_MAX_INKS, kErrTooManyColors);
    Vector<const DthMatrix*> distinct(m_job.heap);
    for (int color = 0; color < DQMGetHalftoneColorNum(m_colors); ++color) {
      const int ink = DQMGetOutputColorOrderByHalftoneIndex(m_colors, color);
      const DthOffset* offset = DQMGetQRSL2DthDataMgrDthOffSingleInfo(dithers, 0, ink);
      // The record has a field for the horizontal offset only, so a vertical one cannot be passed
      // on.
      RequireOrRecord(offset != nullptr && offset->vertical == 0, kErrVerticalOffset);
      m_record.common.dither_offset[color] = static_cast<uint16_t>(offset->horizontal);
      // Indexed by halftone colour, while the matrix is looked up by output ink. The list holds
      // pointers into m_data, which outlives it.
      out.matrix_index[color] =
          Intern(distinct, DQMGetQRSL2DthDataMgrDthSingleInfo(dithers, 0, ink), SameMatrix);
    }
    // Has to precede the loop below, which uses the matrix number as an index into the record's
    // arrays.
    RequireWithCause(distinct.size() <= DQM_RH_MAX_DITHERS, kErrTooManyMatrices,
                     kCauseTooManyMatrices);
    for (int ink = 0; ink < DQMGetOutputColorNum(m_colors); ++ink) CheckMatrix(dithers, ink);

    for (const DthMatrix* matrix : distinct) {
      const int i = out.matrix_count++;
      out.width[i] = static_cast<uint16_t>(matrix->width);
      out.height[i] = static_cast<uint16_t>(matrix->height);
      out.h_shift[i] = static_cast<uint16_t>(matrix->h_shift);
      out.mask[i] = Keep(DQMGetDitherMaskData, *matrix);
    }
  }

  static bool SameShape(const DthShape& a, const DthShape& b) { return a == b; }
  // Compares contents, not addresses, so two inks with separate but equal matrices share one mask
  // block.
  static bool SameMatrix(const DthMatrix* a, const DthMatrix* b) {
    return SameShape(*a, *b) && a->thresholds == b->thresholds;
  }

  static void CheckMatrix(const QRSL2DthDataMgr& dithers, int ink) {
    const DthMatrix* matrix = DQMGetQRSL2DthDataMgrDthSingleInfo(dithers, 0, ink);
    RequireOrRecord(std::ranges::count(kMatrixWidths, matrix->width) != 0, kErrMatrixWidth);
    RequireOrRecord(matrix->height <= kMaxMatrixHeight, kErrMatrixHeight);
    // Only h_shift has a place in the record, so a matrix that shifts vertically is refused.
    RequireOrRecord(static_cast<uint16_t>(matrix->v_shift) == 0, kErrVerticalShift);
    for (int area = 1; area < DQMGetQRSL2DthAreaNum(dithers); ++area) {
      // The masks come from area 0 alone. The other areas must match it in shape; their thresholds
      // are not compared.
      RequireOrRecord(SameShape(*matrix, *DQMGetQRSL2DthDataMgrDthSingleInfo(dithers, area, ink)),
                      kErrAreasDiffer);
    }
  }

  // Kinds go by output ink; an upper colour is none and has no say.
  void LowerDiffusionKind(int color, const SmlTable& levels) {
    const int ink = m_colors.output.Find(DQMGetHalftoneColorCode(m_colors, color));
    if (ink < 0) return;
    uint8_t& kind = m_record.common.diffusion_kind[ink];
    // Keeps the minimum over all colours of the ink and over the intents: from 0xFF, tables of
    // kinds 2 and 1 leave 1, and a table of kind 0 settles it at 0.
    kind = std::min(kind, DotRateKind(levels));
  }

  void AddDotRates() {
    DQM_RH_DITHER_DATA& out = m_record.dither;
    Vector<SmlTable> distinct(m_job.heap);
    // Runs over all intent slots, not just those of the job. With one intent, slot 1 takes min(1,
    // 0) = 0, so its indices are filled from intent 0.
    for (int intent = 0; intent < kMaxIntents; ++intent) {
      QRSL2IntentData& own = m_data.intents[std::min(intent, m_job.intent_count() - 1)];
      for (int color = 0; color < DQMGetHalftoneColorNum(m_colors); ++color) {
        SmlTable levels = m_photo ? DQMGetRHMGZTSml(*own.sml[0], *own.lut.mgzt, color, m_colors)
                                  : DQMGetRHSml(*own.sml[0], color, m_colors);
        // Must read the table before the next statement moves it away.
        LowerDiffusionKind(color, levels);
        out.dot_rate_index[intent][color] =
            Intern(distinct, std::move(levels), DQMCheckSameQRSL2SmlDataEveryColor);
      }
    }
    RequireOrRecord(distinct.size() <= DQM_RH_MAX_DOT_RATES, kErrTooManyDotRates);
    for (const SmlTable& levels : distinct) {
      // A table for which nothing is written gives a null pointer but still takes its slot, so the
      // indices stored above keep pointing at the right tables.
      out.dot_rate[out.dot_rate_count++] = Keep(WriteDotRateTable, levels);
    }
  }

  void AddCalibration() {
    for (int ink = 0; ink < DQMGetOutputColorNum(m_colors); ++ink) {
      // Goes by output ink and uses the first intent's tables for the whole job. The photo table
      // depends on no ink, yet each ink gets a block of its own.
      m_record.calibration[ink] = m_photo ? Keep(DQMGetRHMGZTCalTable)
                                          : Keep(DQMGetRHCalTable, *m_data.intents[0].sml[0],
                                                 DQMGetOutputColorCode(m_colors, ink));
    }
  }

  void AddUBECSets(const QRSL2UBECData& ubec) {
    DQM_RH_UBEC_DATA& out = m_record.ubec;
    RequireOrRecord(ubec.sets.size() <= DQM_RH_MAX_DITHERS, kErrTooManyUBECSets);
    std::ranges::copy(ubec.set_of_color, out.set_index);
    for (const UBECTables& set : ubec.sets) {
      const uint32_t cells = set.blocks_across * set.blocks_down;
      // The number of cells must be a power of two from 8 to 512: 8 x 4 = 32 passes, 6 x 8 = 48
      // does not.
      RequireOrRecord(std::has_single_bit(cells) && cells >= 8 && cells <= 512, kErrUBECCells);
      const uint32_t i = out.set_count++;
      out.blocks_across[i] = static_cast<uint16_t>(set.blocks_across);
      out.blocks_down[i] = static_cast<uint16_t>(set.blocks_down);
      out.block_width[i] = static_cast<uint8_t>(set.block_width);
      out.block_height[i] = static_cast<uint8_t>(set.block_height);
      out.shift[i] = static_cast<uint16_t>(set.shift);
      out.encode[i] = Keep(DQMGetUBECEncTableData, set);
      out.pre_decode[i] = Keep(DQMGetUBECPreDecTableData, set);
      out.post_decode[i] = Keep(DQMGetUBECPostDecTableData, set);
      out.order[i] = Keep(DQMGetUBECOrderTableData, set);
    }
  }

  void FillHeader() {
    const LutResParser& lut = DQMGetLutParser(m_job.resources, 0);
    const bool color = m_job.halftone.output_type != DQM_OUTPUT_MONO;
    RHLutHeader& header = m_rh.header;
    header = {m_colors.output,
              lut.color.dimension,
              color ? lut.color_double_gamma : lut.mono_double_gamma,
              kRHGridCount,
              m_colors.lut,
              {}};
    // Every entry starts neutral, so jobs without per-ink duty and entries past the last output
    // ink still hold a usable factor.
    header.duty.fill(DQM_DUTY_ONE);
    if (DQMCheckMDFParam(DutyOf(m_job.option), m_colors.output.count)) {
      std::copy_n(m_job.option.multi_duty, m_colors.output.count, header.duty.begin());
    }
  }

  uint32_t SizeOf(std::span<const uint8_t* const> pointers) const {
    size_t size = 0;
    for (const Vector<uint8_t>& block : m_rh.blocks) {
      // The record stores no lengths, so blocks are found again by address. Null pointers match
      // nothing, and a block named twice is counted twice.
      size += block.size() * std::ranges::count(pointers, block.data());
    }
    return static_cast<uint32_t>(size);
  }

  void DescribeLut(int kind, std::initializer_list<const uint8_t* const*> pairs) {
    // `size` is a reference that already holds the size of the bare record; only the blocks are
    // added to it.
    auto& [out, size] = m_rh.luts[kind];
    out.intent_count = m_record.intent_count;
    out.pre_position = kind != DQM_RH_MGZT_LUT ? m_record.pre_position : nullptr;
    std::ranges::copy(m_record.calibration, out.calibration);
    out.grid_count = m_record.grid_count;
    size += SizeOf({&out.pre_position, 1}) + SizeOf(out.calibration);
    for (int intent = 0; intent < kMaxIntents; ++intent) {
      // Turns the arrays round: each argument is one table for all intents, while the descriptor
      // has one row per intent. With a single intent the second row is null and adds no size.
      std::ranges::transform(pairs, out.blocks[intent], [&](auto pair) { return pair[intent]; });
      size += SizeOf(out.blocks[intent]);
    }
  }

  void Describe() {
    const DQM_RH_DATA& all = m_record;
    m_rh.common.data = all.common;
    // The position in this list is the block's index in the descriptor. The first one must be
    // present whenever the kind is, since DQMGetRHLutData tests blocks[0][0].
    DescribeLut(DQM_RH_PRE_LUT, {all.pre_lut, all.additional_lut, all.gray_table, all.encode_table,
                                 all.decode_table, all.grid_position});
    DescribeLut(DQM_RH_FULL_LUT, {all.lut});
    DescribeLut(DQM_RH_MGZT_LUT, {all.mgzt_lut});
    m_rh.dither.data = all.dither;
    m_rh.dither.size += SizeOf(all.dither.mask) + SizeOf(all.dither.dot_rate);
    m_rh.ubec.data = all.ubec;
    m_rh.ubec.size += SizeOf(all.ubec.encode) + SizeOf(all.ubec.pre_decode) +
                      SizeOf(all.ubec.post_decode) + SizeOf(all.ubec.order);
  }

  const JobSources& m_job;
  const ClrMgr& m_colors;
  RHData& m_rh;
  DQM_RH_DATA& m_record;
  const bool m_photo;
  // Goes away with the builder, so nothing in the record may point into it; Keep stores encoded
  // copies.
  QRSL2Data m_data;
  std::array<int, DQM_RH_MAX_INKS> m_order{};
};

}  // namespace

Owned<RHData> DQMCreateRHData(const JobSources& job) {
  Owned<RHData> rh = MakeOwned<RHData>(job.heap, job.heap);
  RHBuilder(job, *rh).Build();
  return rh;
}

const RHPart<DQM_RH_DATA>& DQMGetRHData(const RHData* rh) {
  Require(rh != nullptr);
  return rh->whole;
}

const RHPart<DQM_RH_COMMON_DATA>& DQMGetRHCommonData(const RHData* rh) {
  Require(rh != nullptr);
  return rh->common;
}

const RHPart<DQM_RH_LUT_DATA>& DQMGetRHLutData(const RHData* rh, int kind) {
  // Checked first because `kind` indexes the array and is added to an error code. The three kinds
  // give 7234 to 7236, which leaves 7237 for a bad kind.
  RequireOrRecord(kind >= DQM_RH_PRE_LUT && kind <= DQM_RH_MGZT_LUT, kErrLutKind);
  RequireOrRecord(rh != nullptr, kErrLutNoRecord);
  RequireOrRecord(rh->luts[kind].data.blocks[0][0] != nullptr, kErrNoLutOfKind + kind);
  return rh->luts[kind];
}

const RHPart<DQM_RH_DITHER_DATA>& DQMGetRHDitherData(const RHData* rh, int index) {
  RequireOrRecord(index == 0, kErrDitherIndex);
  RequireOrRecord(rh != nullptr, kErrDitherNoRecord);
  return rh->dither;
}

const RHPart<DQM_RH_UBEC_DATA>& DQMGetRHUBECData(const RHData* rh, int index) {
  RequireOrRecord(index == 0, kErrUBECIndex);
  RequireOrRecord(rh != nullptr, kErrUBECNoRecord);
  // No sets is a normal outcome, for example for photos, where AddUBECSets does not run.
  RequireOrRecord(rh->ubec.data.set_count != 0, kErrNoUBECSet);
  return rh->ubec;
}

}  // namespace kvcg

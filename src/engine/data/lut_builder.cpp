// Checks a resource's tables against the ink set, reads them, and has them adjusted and rebuilt.
#include "engine/data/lut_builder.h"

#include <algorithm>

#include "engine/data/duty_factor.h"
#include "engine/data/error_slot.h"
#include "engine/data/lut_adjust.h"
#include "engine/data/lut_queries.h"
#include "engine/data/lut_rebuild.h"
#include "engine/data/mgzt_adjust.h"
#include "engine/data/option_blocks.h"
#include "platform/arithmetic.h"
#include "resource/page_codes.h"
#include "resource/resource_cache.h"

namespace kvcg {
namespace {

// Turns a parsed resource into the LUT that one intent prints with. A colour or mono table is
// checked, copied to tightly packed bytes without the inks the clear flag drops, adjusted on its
// own grid, and only then rebuilt on the fixed grid. Monochrome photos take a separate path, with
// a row of levels for each grey value. User colours, double-gamma-only slices and additional LUTs
// have their own entry points. Faults in the LUT block are noted as damage before the throw, while
// mismatches in the request or the caller's data are not.
enum : int {
  kErrLutGamma = 6355,
  kErrGrayMaxValue = 6364,
  kErrGrayGamma = 6365,
  kErrLutType = 6366,
  kErrNoDoubleGamma0 = 6367,
  kErrNoDoubleGamma255 = 6368,
  kErrUserInkCount = 6551,
  kErrAdditionalLutUnused = 20401,
  kErrAdditionalLutDuty = 20402,
  kErrAdditionalLutSize = 20403,
};

// Its four codes are for the number of inks, their codes, the dimension and the grid.
struct TableRules {
  int first_code;
  int least_dimension;
  int most_dimension;
  int max_grid_count;
};
// Each set of rules takes four codes in a row, 6351 to 6354 here, and the named codes above fit
// around them. A new check in CheckTable would run into 6355, which is the gamma code.
constexpr TableRules kColorRules = {6351, 3, 4, 32};
constexpr TableRules kMonoRules = {6356, 1, 1, 32};
constexpr TableRules kGrayAxisRules = {6360, 1, 1, 64};

// The order of the inks counts as well as their codes, since nodes are later addressed by ink
// position. The count is compared first, so the codes are compared only for equal lengths.
bool HasInks(const LutResTable& table, const InkRow& inks) {
  return table.ink_count == inks.count &&
         std::equal(inks.begin(), inks.end(), table.ink_codes.begin());
}

// For what the LUT block itself holds. The block is present, so a refusal is damage: the caller
// must not take it for a block that is missing and print with another one.
void RequireOfBlock(bool condition, int code = kRefused) {
  if (condition) return;
  DamageWatch::NoteDamage();
  if (code == kRefused) throw code;
  RecordAndThrow(code);
}

// The count is tested ahead of the codes so that each fault keeps its own number: once the first
// test passes, HasInks can fail only on the codes. A colour table of dimension 5 ends with 6351 +
// 2 = 6353.
void CheckTable(const LutResTable& table, const TableRules& rules, const InkRow& inks) {
  RequireOfBlock(table.ink_count == inks.count, rules.first_code);
  RequireOfBlock(HasInks(table, inks), rules.first_code + 1);
  RequireOfBlock(
      table.dimension >= rules.least_dimension && table.dimension <= rules.most_dimension,
      rules.first_code + 2);
  RequireOfBlock(table.grid_count <= rules.max_grid_count, rules.first_code + 3);
}

int CheckedGamma(int gamma, int code) {
  RequireOfBlock(gamma >= 50 && gamma <= 300, code);
  return gamma;
}

// Deals only with dropping inks from the whole table. The not-on-white part of a flag is handled
// through ink_off_white in ReadColorTable, so kNotOnWhite gets no filter here, and kOnlyNotOnWhite
// gets both treatments. Without a clear ink in the set there is nothing to filter, whatever the
// flag.
InkFilter FilterOf(ClearFlag flag, const ClrMgr& colors) {
  const int clear = DQMGetLutColorOrder(colors, kInkClear);
  if (clear < 0) return {};
  if (flag == ClearFlag::kNone || flag == ClearFlag::kNever) return {InkFilter::kAllBut, clear};
  if (flag == ClearFlag::kOnly || flag == ClearFlag::kOnlyNotOnWhite) {
    return {InkFilter::kOnly, clear};
  }
  return {};
}

SourceLut ReadColorTable(const LutResParser& resource, const LutRequest& request, Heap& heap) {
  const LutResTable& table = resource.color;
  CheckTable(table, kColorRules, request.colors.lut);
  const size_t inks = table.ink_count;
  const InkFilter filter = FilterOf(request.clear, request.colors);
  // Entries are unit_size bytes apart in the resource but packed by ink count in the copy. With 5
  // inks in units of 8, ink 3 of node 2 moves from byte 19 to byte 13. An ink that the filter
  // drops keeps the zeros of the new vector.
  const size_t count = table.entries.size() / table.unit_size;

  Vector<uint8_t> nodes(count * inks, heap);
  for (int ink = 0; ink < table.ink_count; ++ink) {
    if (!filter.Keeps(ink)) continue;
    for (size_t node = 0; node < count; ++node) {
      nodes[node * inks + ink] = table.entries[node * table.unit_size + ink];
    }
  }
  SourceLut lut{
      table.dimension,
      table.ink_count,
      {std::move(nodes), table.grid, CheckedGamma(DQMGetLutGamma(resource), kErrLutGamma)}};
  // If the set has no clear ink, the negative index stored here means the same as the field's
  // default.
  if (request.clear == ClearFlag::kNotOnWhite || request.clear == ClearFlag::kOnlyNotOnWhite) {
    lut.ink_off_white = DQMGetLutColorOrder(request.colors, kInkClear);
  }
  return lut;
}

// Grey input has three equal components, so the table becomes the diagonal of an empty cube.
SourceLut ReadMonoTable(const LutResParser& resource, const ClrMgr& colors, Heap& heap) {
  CheckTable(resource.mono, kMonoRules, colors.lut);
  const int points = DQMGetLutMonoGridNum(resource);
  Vector<uint8_t> nodes(points * points * points, heap);
  // Steps of points * points + points + 1 walk the diagonal, so with 32 points the second grey
  // lands on node 1057. The nodes off it stay empty, which is harmless to greys because a
  // monochrome table is refused any strengths that would pull the three components apart.
  for (int point = 0; point < points; ++point) {
    DQMGetLutMonoLut(resource, point, {&nodes[(point * points + point) * points + point], 1});
  }
  return {
      3,
      1,
      {std::move(nodes), resource.mono.grid, CheckedGamma(DQMGetLutGamma(resource), kErrLutGamma)}};
}

// Without colour correction, greys are printed with the colour table alone.
bool WantsGrayAxis(const LutResParser& resource, const LutRequest& request) {
  const DQM_COLOR_ADJUST_INFO& adjust = request.option.color_adjust;
  return request.halftone.intent_type != kCorrectionNone && adjust.r_strength == 0 &&
         adjust.g_strength == 0 && adjust.b_strength == 0 && DQMGetLut16GrayGridNum(resource) > 0;
}

SourceTable ReadGrayAxis(const LutResParser& resource, const LutRequest& request, Heap& heap) {
  CheckTable(resource.gray16, kGrayAxisRules, request.colors.lut);
  // The values go into bytes without rescaling, so the table must already be on a scale of 0 to
  // 255.
  RequireOfBlock(DQMGetLut16GrayMaxValue(resource) == 255, kErrGrayMaxValue);
  const InkFilter filter = FilterOf(request.clear, request.colors);
  Vector<uint8_t> rows(heap);
  // Rows are appended in point order with one byte per ink and no padding, the layout that
  // AdjustGrayAxis and ScaleInks work on.
  for (int point = 0; point < DQMGetLut16GrayGridNum(resource); ++point) {
    std::array<int32_t, kMaxOutputInks> buffer{};
    const auto inks = std::span(buffer).first(DQMGetLut16GrayInkNum(resource));
    DQMGetLut16GrayLut(resource, point, filter, inks);
    for (const int32_t ink : inks) rows.push_back(Saturate<uint8_t>(ink));
  }
  return {std::move(rows), resource.gray16.grid,
          CheckedGamma(DQMGetLut16GrayGamma(resource), kErrGrayGamma)};
}

// Copies the nodes as adjusted, not as stored in the resource. Rows are widened to a multiple of
// 4, so 5 inks take 8 bytes, of which resize leaves the last three at zero. For a 4D table the
// duty factor is not in these bytes, since it sits in grid_scale.
void KeepResourceNodes(const SourceLut& source, QRSL2LutColorData& lut) {
  const size_t inks = source.ink_count;
  const size_t row_size = RoundUp(inks, 4);
  const size_t count = source.color.nodes.size() / inks;
  lut.resource_grid_count = static_cast<int>(source.color.grid.size());
  lut.resource_nodes.resize(count * row_size);
  for (size_t node = 0; node < count; ++node) {
    std::copy_n(&source.color.nodes[node * inks], inks, &lut.resource_nodes[node * row_size]);
  }
}

}  // namespace

// Exactly one of the two members is filled: a monochrome-photo slice has no colour LUT, which
// later callers must test for.
QRSL2LutSlc DQMCreateQRSL2LutSlc(const LutResParser& resource, const LutRequest& request,
                                 Heap& heap) {
  if (request.type == LutType::kMGZT) {
    return {request.type, std::nullopt,
            DQMCreateQRSL2LutMGZTData(resource, request.option.mgzt_adjust, request.colors, heap)};
  }
  return {request.type, DQMCreateQRSL2LutColorData(resource, request, heap)};
}

QRSL2LutColorData DQMCreateQRSL2LutColorData(const LutResParser& resource,
                                             const LutRequest& request, Heap& heap) {
  const bool color = request.halftone.output_type != DQM_OUTPUT_MONO;
  SourceLut source = color ? ReadColorTable(resource, request, heap)
                           : ReadMonoTable(resource, request.colors, heap);
  if (color && WantsGrayAxis(resource, request)) {
    source.gray_axis = ReadGrayAxis(resource, request, heap);
  }
  // The values of LutType for colour LUTs are their dimensions, so a 4D resource cannot serve a 3D
  // request. The table itself may be sound, so this is not noted as damage. A mono table passes as
  // 3D because it was made into a cube.
  RequireOrRecord(source.dimension == static_cast<int>(request.type), kErrLutType);
  // Colour goes first because it interpolates between nodes. Scaling before it would have it
  // interpolate between bytes already capped at 255.
  DQMAdjustColor(source, request.option.color_adjust, !color);
  DQMAdjustDuty(source, DutyOf(request.option));

  // Supplies the decode and encode tables, and refuses a resource that lacks either double-gamma
  // value.
  QRSL2LutColorData lut = DQMCreateQRSL2LutColorDataOnlyDbg(resource, color, heap);
  KeepResourceNodes(source, lut);
  // Two grids meet here: the index places a value on the resource's grid, for the RH data, while
  // the pre table belongs to the fixed grid that the nodes are rebuilt on.
  lut.grid_pos_index = DQMGetSrcLutGridPosIndex(source.color.grid);
  lut.pre_table = DQMGetPreTable(request.grid_count, source.dimension);
  DQMRebuildLut(source, request.grid_count, lut);
  return lut;
}

QRSL2LutMGZTData DQMCreateQRSL2LutMGZTData(const LutResParser& resource,
                                           const DQM_MGZT_ADJUST_INFO& adjust, const ClrMgr& colors,
                                           Heap& heap) {
  // Rows are addressed by the grey value itself, without interpolation, so the table must have all
  // 256 levels. No code is passed, so a failure is noted as damage and thrown as a plain kRefused.
  RequireOfBlock(HasInks(resource.mgzt, colors.lut) &&
                 DQMGetLutMGZTGridNum(resource) == kGrayLevels);
  const auto tone_controls = DQMGetLutMGZTColorControlParam(resource);
  // Tone controls must be present before they are dereferenced in the source below.
  RequireOfBlock(tone_controls && DQMGetLutMGZTCtcnNum(resource) > 0);

  const size_t inks = DQMGetLutColorNum(colors);
  SourceMGZTLut source{
      .rows = Vector<uint32_t>(kGrayLevels * inks, heap),
      .inks = colors.lut,
      .gamma = DQMGetLutMGZTGamma(resource),
      .total_ink_duty = DQMGetLutMGZTTotalInkDuty(resource),
      .max_value = DQMGetLutMGZTMaxValue(resource),
      .tone_rate_mode = DQMGetLutMGZTCtcnIncAndDecRate(resource),
      .tone_controls = *tone_controls,
  };
  for (int gray = 0; gray < kGrayLevels; ++gray) {
    DQMGetLutMGZTLut(resource, gray, {&source.rows[gray * inks], inks});
  }
  // Changes the rows in place, so they can be moved into the result afterwards.
  DQMAdjustColorMGZT(source, adjust);
  return {std::move(source.rows), kGrayLevels};
}

QRSL2LutUserData DQMCreateQRSL2LutUserData(Bytes user_spec_color, ClearFlag clear,
                                           const ClrMgr& colors, Heap& heap) {
  const UserLutParser table = DQMCreateUserLutParser(user_spec_color);
  // The table comes from the caller rather than the resource, so a wrong ink count is recorded but
  // not noted as damage.
  RequireOrRecord(table.ink_count == DQMGetLutColorNum(colors), kErrUserInkCount);
  // Flag 1 keeps the clear ink where the user asks for it by name.
  const InkFilter filter = clear == ClearFlag::kNone ? InkFilter{} : FilterOf(clear, colors);
  const int words = DQMGetLutUnitSizeU32(table.ink_count);

  // Room for the full number of user colours is set aside whatever the table holds, and entries it
  // lacks stay blank.
  QRSL2LutUserData user{Vector<uint32_t>(kMaxUserColors * words, heap)};
  for (int entry = 0; entry < table.entry_count; ++entry) {
    const Bytes stored = DQMGetUserLutData(table, entry);
    std::array<uint8_t, kMaxOutputInks> inks{};
    for (int ink = 0; ink < table.ink_count; ++ink) inks[ink] = filter.Keeps(ink) ? stored[ink] : 0;
    // Packs each entry into whole words: with 5 inks an entry takes two, so entry 3 starts at word
    // 6.
    DQMRearrangeLut(&user.nodes[entry * words], inks.data(), table.ink_count);
  }
  return user;
}

QRSL2LutSlc DQMCreateQRSL2LutSlcOnlyDbg(const LutResParser& resource, ColorCvtMode mode,
                                        const DQM_HALFTONE_INFO& halftone, Heap& heap) {
  // Monochrome photos use the other kind of slice, and this one is always of type k3D.
  Require(!IsMonochromePhoto(mode));
  return {LutType::k3D, DQMCreateQRSL2LutColorDataOnlyDbg(
                            resource, halftone.output_type != DQM_OUTPUT_MONO, heap)};
}

QRSL2LutColorData DQMCreateQRSL2LutColorDataOnlyDbg(const LutResParser& resource, bool color,
                                                    Heap& heap) {
  const DoubleGamma gamma = color ? resource.color_double_gamma : resource.mono_double_gamma;
  // A value of -1 marks a gamma that the resource does not give. The two ends have separate codes,
  // so the log tells which is missing.
  RequireOfBlock(gamma.at_0 != -1, kErrNoDoubleGamma0);
  RequireOfBlock(gamma.at_255 != -1, kErrNoDoubleGamma255);
  QRSL2LutColorData lut(heap);
  lut.decode = DQMGetDbgDecTable(gamma);
  lut.encode = DQMGetDbgEncTable(gamma);
  return lut;
}

void SetCopyAdditionalLUT(ColorCvtParam& param, const DQM_ADDITIONAL_LUT& lut, int intent,
                          int create_flags, MemMgr& memory) {
  RequireOrRecord(create_flags & DQM_CREATE_RH, kErrAdditionalLutUnused);
  RequireOrRecord(DQMCheckDutyFactorParam(param.duty[1]) == DutyFactorCheck::kValid,
                  kErrAdditionalLutDuty);
  // An empty LUT may come with a null pointer; a negative size is refused before it can reach the
  // allocation.
  Require(lut.size == 0 || (lut.size > 0 && lut.data != nullptr));
  auto* copy = static_cast<uint8_t*>(memory.AllocateOrThrow(lut.size));
  std::copy_n(static_cast<const uint8_t*>(lut.data), lut.size, copy);
  // Only a view is stored, so the bytes must stay allocated in `memory` for as long as `param` is
  // used. The duty factor is not applied yet; that happens on the later copy. An intent out of
  // range makes at() throw.
  param.additional_lut.at(intent) = Bytes(copy, lut.size);
}

Vector<uint8_t> DQM8SetQRSL2LutColorCopyAdditionalLUT(Bytes lut, size_t count_per_ink,
                                                      const DutyBlock& duty, const ClrMgr& colors,
                                                      Heap& heap) {
  // The size must match exactly: 256 entries per ink and 4 inks need 1024 bytes.
  RequireOrRecord(lut.size() == count_per_ink * DQMGetLutColorNum(colors), kErrAdditionalLutSize);
  Vector<uint8_t> copy(lut.begin(), lut.end(), heap);
  // Scaling the copy leaves the source bytes unscaled, so they can be used again without the
  // factor building up.
  DQMAdjsutDutyAdditionalLUT(copy, duty);
  return copy;
}

void DQM8SetQRSL2LutSlcCopyAdditionalLUT(QRSL2LutSlc& slice, Bytes lut, size_t count_per_ink,
                                         const DQM_OPTION_INFO& option, const ClrMgr& colors,
                                         Heap& heap) {
  // A monochrome-photo slice has no colour LUT to attach the copy to, and is refused before any
  // copying.
  Require(slice.color.has_value());
  slice.color->additional_lut =
      DQM8SetQRSL2LutColorCopyAdditionalLUT(lut, count_per_ink, DutyOf(option), colors, heap);
}

}  // namespace kvcg

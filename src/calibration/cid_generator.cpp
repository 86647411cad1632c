// The calibration table from the printer's correction ids, which give each dot size one factor.
#include "calibration/dot_mix.h"
#include "calibration/formats/calibration_table.h"
#include "calibration/generators.h"
#include "calibration/level_positions.h"
#include "calibration/resource_control.h"
#include "platform/block_length.h"
#include "resource/correction_ids.h"

namespace kvcg::calibration {
namespace {

constexpr int kErrNoInkResourceId = 5510;
// Must stay equal to kErrNoInkResourceId + 2, the code that InkDotSizes throws for a malformed
// resource, so that both ways of finding an ink's resource bad give one code.
constexpr int kErrBadInkResource = 5512;
constexpr int kErrBadIdBlock = 5520;
constexpr int kErrNoInkSet = 6430;

Bytes CDG_CreateCIDParser(const void* block) {
  const auto parsed = ReadPrinterIdBlock(LentBlock(block));
  if (!parsed) throw kErrBadIdBlock;
  return parsed->ids;
}

// An index that is absent or lies past the last id gives nothing, which cb_getCidCoeff turns into
// a factor of 0.
std::optional<uint8_t> CDG_GetCID(Bytes ids, std::optional<size_t> index) {
  if (!index || *index >= ids.size()) return std::nullopt;
  return ids[*index];
}

struct CIDResCtlMgr {
  InkDotSizes dot_sizes;
  std::optional<Bytes> ids;

  // 1 where there is nothing to correct by, and 0 when an id that the ink names does not exist.
  double cb_getCidCoeff(uint8_t ink, int dot) const {
    const SlutSmlResParser& sml = dot_sizes.Of(ink);
    // The test of merge_count also keeps the mean below from dividing by 0.
    if (!ids || sml.merge_count == 0) return 1;
    size_t sum = 0;
    for (size_t n = 0; n < sml.merge_count; ++n) {
      const auto id = CDG_GetCID(*ids, CDG_DQMGetSlutCorrectIdOffset(sml, n, dot));
      if (!id) return 0;
      sum += *id;
    }
    // Whole-number division drops the fraction of the mean: the ids 10, 11 and 13 give 34 / 3 =
    // 11.
    return FailingAs(kErrBadInkResource,
                     [&] { return CDG_DQMGetSlutCorrectCoeff(sml, dot, sum / sml.merge_count); });
  }
};

CIDResCtlMgr CDG_CreateCIDResCtlMgrQRSL3(ResourceManager& resources, Bytes inks,
                                         const void* id_block) {
  // The resources of all inks are loaded before the id block is read, so a missing resource is
  // reported ahead of a bad block.
  CIDResCtlMgr manager{InkDotSizes(resources, inks, kErrNoInkResourceId), std::nullopt};
  if (id_block != nullptr) manager.ids = CDG_CreateCIDParser(id_block);
  return manager;
}

ToneCurve CurveOfInk(const CIDResCtlMgr& manager, uint8_t ink) {
  const int dot_count = manager.dot_sizes.cb_getSmlDotNum(ink);
  // Tested ahead of DotMix, which looks at the gradations first: an ink that is not held reads as
  // 0 in both, and would come out as kBadGradations.
  if (dot_count == 0) throw kCIDDataCodes + kNoDotSizesOfInk;
  std::array<double, kMaxDotSizes> factors{};
  for (int dot = 0; dot < dot_count; ++dot) factors[dot] = manager.cb_getCidCoeff(ink, dot);
  // The corrected rate is a whole number again, like the plain one: rate 1002 with factor 1.25
  // gives 1252.5 and so 1253.
  const auto correction = [&](int dot, int rate) { return Round<uint16_t>(rate * factors[dot]); };

  const DotMix mix(manager.dot_sizes, ink, kCIDDataCodes);
  const LevelTable positions =
      FindPositions(Rounded(mix.Amounts()), Rounded(mix.Amounts(correction)));
  const auto change = manager.dot_sizes.cb_getSmlChgData(ink);
  return CurveOf(change ? ChangePositions(positions, *change) : positions);
}

}  // namespace

void CDG_CIDGenerateData(CIDDataGenerator& generator, const CDG_CID_PARAM& request) {
  ResourceManager& resources = generator.resources;
  const Bytes inks = InksOf(request.print_mode, kErrNoInkSet);
  if (generator.language != CDG_MODE_QRSL3) throw kCIDDataCodes + kBadArgument;
  const CIDResCtlMgr manager = CDG_CreateCIDResCtlMgrQRSL3(resources, inks, request.correction_ids);
  CBDataFormatGenerator writer = FailingAs(kCIDDataCodes + kNoTableWriter, [&] {
    return CDGCreateCBDataFormatGenerator(resources.heap(), inks);
  });
  // The product is set only after the curves of all inks are in the writer, so an ink that throws
  // leaves no partial table behind.
  for (const uint8_t ink : inks) CDGSetCBCorrectData(writer, ink, CurveOfInk(manager, ink));
  generator.product = CDGGetCBFormatData(std::move(writer));
}

}  // namespace kvcg::calibration

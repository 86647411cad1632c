/*
 * Builds at compile time, for each component count and set of stages, a table of conversion
 * workers indexed by ink count, and picks from it the pair a job needs. MakeRow chooses the three
 * workers of one ink count, MakeTable lines the rows up, and the exported tables are copies of
 * kTable. GetColorCvtColorFunc then turns a table, an ink count and a scale into the workers for
 * different and for identical lines.
 */
#include "engine/convert/worker_table.h"

#include <utility>

#include "engine/convert/workers.h"
#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

using enum Stage;

template <class Lut, int kInks, Stage... kStages>
constexpr WorkerRow MakeRow() {
  constexpr auto has = [](Stage stage) { return (false || ... || (stage == kStages)); };
  // The hold needs ink 2, and four components need four inks.
  constexpr bool takes_one_ink = std::is_same_v<Lut, Lut3D> && !has(kPatternD);
  WorkerRow row;
  // Counts 0, 2 and 3 keep a row of nulls, as does 1 with Lut4D or kPatternD. The constexpr test
  // also keeps Convert from being instantiated for them.
  if constexpr (kInks >= 4 || (kInks == 1 && takes_one_ink)) {
    row.normal = Convert<Lut, kInks, Walk::kNormal, kStages...>;
    // A user pixel keeps its block from being flat, even between identical lines.
    constexpr Walk kIdentical = has(kUser) ? Walk::kNormal : Walk::kExpand;
    row.expand = Convert<Lut, kInks, kIdentical, kStages...>;
    if constexpr (has(kUser) || has(kWhitePrint) || has(kUnderWhite)) {
      row.reduce = has(kWhitePrint) ? DQMColorConvertDummyWp : DQMColorConvertDummy;
    } else {
      row.reduce = Convert<Lut, kInks, Walk::kReduceH, kStages...>;
    }
  }
  return row;
}

template <class Lut, Stage... kStages, int... kInks>
constexpr WorkerTable MakeTable(std::integer_sequence<int, kInks...>) {
  // The pack runs from 0 to kMaxOutputInks, so a row's index is its ink count.
  return {MakeRow<Lut, kInks, kStages...>()...};
}

template <class Lut, Stage... kStages>
constexpr WorkerTable kTable =
    MakeTable<Lut, kStages...>(std::make_integer_sequence<int, kMaxOutputInks + 1>());

}  // namespace

const WorkerTable Color3DFuncTable = kTable<Lut3D>;
const WorkerTable Color3DPatternDFuncTable = kTable<Lut3D, kPatternD>;
const WorkerTable Color3DUserSpecFuncTable = kTable<Lut3D, kUser>;
const WorkerTable Color3DUserSpecPatternDFuncTable = kTable<Lut3D, kUser, kPatternD>;
const WorkerTable Color3DWprintFuncTable = kTable<Lut3D, kWhitePrint>;
const WorkerTable Color4DFuncTable = kTable<Lut4D>;
const WorkerTable Color4DPatternDFuncTable = kTable<Lut4D, kPatternD>;
const WorkerTable Color4DUserSpecFuncTable = kTable<Lut4D, kUser>;
const WorkerTable Color4DUserSpecPatternDFuncTable = kTable<Lut4D, kUser, kPatternD>;
const WorkerTable Color4DUnderWhiteFuncTable = kTable<Lut4D, kUnderWhite>;
const WorkerTable Color4DUnderWhitePatternDFuncTable = kTable<Lut4D, kUnderWhite, kPatternD>;
const WorkerTable Color4DUserSpecUnderWhiteFuncTable = kTable<Lut4D, kUser, kUnderWhite>;
const WorkerTable Color4DUserSpecUnderWhitePatternDFuncTable =
    kTable<Lut4D, kUser, kUnderWhite, kPatternD>;

void DQMColorConvertDummy(const ColorCvtJob&) {}
void DQMColorConvertDummyWp(const ColorCvtJob&) {}

WorkerPair GetColorCvtColorFunc(const WorkerTable& table, int ink_count, int scale) {
  // The range is tested first, so the row is read only for an index inside the table.
  Require(ink_count >= 0 && ink_count < std::ssize(table) && table[ink_count].normal != nullptr);
  const WorkerRow& row = table[ink_count];
  if (IsReduction(scale)) return {row.reduce, row.reduce};
  // When scale is no reduction, 3 gives normal twice, while an even one gives expand for identical
  // lines.
  return {row.normal, scale % 2 == 0 ? row.expand : row.normal};
}

}  // namespace kvcg

// The tables from which a conversion object picks its workers.
#pragma once

#include <array>

#include "engine/convert/color_cvt_job.h"

namespace kvcg {

// The workers of one ink count. All are null for a count that has none.
struct WorkerRow {
  ColorCvtColorFunc expand = nullptr;
  ColorCvtColorFunc normal = nullptr;
  ColorCvtColorFunc reduce = nullptr;
};

// By ink count.
using WorkerTable = std::array<WorkerRow, kMaxOutputInks + 1>;

extern const WorkerTable Color3DFuncTable;
extern const WorkerTable Color3DPatternDFuncTable;
extern const WorkerTable Color3DUserSpecFuncTable;
extern const WorkerTable Color3DUserSpecPatternDFuncTable;
extern const WorkerTable Color3DWprintFuncTable;
extern const WorkerTable Color4DFuncTable;
extern const WorkerTable Color4DPatternDFuncTable;
extern const WorkerTable Color4DUserSpecFuncTable;
extern const WorkerTable Color4DUserSpecPatternDFuncTable;
extern const WorkerTable Color4DUnderWhiteFuncTable;
extern const WorkerTable Color4DUnderWhitePatternDFuncTable;
extern const WorkerTable Color4DUserSpecUnderWhiteFuncTable;
extern const WorkerTable Color4DUserSpecUnderWhitePatternDFuncTable;

// They write nothing, and fill the half-width column of kinds that no job may use at half width.
void DQMColorConvertDummy(const ColorCvtJob& job);
void DQMColorConvertDummyWp(const ColorCvtJob& job);

// For a band of different lines, and for one of identical lines.
using WorkerPair = std::array<ColorCvtColorFunc, 2>;

// Throws when the table has no workers for the ink count.
WorkerPair GetColorCvtColorFunc(const WorkerTable& table, int ink_count, int scale);

}  // namespace kvcg

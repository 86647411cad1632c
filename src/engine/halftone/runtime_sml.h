// The level tables of a line: the job's dot-size tables after the line's banding correction and the
// pass's rate, in the cumulative form that the kernels compare with thresholds.
// Whatever cannot be done throws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/data/clr_mgr.h"
#include "engine/data/color_cvt_mode.h"
#include "engine/data/sml_data_mgr.h"
#include "engine/halftone/corrected_tables.h"
#include "engine/halftone/data_shift.h"
#include "kvcg/brs.h"
#include "kvcg/dqm.h"

namespace kvcg {

inline constexpr int kErrBrsFunction = 10001;

inline constexpr int kMaxBrsPairs = kMaxOutputInks * kMaxHeadPasses;

// Which of the four dot-size managers serves a pass. The kind is the line's head count less 1.
struct SmlSource {
  int intent;
  int kind;
};

struct RuntimeSml {
  struct Working {
    SmlTable table;
    std::optional<SmlTable> coarse;  // direct monochrome photos: the table before its expansion
    std::optional<PassKey> uncorrected_for;  // set while `table` holds that pass's plain levels
    CorrectedTables corrected;
  };

  // A direct photo's 8-bit quantity q stands for the 16-bit q << 8.
  bool byte_quantities = false;
  DQM_BRS_FUNC brs{};
  // The answer for the current line.
  int answered = 0;
  std::array<BRSCORES_INK_POSITION, kMaxBrsPairs> pairs{};
  std::array<const uint32_t*, kMaxBrsPairs> curves{};
  std::optional<BrsCurve> curve;  // that of the current pass

  std::array<std::array<QRSL2SmlDataMgr*, kSmlKinds>, kMaxIntents> managers{};
  // By intent and halftone index.
  std::array<std::array<std::optional<Working>, kMaxOutputInks>, kMaxIntents> working;
};

RuntimeSml DQMCreateRuntimeSml(const DQM_BRS_FUNC* brs = nullptr);

// A null record or function removes banding correction.
void DQMSetBrsRuntimeSml(RuntimeSml& sml, const DQM_BRS_FUNC* brs);

// Borrows the manager.
void DQMSetSmlData(RuntimeSml& sml, QRSL2SmlDataMgr& manager, SmlSource source, ColorCvtMode mode,
                   const ClrMgr& colors);

// Once per line: asks for the curves of its passes, if there is anyone to ask.
void DQMBrsGetCorrection(RuntimeSml& sml, std::span<const BRSCORES_INK_POSITION> pairs);

// Per pass, in this order. An ink that was answered without a curve stays uncorrected.
void DQMPrepareEveryLineSml(RuntimeSml& sml, SmlSource source);
void DQMCorrectBrs(RuntimeSml& sml, int color_code, int position);
// `gray_lut` is needed for ColorCvtMode::kMGZT only. The table lasts until the colour's next pass.
const SmlTable& DQMGetRnrzSmlTable(RuntimeSml& sml, int color_code, SmlSource source, int rate,
                                   ColorCvtMode mode, const QRSL2LutMGZTData* gray_lut,
                                   const ClrMgr& colors);

// The colour's table as the resource gave it, or null.
const SmlTable* DQMGetRnrzOrgSmlTable(const RuntimeSml& sml, int color_code, SmlSource source,
                                      const ClrMgr& colors);

}  // namespace kvcg

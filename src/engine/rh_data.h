// The RH data: a job's tables in compact form, for a halftoning stage outside the engine.
#pragma once

#include <array>

#include "engine/data/job_sources.h"
#include "kvcg/dqm.h"

namespace kvcg {

// Recorded for a getter's null pointers.
inline constexpr int kErrRHNull = 7201;
inline constexpr int kErrRHCommonNull = 7220;
inline constexpr int kErrRHLutNull = 7230;
inline constexpr int kErrRHDitherNull = 7240;
inline constexpr int kErrRHUBECNull = 7261;

// A record, and its size together with the blocks that it points to.
template <class Record>
struct RHPart {
  Record data{};
  uint32_t size = sizeof(Record);
};

// What the LUTs were made for.
struct RHLutHeader {
  InkRow output_inks;
  int dimension;
  DoubleGamma double_gamma;
  int grid_count;
  InkRow lut_inks;
  std::array<int32_t, DQM_RH_MAX_INKS> duty;
};

struct RHData {
  explicit RHData(Heap& heap) : blocks(heap) {}

  Vector<Vector<uint8_t>> blocks;
  RHPart<DQM_RH_DATA> whole;
  RHPart<DQM_RH_COMMON_DATA> common;
  std::array<RHPart<DQM_RH_LUT_DATA>, 3> luts;  // by kind
  RHPart<DQM_RH_DITHER_DATA> dither;
  RHPart<DQM_RH_UBEC_DATA> ubec;
  RHLutHeader header{};
};

Owned<RHData> DQMCreateRHData(const JobSources& job);

// The engine has no ABR stage, so there is nothing to install.
constexpr void DQMSetABR() {}

// These throw for an instance without RH data (null), and for a part that it does not have.
const RHPart<DQM_RH_DATA>& DQMGetRHData(const RHData* rh);
const RHPart<DQM_RH_COMMON_DATA>& DQMGetRHCommonData(const RHData* rh);
const RHPart<DQM_RH_LUT_DATA>& DQMGetRHLutData(const RHData* rh, int kind);
const RHPart<DQM_RH_DITHER_DATA>& DQMGetRHDitherData(const RHData* rh, int index);
const RHPart<DQM_RH_UBEC_DATA>& DQMGetRHUBECData(const RHData* rh, int index);

}  // namespace kvcg

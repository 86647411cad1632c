// Builds an intent's LUT from its resource and the options.
#pragma once

#include "engine/data/clr_mgr.h"
#include "engine/data/color_cvt_mode.h"
#include "engine/data/color_cvt_param.h"
#include "engine/data/lut_parser.h"
#include "engine/data/lut_slice.h"
#include "engine/data/mem_mgr.h"

namespace kvcg {

// What clear_flag does with the clear ink.
enum class ClearFlag {
  kAll = 0,
  kNone = 1,
  kNever = 2,
  kNotOnWhite = 3,
  kOnly = 4,
  kOnlyNotOnWhite = 5
};

struct LutRequest {
  LutType type;
  int grid_count;
  const DQM_HALFTONE_INFO& halftone;
  const DQM_OPTION_INFO& option;
  ClearFlag clear;
  const ClrMgr& colors;
};

// All of these throw for a resource or options that do not fit.

QRSL2LutSlc DQMCreateQRSL2LutSlc(const LutResParser& resource, const LutRequest& request,
                                 Heap& heap);
QRSL2LutColorData DQMCreateQRSL2LutColorData(const LutResParser& resource,
                                             const LutRequest& request, Heap& heap);
QRSL2LutMGZTData DQMCreateQRSL2LutMGZTData(const LutResParser& resource,
                                           const DQM_MGZT_ADJUST_INFO& adjust, const ClrMgr& colors,
                                           Heap& heap);
QRSL2LutUserData DQMCreateQRSL2LutUserData(Bytes user_spec_color, ClearFlag clear,
                                           const ClrMgr& colors, Heap& heap);

// No nodes, just the double-gamma tables: for UBEC halftoning of ink planes.
QRSL2LutSlc DQMCreateQRSL2LutSlcOnlyDbg(const LutResParser& resource, ColorCvtMode mode,
                                        const DQM_HALFTONE_INFO& halftone, Heap& heap);
QRSL2LutColorData DQMCreateQRSL2LutColorDataOnlyDbg(const LutResParser& resource, bool color,
                                                    Heap& heap);

// Keeps a copy of the caller's additional LUT in the instance, for the RH data.
void SetCopyAdditionalLUT(ColorCvtParam& param, const DQM_ADDITIONAL_LUT& lut, int intent,
                          int create_flags, MemMgr& memory);

// A copy with the duty factor applied, and that copy attached to a slice's colour LUT.
Vector<uint8_t> DQM8SetQRSL2LutColorCopyAdditionalLUT(Bytes lut, size_t count_per_ink,
                                                      const DutyBlock& duty, const ClrMgr& colors,
                                                      Heap& heap);
void DQM8SetQRSL2LutSlcCopyAdditionalLUT(QRSL2LutSlc& slice, Bytes lut, size_t count_per_ink,
                                         const DQM_OPTION_INFO& option, const ClrMgr& colors,
                                         Heap& heap);

}  // namespace kvcg

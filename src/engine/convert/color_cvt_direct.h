// Input that is ink quantities already, a line per ink: it is only stretched into the band record.
// Whatever is refused throws.
#pragma once

#include "engine/convert/band_source.h"
#include "engine/data/clr_mgr.h"
#include "engine/data/intermediate_data.h"

namespace kvcg {

struct ColorCvtDirect {
  int ink_count;
  InputLayout layout;
};

// Refused at half width, and for ink counts that have no such conversion.
ColorCvtDirect DQMCreateColorCvtDirect(const DQM_IMAGE_INFO& image, int scale,
                                       const ClrMgr& colors);
ColorCvtDirect DQMCreateColorCvtDirectMGZT(const DQM_IMAGE_INFO& image, int scale,
                                           const ClrMgr& colors);

// A null line stands for an ink that the call does not carry; the band record is told so.
void DQMColorConvertDirect(const ColorCvtDirect& cvt, IntermediateData& band,
                           const InputBand& input);

inline int DQMGetColorCvtDirectElementSize(const ColorCvtDirect& cvt) {
  return cvt.layout.element_size;
}
inline int DQMGetColorCvtDirectColorNum(const ColorCvtDirect& cvt) { return cvt.ink_count; }

}  // namespace kvcg

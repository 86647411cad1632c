// Monochrome photos: each pixel becomes one grey value in the plane of ink 0. The LUTs that turn
// grey into inks are only kept here, for halftoning and the colour-only entry to use.
// Whatever is refused throws.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/convert/band_source.h"
#include "engine/data/clr_mgr.h"
#include "engine/data/intermediate_data.h"
#include "engine/data/qrsl2_data.h"

namespace kvcg {

struct ColorCvtMGZT {
  using Worker = void (*)(const BandSource& source, IntermediateData& band);

  std::array<Worker, 2> workers;  // for different lines, and for identical ones
  std::array<const QRSL2LutMGZTData*, kMaxIntents> luts;
  InputLayout layout;
};

// There is no half width.
ColorCvtMGZT DQMCreateColorCvtMGZT(const DQM_IMAGE_INFO& image, int scale, const ClrMgr& colors);

// Borrows the LUTs. That of intent 0 is required, and stands in for a missing one of intent 1.
void DQMSetColorCvtMGZTData(ColorCvtMGZT& cvt, const QRSL2Data& data);

void DQMColorConvertMGZT(const ColorCvtMGZT& cvt, IntermediateData& band, const InputBand& input);

inline int DQMGetColorCvtMGZTLutGridNum(const ColorCvtMGZT&) { return 256; }

// Null, or empty, until the data is set.
inline const QRSL2LutMGZTData* DQMGetColorCvtMGZTLutInfo(const ColorCvtMGZT& cvt, int intent) {
  return cvt.luts.at(intent);
}
std::span<const uint32_t> DQMGetColorCvtMGZTLUTData(const ColorCvtMGZT& cvt, int intent);

}  // namespace kvcg

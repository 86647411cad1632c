// Conversion through a three- or four-dimensional LUT: the object and its band drivers.
// Whatever is refused throws.
#pragma once

#include "engine/convert/band_source.h"
#include "engine/convert/color_cvt_job.h"
#include "engine/convert/lut_kind.h"
#include "engine/convert/worker_table.h"
#include "engine/data/clr_mgr.h"
#include "engine/data/color_cvt_param.h"
#include "engine/data/input_band.h"
#include "engine/data/intermediate_data.h"
#include "engine/data/line_random.h"
#include "engine/data/qrsl2_data.h"
#include "platform/bytes.h"

namespace kvcg {

// No band changes it.
struct ColorCvt {
  WorkerPair main;   // empty in white print
  WorkerPair user;   // for input with intents, when the job has user colours
  WorkerPair white;  // empty unless in white print
  LutSet luts;
  InputLayout layout;
  int text_enhance;
  ColorCvtWPrintParam white_print;
};

// Refused when there is no worker for the LUT's ink count and the options, or white print has no
// white ink. White print notes that ink's position in `param`.
ColorCvt DQMCreateColorCvt3D(const DQM_IMAGE_INFO& image, ColorCvtParam& param, int scale,
                             const ClrMgr& colors);
ColorCvt DQMCreateColorCvt4D(const DQM_IMAGE_INFO& image, ColorCvtParam& param, int scale,
                             const ClrMgr& colors);

// Borrows the LUTs. That of intent 0 is required, and stands in for a missing one of intent 1.
void DQMSetColorCvt3DData(ColorCvt& cvt, const QRSL2Data& data);
void DQMSetColorCvt4DData(ColorCvt& cvt, const QRSL2Data& data);

// Converts one band into `band`; a refused band writes nothing.
void DQMColorConvert3D(const ColorCvt& cvt, IntermediateData& band, RandNum& random,
                       const InputBand& input);
void DQMColorConvert4D(const ColorCvt& cvt, IntermediateData& band, RandNum& random,
                       const InputBand& input);

// One colour by exact interpolation; `inks` has a byte per LUT ink. With `has_intent` the colour's
// components are followed by its intent byte. Only 8-bit components are taken.
void DQMGetColorConvert3DData(const ColorCvt& cvt, MutableBytes inks, Bytes color, int element_size,
                              bool has_intent);
void DQMGetColorConvert4DData(const ColorCvt& cvt, MutableBytes inks, Bytes color, int element_size,
                              bool has_intent);

inline int DQMGetColorCvtClrTextEnhance(const ColorCvt& cvt) { return cvt.text_enhance; }
inline int DQMGetColorCvtClrPixelOffset(const ColorCvt& cvt) { return cvt.layout.pixel_offset; }

// The points per axis of the grid that the workers need their LUTs on.
constexpr int DQMGetColorCvt3DLutGridNumCore() { return 1 << Lut3D::kAxisBits; }
constexpr int DQMGetColorCvt4DLutGridNumCore() { return 1 << Lut4D::kAxisBits; }
inline int DQMGetColorCvt3DLutGridNum(const ColorCvt&) { return DQMGetColorCvt3DLutGridNumCore(); }
inline int DQMGetColorCvt4DLutGridNum(const ColorCvt&) { return DQMGetColorCvt4DLutGridNumCore(); }

}  // namespace kvcg

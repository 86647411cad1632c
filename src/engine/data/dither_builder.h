// Builds dither data from the dither resources.
#pragma once

#include "engine/data/dither_data.h"
#include "engine/data/dither_res_mgr.h"

namespace kvcg {

// Inks and areas that name the same resource share one dither.
QRSL2DthDataMgr DQMCreateQRSL2DthDataMgr(const DthResMgr& resources, const DthLayout& layout,
                                         Heap& heap);

}  // namespace kvcg

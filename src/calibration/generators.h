// The generator's five products. Each function throws its failure code, or std::bad_alloc.
#pragma once

#include "calibration/resource_manager.h"

namespace kvcg::calibration {

using Product = Vector<uint8_t>;

// Each generator has a range of codes, which begins with these two.
constexpr int kBadArgument = 1;
constexpr int kNoMemory = 2;

// The banding-correction table.
constexpr int kRCDataCodes = 6000;
Product CDG_RCGenerateData(ResourceManager& resources, CDG_MODE language,
                           const CDG_RC_PARAM& request);

// The raster-calibration section.
constexpr int kRCSlutCodes = 6100;
Product CDG_RCGenerateSlut(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode);

// The calibration table, from measurements.
constexpr int kIMSDataCodes = 6200;
Product CDG_IMSGenerateData(ResourceManager& resources, CDG_MODE language,
                            const CDG_IMS_PARAM& request);

// The IMS section.
constexpr int kIMSSlutCodes = 6300;
Product CDG_IMSGenerateSlut(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode);

// The calibration table, from the printer's correction ids.
constexpr int kCIDDataCodes = 6400;
Product CDG_CIDGenerateData(ResourceManager& resources, CDG_MODE language,
                            const CDG_CID_PARAM& request);

// A block of a request. Null, or a negative size, gives an empty one.
inline Bytes RequestBlock(const void* data, int64_t size) {
  if (data == nullptr || size < 0) return {};
  return {static_cast<const uint8_t*>(data), static_cast<size_t>(size)};
}

}  // namespace kvcg::calibration

// The five generators. One is created for a single request, generates, and gives up its product.
// Generating throws the failure's code, or std::bad_alloc.
#pragma once

#include "calibration/resource_manager.h"

namespace kvcg::calibration {

using Product = Vector<uint8_t>;

// Each generator has a range of codes, which begins with these two.
constexpr int kBadArgument = 1;
constexpr int kNoMemory = 2;

constexpr int kRCDataCodes = 6000;
constexpr int kRCSlutCodes = 6100;
constexpr int kIMSDataCodes = 6200;
constexpr int kIMSSlutCodes = 6300;
constexpr int kCIDDataCodes = 6400;

template <int kCodes, class Parameters>
struct Generator {
  static constexpr int kCodeRange = kCodes;
  using Request = Parameters;

  static Generator Create(ResourceManager& resources, CDG_MODE language) {
    return {resources, language, Product(resources.heap())};
  }
  static Product TakeProduct(Generator&& generator) { return std::move(generator.product); }

  ResourceManager& resources;
  CDG_MODE language;  // the table sections do not depend on it
  Product product;
};

// The banding-correction table.
using RCDataGenerator = Generator<kRCDataCodes, CDG_RC_PARAM>;
inline constexpr auto& CDG_RCCreateDataGenerator = RCDataGenerator::Create;
void CDG_RCGenerateData(RCDataGenerator& generator, const CDG_RC_PARAM& request);
inline constexpr auto& CDG_RCGetData = RCDataGenerator::TakeProduct;

// The raster-calibration section.
using RCSlutGenerator = Generator<kRCSlutCodes, CDG_PRINT_MODE_INFO>;
inline constexpr auto& CDG_RCCreateSlutGenerator = RCSlutGenerator::Create;
void CDG_RCGenerateSlut(RCSlutGenerator& generator, const CDG_PRINT_MODE_INFO& mode);
inline constexpr auto& CDG_RCGetSlut = RCSlutGenerator::TakeProduct;

// The calibration table, from measurements.
using IMSDataGenerator = Generator<kIMSDataCodes, CDG_IMS_PARAM>;
inline constexpr auto& CDG_IMSCreateDataGenerator = IMSDataGenerator::Create;
void CDG_IMSGenerateData(IMSDataGenerator& generator, const CDG_IMS_PARAM& request);
inline constexpr auto& CDG_IMSGetData = IMSDataGenerator::TakeProduct;

// The IMS section.
using IMSSlutGenerator = Generator<kIMSSlutCodes, CDG_PRINT_MODE_INFO>;
inline constexpr auto& CDG_IMSCreateSlutGenerator = IMSSlutGenerator::Create;
void CDG_IMSGenerateSlut(IMSSlutGenerator& generator, const CDG_PRINT_MODE_INFO& mode);
inline constexpr auto& CDG_IMSGetSlut = IMSSlutGenerator::TakeProduct;

// The calibration table, from the printer's correction ids.
using CIDDataGenerator = Generator<kCIDDataCodes, CDG_CID_PARAM>;
inline constexpr auto& CDG_CIDCreateDataGenerator = CIDDataGenerator::Create;
void CDG_CIDGenerateData(CIDDataGenerator& generator, const CDG_CID_PARAM& request);
inline constexpr auto& CDG_CIDGetData = CIDDataGenerator::TakeProduct;

// A block of a request. Null, or a negative size, gives an empty one.
inline Bytes RequestBlock(const void* data, int64_t size) {
  if (data == nullptr || size < 0) return {};
  return {static_cast<const uint8_t*>(data), static_cast<size_t>(size)};
}

}  // namespace kvcg::calibration

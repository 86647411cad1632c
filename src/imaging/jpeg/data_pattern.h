// The parameter record of the JPEG encoder.
#pragma once

#include <cstdint>

namespace kvcg {

struct SDataPattern {
  enum class Order : uint32_t { kRgb, kBgr, kGrey };
  // A spare byte makes colour pixels four bytes long and grey ones two.
  enum class Layout : uint32_t { kPacked, kSpareFirst, kSpareLast };
  // Luma blocks across and down one MCU. kMono goes only with grey input.
  enum class Sampling : uint32_t { k1x1, k1x2, k2x1, k2x2, kMono };
  enum class Quality : uint32_t { kQ08, kQ10, kQ12 };
  enum class Dct : uint32_t { kQuick, kNormal, kFloat };

  // Range modes run from 1 to 8; all but these two leave the samples as they are.
  static constexpr uint32_t kHalfRange = 2;
  static constexpr uint32_t kThreeQuarterRange = 3;

  Order order{};
  Layout layout{};
  Sampling sampling{};
  Quality quality{};
  Dct dct{};
  uint32_t range_mode = 0;
  uint32_t dc_16bit = 0;         // 1: DC steps 16 times finer, in a 12-bit frame
  uint32_t float_transform = 0;  // 1: floating-point colour transform; otherwise fixed point
  uint32_t ac_16bit = 0;         // 1: AC steps 16 times finer, in a 12-bit frame
  uint32_t dqt_multiplier = 0;   // applied to the AC steps that the header declares
};

}  // namespace kvcg

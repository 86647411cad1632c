// Builds the decode and encode tables of a double-gamma curve.
#include "engine/data/double_gamma.h"

#include <algorithm>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

// Tabulates one curve in both directions. Curve turns an ink value in 1/32 steps into a linear
// amount; the decode table samples it at whole values, and the encode table inverts it by search,
// so both must be built from the same gamma to undo each other.
constexpr uint32_t kStepsPerValue = 32;
constexpr uint32_t kLastStep = 255 * kStepsPerValue;
constexpr uint32_t kFullAmount = 255 << 8;
constexpr int kLinear = 100;
constexpr int kSteepest = 0x7FFF;

class Curve {
 public:
  explicit Curve(DoubleGamma gamma) {
    // Any other pair would decode beyond the encode table, or divide by zero.
    Require(gamma.at_0 <= kSteepest && gamma.at_0 >= gamma.at_255 && gamma.at_255 >= kLinear);
    m_bend = gamma.at_0 - gamma.at_255;
    m_base = gamma.at_255 * kLastStep / kLinear;
  }

  uint32_t Amount(uint32_t step) const {
    // 64 bits wide, since at a steep bend the product in the divisor passes 32 bits.
    const uint64_t rest = kLastStep - step;
    return step * kFullAmount / (rest * m_bend / kLinear * rest / kLastStep + m_base);
  }

 private:
  uint32_t m_bend;
  uint32_t m_base;
};

}  // namespace

DecodeTable DQMGetDbgDecTable(DoubleGamma gamma) {
  const Curve curve(gamma);
  DecodeTable decode;
  for (uint32_t value = 0; value < decode.size(); ++value) {
    decode[value] = curve.Amount(value * kStepsPerValue);
  }
  return decode;
}

EncodeTable DQMGetDbgEncTable(DoubleGamma gamma) {
  const Curve curve(gamma);
  const uint32_t most = curve.Amount(kLastStep);
  EncodeTable encode;
  uint32_t step = 0;
  for (uint32_t i = 0; i < 256; ++i) {
    // The last step reaches `most`, so the cap ends the search there. Targets never fall from one
    // entry to the next, so `step` need not start again.
    const uint32_t target = std::min(i << 8, most);
    while (curve.Amount(step) < target) ++step;
    encode[i] = step;
  }
  encode[256] = encode[255];
  return encode;
}

}  // namespace kvcg

// One pass of the scaled forward DCT of Arai, Agui and Nakajima, for every kind of number.
#pragma once

#include <cstddef>

namespace kvcg::jpeg {

template <class Factor>
struct AanFactors {
  Factor c4;
  Factor c6;
  Factor c2_minus_c6;
  Factor c2_plus_c6;
};

inline constexpr AanFactors<float> kAanFloat = {0.70710677f, 0.38268343f, 0.5411961f, 1.306563f};

// Transforms eight values, `stride` apart, in place. `Value` may be a vector of floats, which then
// rounds exactly as one float does; the grouping of the operations decides output bytes.
template <class Value, class Factor>
[[gnu::always_inline]] inline void AanPass(Value* d, size_t stride, const AanFactors<Factor>& k) {
  const auto t0 = d[0 * stride] + d[7 * stride], t7 = d[0 * stride] - d[7 * stride];
  const auto t1 = d[1 * stride] + d[6 * stride], t6 = d[1 * stride] - d[6 * stride];
  const auto t2 = d[2 * stride] + d[5 * stride], t5 = d[2 * stride] - d[5 * stride];
  const auto t3 = d[3 * stride] + d[4 * stride], t4 = d[3 * stride] - d[4 * stride];

  const auto e10 = t0 + t3, e13 = t0 - t3, e11 = t1 + t2, e12 = t1 - t2;
  const auto z1 = (e12 + e13) * k.c4;
  d[0 * stride] = e10 + e11;
  d[4 * stride] = e10 - e11;
  d[2 * stride] = e13 + z1;
  d[6 * stride] = e13 - z1;

  const auto o10 = t4 + t5, o11 = t5 + t6, o12 = t6 + t7;
  const auto z5 = (o10 - o12) * k.c6;
  const auto z2 = o10 * k.c2_minus_c6 + z5;
  const auto z4 = o12 * k.c2_plus_c6 + z5;
  const auto z3 = o11 * k.c4;
  const auto z11 = t7 + z3, z13 = t7 - z3;
  d[5 * stride] = z13 + z2;
  d[3 * stride] = z13 - z2;
  d[1 * stride] = z11 + z4;
  d[7 * stride] = z11 - z4;
}

}  // namespace kvcg::jpeg

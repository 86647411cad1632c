// Forward DCTs with quantisation. All take level-shifted samples, from -128 to 128.
#pragma once

#include "imaging/jpeg/block.h"
#include "imaging/jpeg/quantisation.h"

namespace kvcg::jpeg {

using Coefficients = Block<int32_t>;

// k16Bit makes the DC steps 16 times finer.
enum class JPEG_DC_ACCURACY { k8Bit, k16Bit };

// Single precision: the one that streams are coded with.
Coefficients DctAndQtiz_Chen_Float(Block<float> samples, const FloatFactors& factors);

// The same flow in 10-bit fixed point. The quick form truncates where the other rounds.
Coefficients DctAndQtiz_Chen(Block<int16_t> samples, const Divisors& divisors,
                             JPEG_DC_ACCURACY accuracy);
Coefficients DctAndQtiz_Chen_Quick(Block<int16_t> samples, const Divisors& divisors,
                                   JPEG_DC_ACCURACY accuracy);

// An unscaled DCT in 12-bit fixed point, which works in place and from the plain steps.
void DctAndQtiz_ESD2(Block<int16_t>& block, const Steps& steps, JPEG_DC_ACCURACY accuracy);

}  // namespace kvcg::jpeg

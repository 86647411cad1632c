// AVX2 kernels for the MCUs that jobs produce: 8 x 8 pixels of four bytes with the spare one last,
// the floating-point transform, and no range compression.
#pragma once

#include "imaging/jpeg/colour.h"
#include "imaging/jpeg/entropy.h"
#include "imaging/jpeg/output_stream.h"
#include "platform/cpu.h"

namespace kvcg::jpeg {

KVCG_AVX2 bool IsUniformAvx2(const uint8_t* pixels, size_t pitch);

KVCG_AVX2 void CodeMcuAvx2(const uint8_t* pixels, size_t pitch, SDataPattern::Order order,
                           YCbCr<ComponentCoder>& coders, COutputStream& stream);

}  // namespace kvcg::jpeg

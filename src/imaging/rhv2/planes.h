// Moves the bytes of a row between pixels and planes.
#pragma once

#include "platform/bytes.h"
#include "platform/cpu.h"

namespace kvcg::rhv2 {

// `planes` is as long as `pixels`: all of component 0, then all of component 1, and so on.
void SplitPlanes(Bytes pixels, size_t components, MutableBytes planes);
void MergePlanes(Bytes planes, size_t components, MutableBytes pixels);

// Makes short pixels of four-byte ones: the bytes at `picks`, one to three, in that order.
void PickBytes(Bytes pixels, Bytes picks, MutableBytes picked);

// These do the first pixels and return how many; the portable code does the rest.
KVCG_AVX2 size_t SplitPlanesAvx2(Bytes pixels, size_t components, MutableBytes planes);
KVCG_AVX2 size_t PickBytesAvx2(Bytes pixels, Bytes picks, MutableBytes picked);

}  // namespace kvcg::rhv2

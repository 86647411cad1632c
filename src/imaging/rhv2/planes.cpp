/*
 * Moves bytes between pixels and planes, and picks bytes out of four-byte pixels. With AVX2, a
 * kernel does the first pixels of a split or a pick and returns their number, from which the plain
 * loop goes on; otherwise that loop starts at 0.
 */
#include "imaging/rhv2/planes.h"

namespace kvcg::rhv2 {

// With 4 pixels of 3 components, component 1 of pixel 2 moves from byte 7 to byte 6.
void SplitPlanes(Bytes pixels, size_t components, MutableBytes planes) {
  const size_t width = pixels.size() / components;
  const size_t done = UseAvx2() ? SplitPlanesAvx2(pixels, components, planes) : 0;
  for (size_t c = 0; c < components; ++c) {
    for (size_t x = done; x < width; ++x) planes[c * width + x] = pixels[x * components + c];
  }
}

void MergePlanes(Bytes planes, size_t components, MutableBytes pixels) {
  const size_t width = pixels.size() / components;
  for (size_t c = 0; c < components; ++c) {
    for (size_t x = 0; x < width; ++x) pixels[x * components + c] = planes[c * width + x];
  }
}

void PickBytes(Bytes pixels, Bytes picks, MutableBytes picked) {
  const size_t width = pixels.size() / 4;
  const size_t done = UseAvx2() ? PickBytesAvx2(pixels, picks, picked) : 0;
  for (size_t c = 0; c < picks.size(); ++c) {
    const size_t pick = picks[c];
    for (size_t x = done; x < width; ++x) picked[x * picks.size() + c] = pixels[x * 4 + pick];
  }
}

}  // namespace kvcg::rhv2

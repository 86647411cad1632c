// Image strips, from the front end's bands of two rows to the spool function.
#include <algorithm>
#include <stdexcept>

#include "bench/compare.h"
#include "bench/image_peers.h"
#include "commands/encode_buffer.h"
#include "commands/qrsl3_commands.h"
#include "commands/spooler.h"
#include "imaging/pixel_format.h"

namespace kvcg::bench {
namespace {

// Encodes the page with the given buffer class. The spool function reports success for every block
// and drops it, so the work is that of encoding and spooling alone.
template <class EncodeBuffer>
void SendStrips(const tools::Image& page) {
  constexpr POINT kResolution = {360, 360};
  constexpr int kColour = 1;
  COndelSpooler spooler(
      false, [](void*, const BYTE*, uint32_t) { return 1; }, nullptr);
  const POINT size = {page.width, page.height};
  CQRSL3V1_1 commands(kResolution, kResolution, size, size, {});
  EncodeBuffer buffer(spooler, commands, page.height);

  bool sent = buffer.bInitEncodeBuffa(kResolution.x, kPixelRgbx, kColour, kResolution);
  const uint32_t width = page.width, height = page.height;
  for (uint32_t y = 0; sent && y < height; y += 2) {
    // A page of odd height ends in a band of one row: 5 rows go as 2, 2 and 1.
    const uint32_t rows = std::min(2u, height - y);
    // The band is a bitmap of its own whose rectangle starts at 0, and the target carries its
    // place on the page.
    CEncodeBuffer::Bitmap band{
        page.Row(y).data(), rows * page.pitch(), {0, 0, page.width, static_cast<LONG>(rows)}};
    CEncodeBuffer::Target target{0, y, width, rows, y, rows};
    // The first refused band ends the loop.
    sent = buffer.bWriteENCODEBuff(band, page.pitch(), target, true);
  }
  // The flush runs only if every band was taken. The exception keeps a job that stopped early from
  // passing as a fast one.
  if (!sent || !buffer.bFlushENCODEBuff()) throw std::runtime_error("a band was refused");
}

// Both sides code the same RGBX page, which is made once, outside the two lambdas. The peer is a
// reference to a function, so it can't be null.
template <class EncodeBuffer>
void CompareStrips(benchmark::State& state, Picture picture, const char* peer_name, double reach,
                   void (&peer)(const tools::Image&)) {
  const tools::Image page = MakePage(picture, 4);
  Compare(
      state, {.peer = peer_name, .reach = reach, .pixels = PixelsOf(page)},
      [&] { SendStrips<EncodeBuffer>(page); }, [&] { peer(page); });
}

void Jpeg8BitStrips(benchmark::State& state, Picture picture) {
  CompareStrips<CEncodeJpegBuffer>(state, picture, "libjpeg-turbo", 1.2, EncodeWithLibjpeg);
}
KVCG_COMPARISON(Jpeg8BitStrips);

void Jpeg12BitStrips(benchmark::State& state, Picture picture) {
  // The peer and the aim are the same as for the 8-bit strips.
  CompareStrips<CEncodeJpegPlusBuffer>(state, picture, "libjpeg-turbo", 1.2, EncodeWithLibjpeg);
}
KVCG_COMPARISON(Jpeg12BitStrips);

void Rhv2Strips(benchmark::State& state, Picture picture) {
  CompareStrips<CEncodeRhv2Buffer>(state, picture, "libpng", 2, EncodeWithLibpng);
}
KVCG_COMPARISON(Rhv2Strips);

}  // namespace
}  // namespace kvcg::bench

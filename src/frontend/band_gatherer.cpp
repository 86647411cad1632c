// Gathers a page's lines into the two-line bands that the core takes.
#include "frontend/band_gatherer.h"

#include "frontend/filter_heap.h"
#include "kvcg/frontend.h"
#include "platform/arithmetic.h"

namespace kvcg::frontend {
namespace {

// Copies raster lines into two equal slots and hands them to the sink as one band. m_band drives
// it all: bottom minus top is the number of filled slots, and bottom alone is the page's line
// count, so StartPage must reset it. The last lines go out only when SendPendingLines is called
// after them.
constexpr int kBandLines = 2;

}  // namespace

BandGatherer::BandGatherer(BandSink sink) : m_sink(std::move(sink)), m_slots(FilterHeap()) {}

void BandGatherer::StartPage(int line_limit) {
  m_band = {};
  m_line_limit = line_limit;
}

int BandGatherer::pipeRasterOut(const RasterLine& line) {
  if (m_band.bottom >= m_line_limit) return KVCG_OK;
  if (m_band.bottom - m_band.top == kBandLines) {
    if (const int code = SendPendingLines(); code != KVCG_OK) return code;
  }

  const size_t needed = kBandLines * RoundUp(line.bytes.size(), 4);
  if (m_slots.size() < needed) m_slots.assign(needed, kWhite);
  // Derived from the buffer, which never shrinks, so a shorter line keeps the wider stride that
  // SendPendingLines also computes.
  const size_t slot_size = m_slots.size() / kBandLines;
  const size_t slot = m_band.bottom - m_band.top;
  CopyOnWhite(line.bytes, MutableBytes(m_slots).subspan(slot * slot_size, slot_size));
  m_band.right = line.width;
  ++m_band.bottom;
  return KVCG_OK;
}

int BandGatherer::SendPendingLines() {
  if (m_band.top == m_band.bottom) return KVCG_OK;
  // The core narrows the clip to a last band of one line.
  const RECT clip{0, 0, m_band.right, kBandLines};
  const BANDBMP bitmap{static_cast<uint32_t>(m_slots.size() / kBandLines), m_slots.data(), nullptr};
  if (m_sink(clip, bitmap, m_band) != 0) return KVCG_ERR_FAILED;
  // Emptying the band moves top and not bottom, which still has to count towards the line limit.
  m_band.top = m_band.bottom;
  return KVCG_OK;
}

}  // namespace kvcg::frontend

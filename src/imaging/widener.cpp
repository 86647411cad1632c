// Widening of RGB bands, and the portable line kernels.
#include "imaging/widener.h"

#include <algorithm>
#include <limits>
#include <new>

#include "platform/cpu.h"

namespace kvcg {
namespace {

// Sizes travel as 32-bit signed values in the band records.
constexpr uint64_t kMaxBufferBytes = std::numeric_limits<int32_t>::max();

// Portable kernel for samples of one or two bytes; the source and destination must not overlap,
// since each pixel grows as it is copied.
template <int kSampleBytes>
void Widen(const uint8_t* rgb, uint8_t* rgbx, size_t pixels) {
  for (size_t x = 0; x < pixels; ++x, rgb += 3 * kSampleBytes) {
    // copy_n returns the end of the copied samples, where fill_n puts the zero fourth one, and its
    // own end is the next pixel. So rgbx advances by 4 * kSampleBytes without a separate step.
    rgbx = std::fill_n(std::copy_n(rgb, 3 * kSampleBytes, rgbx), kSampleBytes, 0);
  }
}

}  // namespace

void WidenRgb(const uint8_t* rgb, uint8_t* rgbx, size_t pixels) {
  const size_t done = UseAvx2() ? WidenRgbAvx2(rgb, rgbx, pixels) : 0;
  // The vector kernel takes whole groups of eight and this finishes the line: of 21 pixels it does
  // 16, and the last 5 start at rgb + 48 and rgbx + 64.
  Widen<1>(rgb + 3 * done, rgbx + 4 * done, pixels - done);
}

void WidenGray(const uint8_t* gray, uint8_t* rgbx, size_t pixels) {
  // The product is at most 0xFFFFFF, so the fourth byte stays 0: a grey of 0x80 gives 0x00808080.
  for (size_t x = 0; x < pixels; ++x) StoreLe<uint32_t>(rgbx + 4 * x, gray[x] * 0x010101u);
}

// Also stores the layout that Takes and Convert rely on, so it must run first; until then bands
// pass through unchanged.
int CRGBtoRGBX::GetSrcFormat(int format, bool b16BitColorMode, bool bPlanarFormat) {
  m_active = format == kPixelRgb;
  m_sample_bytes = b16BitColorMode ? 2 : 1;
  m_planar = bPlanarFormat;
  return m_active ? kPixelRgbx : format;
}

bool CRGBtoRGBX::Convert(ULONG lines, ULONG width, const tagBANDBMP& src, tagBANDBMP& dst) {
  if (!m_active) {
    dst = src;
    return true;
  }
  if (!Takes(lines, width, src)) return false;
  if (m_planar) return AddSparePlane(lines, src, dst);
  if (!CreateBuf(lines, width)) return false;

  const auto widen = m_sample_bytes == 1 ? WidenRgb : Widen<2>;
  for (size_t y = 0; y < lines && width > 0; ++y) {
    widen(src.Bits + y * src.WidthBytes, &m_buffer[y * m_line_bytes], width);
  }
  dst = {m_line_bytes, m_buffer.data(), nullptr};
  return true;
}

bool CRGBtoRGBX::Takes(ULONG lines, ULONG width, const tagBANDBMP& src) const {
  if (!m_active) return true;
  const uint64_t line_bytes = m_planar ? src.WidthBytes : uint64_t{width} * 4 * m_sample_bytes;
  // The row is tested by itself because with no lines the product is 0, however long the row.
  if (line_bytes > kMaxBufferBytes || lines * line_bytes > kMaxBufferBytes) return false;
  if (m_planar) return src.PlaneBits != nullptr;
  return src.Bits != nullptr && src.WidthBytes >= uint64_t{width} * 3 * m_sample_bytes;
}

// Planes need no weaving: they only lack the fourth.
bool CRGBtoRGBX::AddSparePlane(ULONG lines, const tagBANDBMP& src, tagBANDBMP& dst) {
  if (!src.PlaneBits || !Reserve(lines, src.WidthBytes)) return false;
  // resize clears only the bytes it adds, so what an earlier band left must be overwritten.
  std::ranges::fill(m_buffer, 0);
  std::copy_n(src.PlaneBits, 3, m_planes);
  m_planes[3] = m_buffer.data();
  dst = {src.WidthBytes, src.Bits, m_planes};
  return true;
}

bool CRGBtoRGBX::CreateBuf(ULONG lines, ULONG width) {
  return Reserve(lines, uint64_t{width} * 4 * m_sample_bytes);
}

bool CRGBtoRGBX::Reserve(uint64_t lines, uint64_t line_bytes) {
  if (line_bytes > kMaxBufferBytes || lines * line_bytes > kMaxBufferBytes) return false;
  try {
    m_buffer.resize(std::max<size_t>(lines * line_bytes, 1));  // an empty band still has rows
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_line_bytes = static_cast<ULONG>(line_bytes);
  return true;
}

void CRGBtoRGBX::End() { *this = {}; }

}  // namespace kvcg

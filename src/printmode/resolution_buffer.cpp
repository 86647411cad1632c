#include "printmode/resolution_buffer.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/arithmetic.h"
#include "platform/debug_log.h"
#include "platform/error_codes.h"

namespace kvcg {
namespace {

// Conversion codes above this hold a fraction, as (printer << 8) + source.
constexpr int kLargestWholeCode = 255;
// The halftoner writes one or two bits a dot; a caller's count beyond a byte can only be a mistake,
// and would size the dot lines far beyond any page.
constexpr int kMostBitsPerDot = 8;

struct FractionalStep {
  int source;
  int printer;
  int code;
};

constexpr FractionalStep kFractionalSteps[] = {{270, 720, 8 << 8 | 3}, {540, 720, 4 << 8 | 3}};

[[noreturn]] void Fail(ERR_CODE code, const char* message) {
  _DEBUG_MESSAGE_X("COndelBuffer::COndelBuffer()", "%s", message);
  throw code;
}

void Require(bool condition) {
  if (!condition) Fail(kErrIllegalParameter, "illegal parameter");
}

int Narrow(int64_t value) {
  Require(std::in_range<int>(value));
  return static_cast<int>(value);
}

// The finer of two resolutions over the coarser.
int WholeFactor(int source, int printer) {
  Require(source > 0 && printer > 0);
  return std::max(source, printer) / std::min(source, printer);
}

}  // namespace

COndelBuffer::COndelBuffer(int planes, int bits_per_dot, int source_left, int source_width,
                           POINT source_resolution, POINT printer_resolution, int lines,
                           bool allocate)
    : m_source_resolution(source_resolution),
      m_printer_resolution(printer_resolution),
      m_planes(planes),
      m_bits_per_dot(bits_per_dot),
      m_source_left(source_left),
      m_source_width(source_width),
      m_lines(lines) {
  if (planes < 1) Fail(kErrIllegalParameter, "illegal parameter numPlane");
  if (source_width < 1) Fail(kErrIllegalParameter, "illegal parameter srcPrintAreaX");
  Require(bits_per_dot >= 0 && bits_per_dot <= kMostBitsPerDot && lines >= 0);
  // Dot lines without a bit, or none of them, would be an empty buffer, which no allocation gives.
  if (allocate) Require(bits_per_dot > 0 && lines > 0);

  SetHExpansion(source_resolution.x, printer_resolution.x);
  SetHConversion(source_resolution.x, printer_resolution.x);
  SetVRatio(source_resolution.y, printer_resolution.y);
  SetGeometry();

  if (allocate) {
    m_buffer = MemBlock(m_geometry.buffer_bytes);
    if (!m_buffer) Fail(kErrOutOfMemory, "failed to allocate memory");
  }
}

void COndelBuffer::SetHExpansion(int source, int printer) {
  Require(source > 0 && source <= printer);
  const int64_t common = std::gcd(source, printer);
  m_h_expansion =
      common == source ? printer / source : Narrow((source / common << 16) + printer / common);
}

void COndelBuffer::SetHConversion(int source, int printer) {
  for (const FractionalStep& step : kFractionalSteps) {
    if (step.source == source && step.printer == printer) {
      m_h_factor = 0;
      m_h_code = step.code;
      return;
    }
  }
  const int factor = WholeFactor(source, printer);
  const int code = source <= printer ? factor - 1 : 1 - factor;
  // A larger code would be read as a fraction.
  Require(code <= kLargestWholeCode);
  m_h_factor = factor;
  m_h_code = code;
}

void COndelBuffer::SetVRatio(int source, int printer) {
  m_v_factor = WholeFactor(source, printer);
  m_v_flag = source <= printer ? 0 : 1 - m_v_factor;
  m_v_ratio = source <= printer ? m_v_factor : 1;
}

void COndelBuffer::SetGeometry() {
  DotLineGeometry& line = m_geometry;
  line.left = Narrow(ToPrinterDots(m_source_left, 0));
  line.width = Narrow(ToPrinterDots(m_source_width, 1));
  line.left_in_byte = line.left & 7;
  line.aligned_width = Narrow(int64_t{line.width} + line.left_in_byte);
  line.plane_bits = Narrow(int64_t{line.aligned_width} * m_bits_per_dot);
  line.leading_bits = line.left_in_byte * m_bits_per_dot;
  line.trailing_bits = -line.plane_bits & 7;
  line.plane_bytes = CeilDiv(line.plane_bits, 8);
  line.line_bytes = Narrow(int64_t{line.plane_bytes} * m_planes);
  line.buffer_bytes = Narrow(int64_t{line.line_bytes} * m_lines);
}

int64_t COndelBuffer::ToPrinterDots(int64_t x, int mode) const {
  if (m_h_code > kLargestWholeCode) return (m_h_code >> 8) * x / (m_h_code & 0xFF);
  if (m_h_code >= 0) return m_h_factor * x;
  return (mode == 1 ? x + 1 : x) / m_h_factor;
}

int COndelBuffer::GetHConversionValue(int x, int mode) const {
  return Saturate<int>(ToPrinterDots(x, mode));
}

int COndelBuffer::GetVRatioValue(int y) const { return Saturate<int>(int64_t{m_v_ratio} * y); }

int COndelBuffer::GetVConversionValue(int y) const {
  return m_v_flag >= 0 ? y : static_cast<int>((int64_t{y} + 1) / m_v_factor);
}

void COndelBuffer::ClearBuffer() { std::ranges::fill(m_buffer.bytes(), 0); }

}  // namespace kvcg

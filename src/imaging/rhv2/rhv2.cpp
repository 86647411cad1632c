/*
 * Wraps the coded lines in an object with a header and a table of lengths, and tells callers how
 * large their buffers must be. Rhv2CompDecomp checks its arguments with the same size functions,
 * then makes an Image for the one call, which divides up the work buffer and runs the line coder
 * or decoder. Images narrower than kMinWidth go through a widened copy in the work buffer, filled
 * before coding or copied out after decoding.
 */
#include "imaging/rhv2/rhv2.h"

#include <algorithm>
#include <array>

#include "imaging/rhv2/lines.h"

namespace kvcg {
namespace {

using Header = std::array<uint8_t, 8>;

// Narrower images are coded with zeros added on the right.
constexpr uint32_t kMinWidth = 3;

struct KindRow {
  uint8_t components;
  Rhv2Layout layout;
};
// Indexed by Rhv2Kind, so the rows must keep the order of its values.
constexpr KindRow kKinds[] = {
    {1, Rhv2Layout::kGrey}, {4, Rhv2Layout::kFourPlanes}, {3, Rhv2Layout::kThreePlanes}};

// Wide enough for any product of the arguments.
__extension__ using Wide = unsigned __int128;

// Zero stands for a size that does not fit, and callers treat it as a failure.
uint32_t SizeOrZero(Wide size) { return size <= UINT32_MAX ? static_cast<uint32_t>(size) : 0; }

// One call's image, which passed the checks of Rhv2CompDecomp.
class Image {
 public:
  Image(Rhv2Kind kind, uint32_t width, uint32_t lines, uint32_t pitch, MutableBytes work)
      : m_kind(kKinds[static_cast<int>(kind)]),
        m_row_bytes(size_t{width} * m_kind.components),
        m_pitch(pitch),
        m_table_size(Rhv2GetRATSize(kind, lines)),
        m_work(work),
        m_parameters{.width = width, .lines = lines, .layout = m_kind.layout, .pitch = pitch} {
    // An RGB image 2 wide and 10 high is coded with width 3 and pitch 9; its copy takes 90 bytes
    // from byte 18 of `work`. m_row_bytes stays 6, the bytes that really belong to a row.
    if (width >= kMinWidth) return;
    m_parameters.width = kMinWidth;
    m_parameters.pitch = kMinWidth * m_kind.components;
    // These 32-bit products cannot overflow, because the work size that covers both has passed its
    // check.
    m_widened = work.subspan(2 * m_parameters.pitch, lines * m_parameters.pitch);
  }

  int Compress(Bytes src, MutableBytes dst, uint32_t& size) const {
    if (!Holds(src) || dst.size() < SegmentsOffset()) return kRhv2Failed;
    if (!m_widened.empty()) {
      // The work buffer may hold old bytes, and CopyRows does not touch the added pixels, which
      // must be zeros.
      std::fill(m_widened.begin(), m_widened.end(), 0);
      CopyRows(src, m_pitch, m_widened, m_parameters.pitch);
      src = m_widened;
    }
    uint32_t segments = 0;
    if (Vip2Rhv2Compress(src, dst.subspan(SegmentsOffset()),
                         dst.subspan(sizeof(Header), m_table_size), m_work, m_parameters,
                         segments) != kRhv2Ok) {
      return kRhv2Failed;
    }
    // Written after the segments, so a failure in the line coder leaves the header's bytes in
    // `dst` untouched.
    const Header header = MakeHeader();
    std::copy(header.begin(), header.end(), dst.begin());
    // Table and segments each fit 32 bits, but their sum may not.
    size = SizeOrZero(SegmentsOffset() + segments);
    return size > 0 ? kRhv2Ok : kRhv2Failed;
  }

  int Decompress(Bytes src, MutableBytes dst, uint32_t& size) const {
    // The header is compared with the one these arguments would give, so an object of another kind
    // or line count is refused. It does not hold the width, which the caller must know.
    const Header header = MakeHeader();
    if (!Holds(dst) || src.size() < SegmentsOffset() ||
        !std::equal(header.begin(), header.end(), src.begin()) ||
        Vip2Rhv2Decompress(src.subspan(SegmentsOffset()), m_widened.empty() ? dst : m_widened,
                           src.subspan(sizeof(Header), m_table_size), m_work,
                           m_parameters) != kRhv2Ok) {
      return kRhv2Failed;
    }
    // Drops the added pixels and leaves the bytes between a row's end and the pitch as they were.
    if (!m_widened.empty()) CopyRows(m_widened, m_parameters.pitch, dst, m_pitch);
    size = SizeOrZero(m_parameters.lines * m_pitch);
    return size > 0 ? kRhv2Ok : kRhv2Failed;
  }

 private:
  size_t SegmentsOffset() const { return sizeof(Header) + m_table_size; }

  // Relies on at least one line, or `lines - 1` would wrap around; Rhv2CompDecomp has refused
  // zero.
  bool Holds(Bytes pixels) const {
    return m_pitch >= m_row_bytes &&
           pixels.size() >= (m_parameters.lines - 1) * m_pitch + m_row_bytes;
  }

  // An RGB image of 256 lines gives FF 00 03 01 00 00 01 00.
  Header MakeHeader() const {
    Header header = {0xFF, 0x00, m_kind.components, m_kind.layout == Rhv2Layout::kThreePlanes};
    StoreBe<uint32_t>(&header[4], m_parameters.lines);
    return header;
  }

  void CopyRows(Bytes from, size_t from_pitch, MutableBytes to, size_t to_pitch) const {
    for (size_t y = 0; y < m_parameters.lines; ++y) {
      std::copy_n(&from[y * from_pitch], m_row_bytes, &to[y * to_pitch]);
    }
  }

  // Declared first because the initializers of later members read it.
  KindRow m_kind;
  size_t m_row_bytes;
  size_t m_pitch;
  size_t m_table_size;
  MutableBytes m_work;
  MutableBytes m_widened;  // behind the two line buffers; empty unless the image is narrow
  Rhv2Parameters m_parameters;
};

}  // namespace

uint32_t Rhv2GetColorSize(Rhv2Kind kind) {
  return kind <= Rhv2Kind::kRgb ? kKinds[static_cast<int>(kind)].components : 0;
}

uint32_t Rhv2GetRATSize(Rhv2Kind kind, uint32_t lines) {
  return SizeOrZero(Wide{Rhv2GetColorSize(kind)} * lines * sizeof(uint32_t));
}

uint32_t Rhv2GetRhv2BufSize(Rhv2Mode mode, Rhv2Kind kind, uint32_t width, uint32_t lines,
                            uint32_t pitch) {
  if (mode == Rhv2Mode::kDecompress) return SizeOrZero(Wide{lines} * pitch);
  const Wide components = Rhv2GetColorSize(kind);
  if (components == 0 || mode != Rhv2Mode::kCompress) return 0;
  // No pixel takes more than 13 bits.
  const Wide segment = (Wide{13} * std::max(width, kMinWidth) + 27) / 8;
  // At width 100 a segment gets (1300 + 27) / 8 = 165 bytes, so ten RGB lines need 8 + 30 * (4 +
  // 165) = 5078.
  return SizeOrZero(sizeof(Header) + components * lines * (sizeof(uint32_t) + segment));
}

uint32_t Rhv2GetWorkBufSize(Rhv2Kind kind, uint32_t width, uint32_t lines) {
  // Two line buffers, plus the widened copy if the image is narrow: 2 by 10 in RGB needs 12 rows
  // of 9 bytes, 108 in all.
  const Wide rows = width < kMinWidth ? Wide{lines} + 2 : 2;
  return SizeOrZero(rows * std::max(width, kMinWidth) * Rhv2GetColorSize(kind));
}

int Rhv2CompDecomp(Rhv2Mode mode, Rhv2Kind kind, uint32_t width, uint32_t lines, uint32_t pitch,
                   Bytes src, MutableBytes dst, MutableBytes work, uint32_t& size) {
  const uint32_t work_size = Rhv2GetWorkBufSize(kind, width, lines);
  // The table size is 0 for a bad kind as well as for zero lines, so both are refused before Image
  // uses the kind as an index. The pitch is checked later, in Holds.
  if (mode > Rhv2Mode::kDecompress || width == 0 || Rhv2GetRATSize(kind, lines) == 0 ||
      work_size == 0 || work.size() < work_size) {
    return kRhv2Failed;
  }
  const Image image(kind, width, lines, pitch, work);
  return mode == Rhv2Mode::kCompress ? image.Compress(src, dst, size)
                                     : image.Decompress(src, dst, size);
}

}  // namespace kvcg

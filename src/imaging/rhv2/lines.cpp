/*
 * Turns each row of pixels into a line in the layout's format, cuts the line into one equal part
 * for each component and codes each part as a segment; decoding runs the same path backwards. Both
 * directions first ask CheckedFormat, whose size checks the loops then rely on. They share
 * LineWindow, where StartLine must come before any use of a line's parts, because it swaps the
 * buffers. Segments lie end to end without padding, so only the table of big-endian lengths tells
 * where one stops.
 */
#include "imaging/rhv2/lines.h"

#include <algorithm>
#include <array>

#include "imaging/rhv2/modes.h"
#include "platform/arithmetic.h"
#include "platform/byte_reader.h"

namespace kvcg {

using namespace rhv2;

namespace {

// Sizes the states in LineWindow, which are indexed by component, so no format may have more
// components than this.
constexpr size_t kMaxParts = 5;
// Read from its low end this is seven ones, with which no mode code starts.
constexpr uint8_t kRawMark = 0x7F;

// The format of the lines, or null unless the parameters and the buffers will do.
const LineFormat* CheckedFormat(const Rhv2Parameters& p, Bytes pixels, Bytes table, Bytes work) {
  const LineFormat* format = FindLineFormat(p.layout);
  // Zero lines must be refused here, as `lines - 1` would wrap around in the sum below.
  if (format == nullptr || p.width == 0 || p.lines == 0 || p.sample_bits > 8) return nullptr;
  if (p.layout == Rhv2Layout::kFourYuv && p.width % 2 != 0) return nullptr;
  const bool known_modes = p.step_mode == p.kStepByPitch && p.limit_mode == p.kSizedByCaller &&
                           !p.align_segments && !p.output_offsets[0] && !p.output_offsets[1];
  const size_t length = p.width * format->components;
  // The last row needs only its pixels, not a full pitch: 3 lines of 10 bytes at pitch 16 need 2 *
  // 16 + 10 = 42 bytes.
  const bool room =
      p.pitch >= length && pixels.size() >= size_t{p.pitch} * (p.lines - 1) + length &&
      table.size() >= p.lines * format->components * sizeof(uint32_t) && work.size() >= 2 * length;
  return known_modes && room ? format : nullptr;
}

// The current line, the one above it, and what each component carries from one to the next.
class LineWindow {
 public:
  LineWindow(const Rhv2Parameters& parameters, const LineFormat& format, MutableBytes work)
      : m_width(parameters.width),
        m_predict_vertically(parameters.predict_vertically),
        m_line(work.first(m_width * format.components)),
        m_above(work.subspan(m_line.size(), m_line.size())) {}

  // Swapping makes the finished line the one above without a copy. The line returned still holds
  // older bytes, so the caller must fill all of it. A line without vertical prediction gets zeros
  // above and fresh states, and so depends on no earlier line.
  MutableBytes StartLine(size_t y) {
    std::swap(m_line, m_above);
    m_first = y == 0 || !m_predict_vertically;
    if (m_first) {
      std::fill(m_above.begin(), m_above.end(), 0);
      m_states = {};
    }
    return m_line;
  }

  MutableBytes Part(size_t c) const { return m_line.subspan(c * m_width, m_width); }
  // The flag makes prediction use the left neighbour alone instead of averaging it with the zeros
  // above.
  Above PartAbove(size_t c) const { return {m_above.subspan(c * m_width, m_width), m_first}; }
  ModeState& State(size_t c) { return m_states[c]; }

 private:
  // Initialization follows this order: the size of m_line comes from m_width, and the place of
  // m_above from m_line.
  size_t m_width;
  bool m_predict_vertically;
  bool m_first = true;
  MutableBytes m_line;
  MutableBytes m_above;
  std::array<ModeState, kMaxParts> m_states;
};

// The coders return the length of their segment, which is whole only if that fits in `out`.

size_t CodeStored(Bytes part, MutableBytes out) {
  if (part.size() <= out.size()) std::copy(part.begin(), part.end(), out.begin());
  return part.size();
}

// Ten pixels take two bytes; pixel 9 becomes bit 6 of the second, whose low six bits stay 0.
size_t CodeBitPlane(Bytes part, MutableBytes out) {
  const size_t length = CeilDiv(part.size(), 8);
  if (length > out.size()) return length;
  std::fill_n(out.begin(), length, 0);
  for (size_t x = 0; x < part.size(); ++x) out[x / 8] |= (part[x] & 1) << (7 - x % 8);
  return length;
}

size_t CodePart(PartCoding coding, LineWindow& window, size_t c, bool raw_fallback,
                MutableBytes out) {
  const Bytes part = window.Part(c);
  if (coding == PartCoding::kStored) return CodeStored(part, out);
  if (coding == PartCoding::kBitPlane) return CodeBitPlane(part, out);

  // Works on a copy: if raw bytes replace the modes, the decoder sees no modes, and the
  // component's state must stay as it was on both sides.
  ModeState state = window.State(c);
  const size_t length = CodeModes(part, window.PartAbove(c), state, out);
  // For 10 pixels, modes of 10 bytes are kept, while 11 or more give way to the mark and 10 raw
  // bytes. If `out` is empty there is no room for the mark, and the length returned makes the
  // caller fail.
  if (length <= part.size() || !raw_fallback || out.empty()) {
    window.State(c) = state;
    return length;
  }
  out[0] = kRawMark;
  return 1 + CodeStored(part, out.subspan(1));
}

bool DecodeStored(Bytes segment, MutableBytes part) {
  if (segment.size() != part.size()) return false;
  std::copy(segment.begin(), segment.end(), part.begin());
  return true;
}

bool DecodeBitPlane(Bytes segment, MutableBytes part) {
  if (segment.size() != CeilDiv(part.size(), 8)) return false;
  for (size_t x = 0; x < part.size(); ++x) part[x] = segment[x / 8] >> (7 - x % 8) & 1;
  return true;
}

bool DecodePart(PartCoding coding, LineWindow& window, size_t c, Bytes segment) {
  const MutableBytes part = window.Part(c);
  if (coding == PartCoding::kStored) return DecodeStored(segment, part);
  if (coding == PartCoding::kBitPlane) return DecodeBitPlane(segment, part);
  // The mark is recognized whatever `raw_fallback` says, and the component's state is left alone,
  // as in CodePart.
  if (!segment.empty() && segment[0] == kRawMark) return DecodeStored(segment.subspan(1), part);
  return DecodeModes(segment, window.PartAbove(c), window.State(c), part);
}

}  // namespace

int Vip2Rhv2Compress(Bytes src, MutableBytes data, MutableBytes size_table, MutableBytes work,
                     const Rhv2Parameters& parameters, uint32_t& size) {
  const LineFormat* format = CheckedFormat(parameters, src, size_table, work);
  if (format == nullptr) return kRhv2Failed;
  // Lengths are stored in 32 bits. With the room capped, a total that does not fit them fails
  // below.
  data = data.first(std::min<size_t>(data.size(), UINT32_MAX));

  LineWindow window(parameters, *format, work);
  size_t total = 0;
  for (size_t y = 0; y < parameters.lines; ++y) {
    const MutableBytes line = window.StartLine(y);
    format->Prepare(src.subspan(y * parameters.pitch, line.size()), line, parameters.sample_bits);
    for (size_t c = 0; c < format->components; ++c) {
      const size_t length =
          CodePart(format->CodingOf(c), window, c, parameters.raw_fallback, data.subspan(total));
      total += length;
      // Must come before the next part takes its subspan at `total`, which may not start beyond
      // the end.
      if (total > data.size()) return kRhv2Failed;
      StoreBe<uint32_t>(&size_table[(y * format->components + c) * sizeof(uint32_t)], length);
    }
  }
  size = static_cast<uint32_t>(total);
  return kRhv2Ok;
}

int Vip2Rhv2Decompress(Bytes data, MutableBytes dst, Bytes size_table, MutableBytes work,
                       const Rhv2Parameters& parameters) {
  const LineFormat* format = CheckedFormat(parameters, dst, size_table, work);
  if (format == nullptr) return kRhv2Failed;

  LineWindow window(parameters, *format, work);
  ByteReader lengths(size_table);
  ByteReader segments(data);
  for (size_t y = 0; y < parameters.lines; ++y) {
    // A read-only view of the bytes that DecodePart fills through the window.
    const Bytes line = window.StartLine(y);
    for (size_t c = 0; c < format->components; ++c) {
      const uint32_t length = lengths.U32Be();
      // The length comes from the data, so it is compared with what remains before that much is
      // taken.
      if (length > segments.remaining() ||
          !DecodePart(format->CodingOf(c), window, c, segments.Take(length))) {
        return kRhv2Failed;
      }
    }
    // The line itself stays in its coded form, since the next one is predicted from that and not
    // from the pixels.
    format->Restore(line, dst.subspan(y * parameters.pitch, line.size()), parameters.sample_bits);
  }
  return kRhv2Ok;
}

}  // namespace kvcg

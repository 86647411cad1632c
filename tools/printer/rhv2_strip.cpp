// A strict RHV2 decoder that shares nothing with the library's, so that each checks the other.
#include <algorithm>
#include <string_view>

#include "platform/byte_reader.h"
#include "tools/printer/strip_decoder.h"

namespace kvcg::tools {
namespace {

constexpr int kMinCodedWidth = 3;
constexpr int kMaxWidth = 1 << 20;
constexpr uint8_t kRawMark = 0x7F;
constexpr int kEscape = 256;

void Check(bool holds, const char* complaint) {
  if (!holds) throw BadStrip(std::string("RHV2: ") + complaint);
}

// Least significant bit first.
class BitReader {
 public:
  explicit BitReader(Bytes bytes) : m_bytes(bytes) {}

  int Bit() {
    Check(m_position < m_bytes.size() * 8, "a segment ends early");
    const int bit = m_bytes[m_position / 8] >> (m_position % 8) & 1;
    ++m_position;
    return bit;
  }
  int Bits(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) value |= Bit() << i;
    return value;
  }
  // Ones up to a zero, or `limit` ones.
  int Ones(int limit) {
    int ones = 0;
    while (ones < limit && Bit()) ++ones;
    return ones;
  }
  void ExpectEnd() {
    while (m_position % 8 != 0) Check(Bit() == 0, "a segment's padding is not zero");
    Check(m_position == m_bytes.size() * 8, "a segment is longer than its line");
  }

 private:
  Bytes m_bytes;
  size_t m_position = 0;
};

// A signed value whose magnitude has `group` bits below its leading one.
int ReadInGroup(BitReader& in, int group) {
  const int offset = in.Bits(group);
  return in.Bit() ? (1 << group) + offset : offset - ((2 << group) - 1);
}

// -128 to 127, or kEscape.
int ReadResidual(BitReader& in) {
  switch (const int ones = in.Ones(7)) {
    case 0:
      return ReadInGroup(in, in.Bit());
    case 1:
      return in.Bit() ? 0 : ReadInGroup(in, 2);
    case 6:
      return -128;
    case 7:
      return kEscape;
    default:
      return ReadInGroup(in, ones + 1);
  }
}

int ReadRunLength(BitReader& in, int to_line_end) {
  for (int continued = 0;; continued += 255) {
    const int code = ReadResidual(in);
    Check(code != kEscape && continued <= to_line_end, "bad run length");
    if (code == -128) return continued > 0 ? continued : to_line_end;
    if (code != 127) return continued + (code >= 0 ? 2 * code + 1 : -2 * code);
  }
}

// One component of an object, line after line.
class PlaneDecoder {
 public:
  explicit PlaneDecoder(int width) : m_width(width), m_line(width), m_above(width) {}

  Bytes NextLine(Bytes segment) {
    m_line.swap(m_above);
    if (!segment.empty() && segment[0] == kRawMark) {
      Check(segment.size() == m_line.size() + 1, "a raw segment has the wrong length");
      std::copy(segment.begin() + 1, segment.end(), m_line.begin());
    } else {
      Check(segment.size() <= m_line.size(), "a coded segment is longer than a raw one");
      BitReader in(segment);
      for (m_x = 0; m_x < m_width;) Step(in);
      in.ExpectEnd();
    }
    m_first_line = false;
    return m_line;
  }

 private:
  // The modes that may follow each kind of mode, by the number of ones in their code.
  // I is a single value whose run is as long as the repeated one.
  static constexpr std::string_view kAfterB = "VBASL";
  static constexpr std::string_view kAfterLiterals = "LSVAB";
  static constexpr std::string_view kAfterSingle = "ISVABL";

  void Step(BitReader& in) {
    const size_t ones = in.Ones(6);
    Check(ones < m_modes.size(), "bad mode code");
    switch (m_modes[ones]) {
      case 'V':
        CopyAbove(ReadRunLength(in, Left()));
        break;
      case 'B':
        Remember(m_b);
        m_modes = kAfterB;
        [[fallthrough]];
      case 'A':
        ExplicitRun(in);
        break;
      case 'S':
        Single(in);
        if (Left() > 0) ExplicitRun(in);
        break;
      case 'I':
        Single(in);
        Repeat(m_last_run = m_repeated_run);
        break;
      default:
        Literals(in);
    }
  }

  int Left() const { return m_width - m_x; }

  void Remember(uint8_t value) {
    if (value == m_a) return;
    m_b = m_a;
    m_a = value;
  }

  void CopyAbove(int length) {
    Check(length <= Left(), "a run leaves its line");
    std::copy_n(&m_above[m_x], length, &m_line[m_x]);
    m_x += length;
    Remember(m_line[m_x - 1]);
  }

  void Repeat(int length) {
    Check(length > 0 && length <= Left(), "a run leaves its line");
    std::fill_n(&m_line[m_x], length, m_a);
    m_x += length;
  }

  void ExplicitRun(BitReader& in) {
    const int length = ReadRunLength(in, Left());
    Repeat(length);
    if (length == m_last_run) m_repeated_run = length;
    m_last_run = length;
  }

  void Pixel(int residual) {
    Check(residual != kEscape, "an escape outside a literal sequence");
    int predicted = m_above[m_x];
    if (m_x > 0) predicted = m_first_line ? m_line[m_x - 1] : (predicted + m_line[m_x - 1]) / 2;
    m_line[m_x] = static_cast<uint8_t>(predicted + residual);
    Remember(m_line[m_x++]);
  }

  void Single(BitReader& in) {
    Pixel(ReadResidual(in));
    m_modes = kAfterSingle;
  }

  void Literals(BitReader& in) {
    m_modes = kAfterLiterals;
    Pixel(ReadResidual(in));
    while (Left() > 0) {
      const int residual = ReadResidual(in);
      if (residual == kEscape) return ExplicitRun(in);
      Pixel(residual);
    }
  }

  int m_width;
  std::vector<uint8_t> m_line;
  std::vector<uint8_t> m_above;
  bool m_first_line = true;
  int m_x = 0;
  uint8_t m_a = 255;
  uint8_t m_b = 0;
  std::string_view m_modes = kAfterB;
  int m_last_run = 1;
  int m_repeated_run = 1;
};

void AppendObject(ByteReader& in, Strip& strip, bool keep_pixels) {
  Check(in.U16Be() == 0xFF00, "bad signature");
  const int components = in.U8();
  Check(components == 1 || components == 3 || components == 4, "bad component count");
  Check(in.U8() == (components == 3), "bad RGB flag");
  Check(strip.channels == 0 || strip.channels == components, "the component count changes");
  strip.channels = components;
  const uint32_t lines = in.U32Be();
  ByteReader sizes(in.Take(lines, components, 4));

  std::vector<PlaneDecoder> planes(components, PlaneDecoder(std::max(strip.width, kMinCodedWidth)));
  for (uint32_t y = 0; y < lines; ++y, ++strip.height) {
    const size_t row = strip.pixels.size();
    if (keep_pixels) strip.pixels.resize(row + strip.width * components);
    for (int c = 0; c < components; ++c) {
      const Bytes line = planes[c].NextLine(in.Take(sizes.U32Be()));
      if (!keep_pixels) continue;
      for (int x = 0; x < strip.width; ++x) strip.pixels[row + x * components + c] = line[x];
    }
  }
}

}  // namespace

Strip DecodeRhv2Strip(Bytes data, int width, bool keep_pixels) {
  Check(width >= 0 && width <= kMaxWidth, "bad width");
  Strip strip;
  strip.width = width;
  try {
    for (ByteReader in(data); !in.AtEnd();) AppendObject(in, strip, keep_pixels);
  } catch (const Truncated&) {
    throw BadStrip("RHV2: an object ends early");
  }
  return strip;
}

}  // namespace kvcg::tools

// A strict RHV2 decoder that shares nothing with the library's, so that each checks the other.
#include <algorithm>
#include <limits>
#include <optional>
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

// Rows are handed on once this many are decoded, or when the data at hand is all decoded.
constexpr int kHandedRows = 64;

// An object's header states its line count and the size of every segment before the segments, so
// each segment is decoded as soon as its bytes are there.
class Rhv2StreamDecoder final : public StripDecoder {
 public:
  Rhv2StreamDecoder(int width, bool keep_pixels, DecodedRows rows)
      : m_width(width), m_keep_pixels(keep_pixels), m_rows(std::move(rows)) {
    Check(width >= 0 && width <= kMaxWidth, "bad width");
  }

  // Data that follows whole segments is decoded where it lies, and only the rest is kept.
  size_t Take(Bytes data) override {
    return TakeAfterPending(
        m_pending, data, [this](Bytes bytes) { return Decode(bytes); },
        [this] { return stopped(); });
  }
  // A segment is one line of one plane, so a stop falls between lines exactly. Stopped, the
  // decoder lets go of its object's table of segment sizes; a later stop asks for the sizes of
  // the lines up to it again, which Recall brings.
  void StopAt(int64_t end) override {
    m_stop = end;
    if (!m_object || !m_object->let_go) return;
    Object& object = *m_object;
    const int64_t lines =
        std::min<int64_t>(object.lines - object.line, end - m_first - m_held.height);
    object.first_line = object.line;
    object.sizes.assign(size_t{4} * object.components * lines, 0);
    object.missing = object.sizes.size();
    object.let_go = false;
  }
  void Recall(size_t at, Bytes data) override {
    if (!m_object || m_object->missing == 0) return;
    Object& object = *m_object;
    const size_t from = object.table_at + size_t{4} * object.components * object.first_line;
    const size_t begin = std::max(at, from);
    const size_t end = std::min(at + data.size(), from + object.sizes.size());
    if (begin >= end) return;
    std::ranges::copy(data.subspan(begin - at, end - begin), object.sizes.begin() + (begin - from));
    object.missing -= end - begin;
  }
  bool stopped() const override { return m_first + m_held.height >= m_stop; }
  void Finish() override {
    if (m_object || !m_pending.empty()) throw BadStrip("RHV2: an object ends early");
  }
  StripCoding coding() const override { return StripCoding::kRhv2; }
  int channels() const override { return m_channels; }
  size_t held() const override {
    size_t bytes = m_pending.capacity() + m_line.size() + m_held.pixels.capacity();
    if (m_object) bytes += m_object->sizes.size() + m_object->planes.size() * 2 * m_width;
    return bytes;
  }

 private:
  // The object being decoded, from its header on.
  struct Object {
    int components;
    uint32_t lines;
    std::vector<uint8_t> sizes;  // of each line's segments, a plane after another
    std::vector<PlaneDecoder> planes;
    uint32_t line = 0;  // the next to decode, and of it the next plane
    int plane = 0;
    size_t table_at = 0;      // the sizes' place in the data
    uint32_t first_line = 0;  // whose sizes `sizes` starts with
    bool let_go = false;      // of the sizes, while stopped
    size_t missing = 0;       // bytes of `sizes` not yet recalled
  };

  // Decodes what `bytes` allow, and returns how many it took.
  size_t Decode(Bytes bytes) {
    ByteReader in(bytes);
    while (Step(in)) {
    }
    HandOn();
    m_at += in.position();
    return in.position();
  }

  // Takes one header or segment; false where its bytes are not all there yet.
  bool Step(ByteReader& in) {
    if (stopped()) {
      LetGoOfSizes();
      return false;
    }
    if (!m_object) return !in.AtEnd() && Start(in);
    Object& object = *m_object;
    if (object.missing > 0) return false;
    if (object.line == object.lines) {
      m_object.reset();
      return true;
    }
    const size_t segment =
        size_t{object.line - object.first_line} * object.components + object.plane;
    const uint32_t size = LoadBe<uint32_t>(&object.sizes[segment * 4]);
    if (in.remaining() < size) return false;
    const Bytes line = object.planes[object.plane].NextLine(in.Take(size));
    if (m_keep_pixels) {
      if (object.plane == 0) m_line.resize(m_width * object.components);
      for (int x = 0; x < m_width; ++x) m_line[x * object.components + object.plane] = line[x];
    }
    if (++object.plane == object.components) {
      object.plane = 0;
      ++object.line;
      m_held.pixels.insert(m_held.pixels.end(), m_line.begin(), m_line.end());
      if (++m_held.height == kHandedRows) HandOn();
    }
    return true;
  }

  // A decoder that stops holds no table that grows with its lines: the data passes again before
  // the next rows.
  void LetGoOfSizes() {
    if (!m_object || m_object->let_go) return;
    m_object->sizes = std::vector<uint8_t>();
    m_object->let_go = true;
  }

  // Reads a header and its table of segment sizes, once they are all there.
  bool Start(ByteReader& in) {
    ByteReader header(in.Rest());
    try {
      Check(header.U16Be() == 0xFF00, "bad signature");
      const int components = header.U8();
      Check(components == 1 || components == 3 || components == 4, "bad component count");
      Check(header.U8() == (components == 3), "bad RGB flag");
      Check(m_channels == 0 || m_channels == components, "the component count changes");
      const uint32_t lines = header.U32Be();
      const Bytes sizes = header.Take(lines, components, 4);
      m_channels = m_held.channels = components;
      m_object = Object{components,
                        lines,
                        {sizes.begin(), sizes.end()},
                        std::vector(components, PlaneDecoder(std::max(m_width, kMinCodedWidth)))};
      m_object->table_at = m_at + in.position() + header.position() - sizes.size();
    } catch (const Truncated&) {
      return false;  // Finish refuses a header that never comes whole
    }
    in.Skip(header.position());
    return true;
  }

  void HandOn() {
    if (m_held.height == 0) return;
    m_rows(m_first, m_held);
    m_first += m_held.height;
    m_held.height = 0;
    m_held.pixels.clear();
  }

  int m_width;
  bool m_keep_pixels;
  DecodedRows m_rows;
  std::vector<uint8_t> m_pending;  // the bytes not yet decoded
  size_t m_at = 0;                 // of the first of them, in the data
  std::optional<Object> m_object;
  int m_channels = 0;
  std::vector<uint8_t> m_line;      // the line being put together from its planes
  Image m_held{m_width, 0, 0, {}};  // rows not yet handed on
  int64_t m_first = 0;              // of m_held
  int64_t m_stop = std::numeric_limits<int64_t>::max();
};

}  // namespace

std::unique_ptr<StripDecoder> Rhv2Decoder(int width, bool keep_pixels, DecodedRows rows) {
  return std::make_unique<Rhv2StreamDecoder>(width, keep_pixels, std::move(rows));
}

}  // namespace kvcg::tools

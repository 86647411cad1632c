// A strict decoder of sequential JPEG (ITU-T T.81) with 8 or 12 bits a sample, which also holds a
// stream to the printer's own rules: 16-byte units, and the colour matrix from the maker's segment.
// It decodes as the data comes, and tells each fault as soon as the bytes that show it have come.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>

#include "platform/arithmetic.h"
#include "platform/byte_reader.h"
#include "tools/printer/strip_decoder.h"

namespace kvcg::tools {
namespace {

constexpr size_t kUnit = 16;
// The entropy-coded data is taken this much at a time.
constexpr size_t kScanPiece = 64 << 10;
constexpr std::string_view kMakerId{"KELVO M7QD215 \0", 15};

enum Marker {
  kSof0 = 0xFFC0,
  kSof1 = 0xFFC1,
  kDht = 0xFFC4,
  kSoi = 0xFFD8,
  kEoi = 0xFFD9,
  kSos = 0xFFDA,
  kDqt = 0xFFDB,
  kApp1 = 0xFFE1,
  kApp14 = 0xFFEE,
  kCom = 0xFFFE,
};

using Block = std::array<float, 64>;

void Check(bool holds, const char* complaint) {
  if (!holds) throw BadStrip(std::string("JPEG: ") + complaint);
}

// The place in a block of each position of the scan, which walks the diagonals to and fro.
constexpr auto kScanOrder = [] {
  std::array<int, 64> order{};
  int next = 0;
  for (int diagonal = 0; diagonal < 15; ++diagonal) {
    for (int i = 0; i <= diagonal; ++i) {
      const int row = diagonal % 2 ? i : diagonal - i;
      if (row < 8 && diagonal - row < 8) order[next++] = row * 8 + diagonal - row;
    }
  }
  return order;
}();

// More of the scan is needed than has come.
struct NeedMore {};

// The entropy-coded data without its stuffing, most significant bit first, as far as it has come.
class BitReader {
 public:
  BitReader() : m_bytes(kPadding) {}

  // Takes the scan's next bytes up to the marker that ends it, or up to a last 0xFF whose meaning
  // only the next byte tells; returns how many it took. The bytes before the marked one are
  // dropped first.
  size_t Append(Bytes data) {
    const size_t done = m_mark / 8;
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + done);
    m_bytes.resize(m_end / 8 - done);
    m_position -= 8 * done;
    m_mark -= 8 * done;
    size_t taken = 0;
    while (taken < data.size()) {
      const auto* mark =
          static_cast<const uint8_t*>(std::memchr(&data[taken], 0xFF, data.size() - taken));
      const size_t run_end = mark ? mark - data.data() : data.size();
      m_bytes.insert(m_bytes.end(), &data[taken], data.data() + run_end);
      taken = run_end;
      if (taken + 1 >= data.size()) break;
      if (data[taken + 1] != 0) {
        m_ended = true;
        break;
      }
      m_bytes.push_back(0xFF);
      taken += 2;
    }
    m_end = m_bytes.size() * 8;
    m_bytes.resize(m_bytes.size() + kPadding);
    return taken;
  }

  // The marker that ends the data has come.
  bool ended() const { return m_ended; }
  size_t position() const { return m_position; }
  // To a position at or after the mark.
  void Restore(size_t position) { m_position = position; }
  // Keeps the bits from the current position on, until the next mark, so that they can be read
  // again.
  void Mark() { m_mark = m_position; }
  size_t mark() const { return m_mark; }
  size_t size() const { return m_bytes.size(); }

  int Peek16() const {
    return LoadBe<uint32_t>(&m_bytes[m_position / 8]) << (m_position % 8) >> 16;
  }
  // Bits that have not come yet read as zeros, the least that they can be. So a Huffman code read
  // across the end of what came is either the one that the true bits give or longer than what
  // came, when its Take throws NeedMore; and the bad codes are the largest, so a code that is bad
  // with zeros is bad with any bits.
  int Take(int count) {
    const int bits = Peek16() >> (16 - count);
    m_position += count;
    if (m_position > m_end) [[unlikely]] {
      if (!m_ended) throw NeedMore();
      Check(false, "the scan ends early");
    }
    return bits;
  }
  int Amplitude(int size) {
    const int bits = Take(size);
    return size == 0 || bits >> (size - 1) ? bits : bits - (1 << size) + 1;
  }
  // After the last block: what came must be the end of its byte, and once the data has ended,
  // that is filled with ones.
  void ExpectEnd() {
    Check(m_end - m_position < 8, "data follows the last block");
    while (m_ended && m_position < m_end) {
      Check(Take(1) == 1, "the last byte is not filled with ones");
    }
  }

 private:
  // Zeros after the data, so that a peek near its end stays in the buffer.
  static constexpr size_t kPadding = sizeof(uint32_t);

  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;  // in bits, as are the end and the mark
  size_t m_end = 0;
  size_t m_mark = 0;
  bool m_ended = false;
};

class HuffmanTable {
 public:
  explicit HuffmanTable(ByteReader& in) {
    const Bytes counts = in.Take(16);
    int limit = 0;
    for (int length = 1; length <= 16; ++length) {
      const Bytes symbols = in.Take(counts[length - 1]);
      m_first[length] = m_symbols.size();
      m_symbols.insert(m_symbols.end(), symbols.begin(), symbols.end());
      limit += counts[length - 1] << (16 - length);
      m_limit[length] = limit;
    }
    Check(limit < 0x10000, "a Huffman table has too many codes");
    for (int lead = 0, length = 1; lead < 256; ++lead) {
      while (length < 16 && lead << 8 >= m_limit[length]) ++length;
      m_shortest[lead] = length;
    }
  }

  int Read(BitReader& in) const {
    const int bits = in.Peek16();
    Check(bits < m_limit[16], "bad Huffman code");
    int length = m_shortest[bits >> 8];
    while (bits >= m_limit[length]) ++length;
    in.Take(length);
    return m_symbols[m_first[length] + ((bits - m_limit[length - 1]) >> (16 - length))];
  }

 private:
  std::vector<uint8_t> m_symbols;       // by code length
  std::array<size_t, 17> m_first{};     // the place of the first symbol of each length
  std::array<int, 17> m_limit{};        // the first 16 bits that start with a longer code
  std::array<uint8_t, 256> m_shortest;  // code length by the first 8 bits, at least
};

Block Multiply(const Block& left, const Block& right) {
  Block product{};
  for (int row = 0; row < 8; ++row) {
    for (int k = 0; k < 8; ++k) {
      for (int i = 0; i < 8; ++i) product[row * 8 + i] += left[row * 8 + k] * right[k * 8 + i];
    }
  }
  return product;
}

Block InverseDct(const Block& coefficients) {
  static const auto basis = [] {
    std::array<Block, 2> plain_and_transposed;
    for (int u = 0; u < 8; ++u) {
      for (int x = 0; x < 8; ++x) {
        const double scale = u == 0 ? std::sqrt(0.125) : 0.5;
        plain_and_transposed[0][u * 8 + x] = plain_and_transposed[1][x * 8 + u] =
            scale * std::cos((2 * x + 1) * u * std::numbers::pi / 16);
      }
    }
    return plain_and_transposed;
  }();
  return Multiply(basis[1], Multiply(coefficients, basis[0]));
}

// Decodes the stream as its bytes come: each header segment once it is whole, then the scan an
// MCU at a time. An MCU that runs out of bits is decoded again from its start once more have come,
// so that only its bytes and those not yet read are held.
class Decoder final : public StripDecoder {
 public:
  Decoder(int width, bool keep_pixels, DecodedRows rows)
      : m_keep_pixels(keep_pixels), m_rows(std::move(rows)) {
    m_row.width = width;
  }

  size_t Take(Bytes data) override {
    size_t taken = 0;
    Reporting([&] {
      taken = TakeAfterPending(
          m_pending, data, [this](Bytes bytes) { return Advance(bytes); },
          [this] { return m_stopped; });
    });
    return taken;
  }
  // A row of MCUs that reaches past the stop is handed on whole, and decoded again from its
  // start after the next stop.
  void StopAt(int64_t end) override {
    m_stop = end;
    m_stopped = false;
  }
  bool stopped() const override { return m_stopped; }

  void Finish() override {
    Reporting([&] {
      if (m_stage != Stage::kTrailer) throw Truncated();
      Check(m_offset % kUnit == 0, "the stream is no multiple of 16 bytes");
      // Whole units past the one that the end marker fills hold more than the stream, zeros too.
      Check(!m_data_after_end && m_offset == RoundUp(m_end, kUnit), "data follows the end marker");
    });
  }

  StripCoding coding() const override { return m_coding; }
  int channels() const override { return m_row.channels; }
  size_t held() const override {
    return m_pending.capacity() + m_bits.size() + m_row.pixels.capacity();
  }

 private:
  enum class Stage { kStart, kHeader, kScan, kEnd, kTrailer };

  struct Component {
    int id = 0;
    int across = 1;
    int down = 1;
    const std::optional<Block>* steps = nullptr;
    const std::optional<HuffmanTable>* dc = nullptr;
    const std::optional<HuffmanTable>* ac = nullptr;
    int predictor = 0;
    std::array<Block, 4> samples{};  // of the current MCU, from 0 to 255
  };

  // Y, Cb and Cr factors and an offset, for each of R, G and B.
  using Matrix = std::array<std::array<float, 4>, 3>;

  template <class Action>
  static void Reporting(const Action& action) {
    try {
      action();
    } catch (const Truncated&) {
      throw BadStrip("JPEG: the stream ends early");
    }
  }

  // Reads what it can of `data`, the bytes that follow those read so far; returns how many.
  size_t Advance(Bytes data) {
    const size_t start = m_offset;
    while (Step(data.subspan(m_offset - start))) {
    }
    return m_offset - start;
  }

  // Reads the next part of the stream from `rest`; false where that needs more bytes first.
  bool Step(Bytes rest) {
    switch (m_stage) {
      case Stage::kStart:
        if (rest.size() < 2) return false;
        Check(LoadBe<uint16_t>(rest.data()) == kSoi, "no start marker");
        m_offset += 2;
        m_stage = Stage::kHeader;
        return true;
      case Stage::kHeader: {
        if (rest.size() < 4) return false;
        const int length = LoadBe<uint16_t>(&rest[2]);
        if (length < 2) throw Truncated();
        if (rest.size() < 2 + static_cast<size_t>(length)) return false;
        const int marker = ReadSegment(LoadBe<uint16_t>(rest.data()), rest.subspan(4, length - 2));
        m_offset += 2 + length;
        if (marker == kSos) {
          Check(m_offset % kUnit == 0, "the header is no multiple of 16 bytes");
          m_stage = Stage::kScan;
          m_mcu_width = 8 * m_components[0].across;
          m_mcu_height = 8 * m_components[0].down;
        }
        return true;
      }
      case Stage::kScan: {
        if (m_stopped) return false;
        // A piece at a time, so that a decoder that stops holds little of the data past its stop.
        const size_t taken = m_bits.Append(rest.first(std::min(rest.size(), kScanPiece)));
        m_offset += taken;
        DecodeMcus();
        if (m_stopped) return false;
        if (!m_bits.ended()) return taken > 0 && taken < rest.size();
        m_stage = Stage::kEnd;
        return true;
      }
      case Stage::kEnd:
        if (rest.size() < 2) return false;
        Check(LoadBe<uint16_t>(rest.data()) == kEoi, "no end marker");
        m_offset += 2;
        m_end = m_offset;
        m_stage = Stage::kTrailer;
        return true;
      case Stage::kTrailer:
        m_data_after_end |=
            std::any_of(rest.begin(), rest.end(), [](uint8_t byte) { return byte; });
        m_offset += rest.size();
        return false;
    }
    return false;
  }

  int ReadSegment(int marker, Bytes segment) {
    ByteReader body(segment);
    switch (marker) {
      case kSof0:
      case kSof1:
        ReadFrame(body, marker);
        break;
      case kDqt:
        ReadSteps(body);
        break;
      case kDht: {
        const int id = body.U8();
        Check((id & ~0x11) == 0, "bad Huffman table id");
        m_huffman[id >> 4][id & 1].emplace(body);
        break;
      }
      case kSos:
        ReadScanHeader(body);
        break;
      case kApp14:
        Check(body.Match(kMakerId), "bad maker id");
        if (body.U8() != 0) return marker;
        ReadMatrix(body);
        break;
      default:
        Check(marker == kApp1 || marker == kCom, "unknown marker");
        return marker;
    }
    Check(body.AtEnd(), "a segment is too long");
    return marker;
  }

  // Only magnitudes are sent; each row's Y factor is also its divisor.
  void ReadMatrix(ByteReader& in) {
    Matrix& matrix = m_matrix.emplace(Matrix{{{1, 1, 1, -1}, {1, -1, -1, 1}, {1, 1, 1, -1}}});
    for (auto& row : matrix) {
      for (int i = 0; i < 3; ++i) row[i] *= in.U16();
    }
    for (auto& row : matrix) {
      row[3] *= in.U32();
      const float divisor = row[0];
      Check(divisor > 0, "bad colour matrix");
      for (float& entry : row) entry /= divisor;
    }
  }

  void ReadFrame(ByteReader& in, int marker) {
    Check(m_components.empty(), "two frames");
    const int precision = in.U8();
    Check(precision == 8 || (precision == 12 && marker == kSof1), "bad precision");
    m_coding = precision == 8 ? StripCoding::kJpeg8 : StripCoding::kJpeg12;
    m_scale = precision == 8 ? 1.0f : 1.0f / 16;
    m_height = in.U16Be();
    m_frame_width = in.U16Be();
    Check(m_row.width >= 0 && m_row.width <= m_frame_width, "narrower than its object");
    m_row.channels = in.U8();
    Check(m_row.channels == 1 || m_row.channels == 3, "bad component count");
    m_components.resize(m_row.channels);
    for (Component& component : m_components) {
      component.id = in.U8();
      const int sampling = in.U8();
      component.across = sampling >> 4;
      component.down = sampling & 15;
      const bool colour_luma = m_row.channels == 3 && &component == &m_components[0];
      const bool subsampled = sampling == 0x12 || sampling == 0x21 || sampling == 0x22;
      Check(sampling == 0x11 || (colour_luma && subsampled), "bad sampling");
      component.steps = &m_steps[TableId(in.U8())];
    }
  }

  void ReadSteps(ByteReader& in) {
    Block& steps = m_steps[TableId(in.U8())].emplace();
    for (const int place : kScanOrder) {
      steps[place] = in.U8();
      Check(steps[place] > 0, "a quantisation step is zero");
    }
  }

  void ReadScanHeader(ByteReader& in) {
    Check(!m_components.empty() && in.U8() == m_components.size(), "the scan misses components");
    for (Component& component : m_components) {
      Check(in.U8() == component.id, "the scan's components are out of order");
      const int tables = in.U8();
      component.dc = &m_huffman[0][TableId(tables >> 4)];
      component.ac = &m_huffman[1][TableId(tables & 15)];
      Check(*component.steps && *component.dc && *component.ac, "a table is missing");
    }
    Check(in.U8() == 0 && in.U8() == 63 && in.U8() == 0, "the scan is not sequential");
    Check(m_matrix.has_value(), "no colour matrix");
  }

  static int TableId(int id) {
    Check(id < 2, "bad table id");
    return id;
  }

  // Decodes the MCUs whose bits have all come, handing on each row of them once it is whole.
  void DecodeMcus() {
    while (m_top < m_height) {
      if (m_top >= m_stop) {
        m_stopped = true;
        return;
      }
      // The last row is cut to the frame's height.
      m_row.height = std::min(m_mcu_height, m_height - m_top);
      if (m_keep_pixels) m_row.pixels.resize(m_row.pitch() * m_row.height);
      if (m_left == 0) {
        m_bits.Mark();
        for (size_t i = 0; i < m_components.size(); ++i) {
          m_row_predictors[i] = m_components[i].predictor;
        }
      }
      for (; m_left < m_frame_width; m_left += m_mcu_width) {
        const size_t start = m_bits.position();
        std::array<int, 3> predictors{};
        for (size_t i = 0; i < m_components.size(); ++i) predictors[i] = m_components[i].predictor;
        try {
          DecodeMcu();
        } catch (const NeedMore&) {
          m_bits.Restore(start);
          for (size_t i = 0; i < m_components.size(); ++i) {
            m_components[i].predictor = predictors[i];
          }
          return;
        }
      }
      m_rows(m_top, m_row);
      m_left = 0;
      if (m_top + m_row.height > m_stop) {
        // Back to the row's start, kept by the mark.
        m_bits.Restore(m_bits.mark());
        for (size_t i = 0; i < m_components.size(); ++i) {
          m_components[i].predictor = m_row_predictors[i];
        }
        m_stopped = true;
        return;
      }
      m_top += m_mcu_height;
    }
    // Told at once, so that nothing after the last block is held.
    m_bits.ExpectEnd();
  }

  // Columns beyond the object's width are checked but not transformed.
  void DecodeMcu() {
    const bool shown = m_keep_pixels && m_left < m_row.width;
    for (Component& component : m_components) {
      for (int i = 0; i < component.across * component.down; ++i) {
        ReadBlock(m_bits, component, shown ? &component.samples[i] : nullptr);
      }
    }
    if (shown) StoreMcu(m_left, std::min(m_left + m_mcu_width, m_row.width));
  }

  void ReadBlock(BitReader& bits, Component& component, Block* samples) const {
    const Block& steps = **component.steps;
    const int category = (*component.dc)->Read(bits);
    Check(category < 16, "bad DC category");
    component.predictor += bits.Amplitude(category);
    Check(std::abs(component.predictor) < 0x8000, "a DC value is out of range");

    // A block that is not shown is only checked.
    Block coefficients;
    if (samples) coefficients = {component.predictor * steps[0] * m_scale + 128 * 8};
    int position = 1;
    while (position < 64) {
      const int symbol = (*component.ac)->Read(bits);
      if (symbol == 0) break;
      position += symbol >> 4;
      Check(position < 64, "a run leaves its block");
      const int place = kScanOrder[position++];
      const int amplitude = bits.Amplitude(symbol & 15);
      if (samples) coefficients[place] = amplitude * steps[place] * m_scale;
    }
    if (samples == nullptr) return;
    if (position == 1) {
      samples->fill(coefficients[0] / 8);
    } else {
      *samples = InverseDct(coefficients);
    }
  }

  void StoreMcu(int left, int right) {
    const auto to_byte = [](float value) {
      return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
    };
    const Component& luma = m_components[0];
    const int x_shift = luma.across - 1;
    const int y_shift = luma.down - 1;
    for (int y = 0; y < m_row.height; ++y) {
      uint8_t* out = &m_row.Row(y)[left * m_row.channels];
      for (int x = 0; x < right - left; ++x) {
        const float level = luma.samples[y / 8 * luma.across + x / 8][y % 8 * 8 + x % 8];
        if (m_row.channels == 1) {
          *out++ = to_byte(level + 0.5f);
          continue;
        }
        const int place = (y >> y_shift) * 8 + (x >> x_shift);
        const float cb = m_components[1].samples[0][place];
        const float cr = m_components[2].samples[0][place];
        for (const auto& row : *m_matrix) {
          *out++ = to_byte(level + row[1] * cb + row[2] * cr + row[3]);
        }
      }
    }
  }

  const bool m_keep_pixels;
  const DecodedRows m_rows;
  Stage m_stage = Stage::kStart;
  std::vector<uint8_t> m_pending;  // bytes that the next step needs more of
  size_t m_offset = 0;             // of the first pending byte, from the start of the stream
  size_t m_end = 0;                // of the byte after the end marker
  bool m_data_after_end = false;

  StripCoding m_coding = StripCoding::kJpeg8;
  int m_height = 0;
  int m_frame_width = 0;
  float m_scale = 1;  // from the frame's precision to 8 bits
  std::vector<Component> m_components;
  std::optional<Matrix> m_matrix;
  std::optional<Block> m_steps[2];
  std::optional<HuffmanTable> m_huffman[2][2];  // DC or AC, then id

  BitReader m_bits;
  int m_mcu_width = 8;
  int m_mcu_height = 8;
  int m_top = 0;                          // of the current row of MCUs
  int m_left = 0;                         // of the next MCU in it
  Image m_row;                            // the current row of MCUs, as wide as the object
  std::array<int, 3> m_row_predictors{};  // at the start of the current row of MCUs
  int64_t m_stop = std::numeric_limits<int64_t>::max();
  bool m_stopped = false;
};

}  // namespace

std::unique_ptr<StripDecoder> JpegDecoder(int width, bool keep_pixels, DecodedRows rows) {
  return std::make_unique<Decoder>(width, keep_pixels, std::move(rows));
}

}  // namespace kvcg::tools

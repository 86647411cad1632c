// A strict decoder of sequential JPEG (ITU-T T.81) with 8 or 12 bits a sample, which also holds a
// stream to the printer's own rules: 16-byte units, and the colour matrix from the maker's segment.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/arithmetic.h"
#include "platform/byte_reader.h"
#include "tools/printer/strip_decoder.h"

namespace kvcg::tools {
namespace {

constexpr size_t kUnit = 16;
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

// The entropy-coded data without its stuffing, most significant bit first.
class BitReader {
 public:
  // Leaves `in` at the marker that ends the data.
  explicit BitReader(ByteReader& in) {
    m_bytes.reserve(in.remaining());
    for (;;) {
      const uint8_t byte = in.U8();
      if (byte == 0xFF && in.U8() != 0) break;
      m_bytes.push_back(byte);
    }
    in.Seek(in.position() - 2);
    m_end = m_bytes.size() * 8;
    m_bytes.resize(m_bytes.size() + sizeof(uint32_t));
  }

  int Peek16() const {
    return LoadBe<uint32_t>(&m_bytes[m_position / 8]) << (m_position % 8) >> 16;
  }
  int Take(int count) {
    const int bits = Peek16() >> (16 - count);
    m_position += count;
    Check(m_position <= m_end, "the scan ends early");
    return bits;
  }
  int Amplitude(int size) {
    const int bits = Take(size);
    return size == 0 || bits >> (size - 1) ? bits : bits - (1 << size) + 1;
  }
  void ExpectEnd() {
    Check(m_end - m_position < 8, "data follows the last block");
    while (m_position < m_end) Check(Take(1) == 1, "the last byte is not filled with ones");
  }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
  size_t m_end = 0;
};

class HuffmanTable {
 public:
  explicit HuffmanTable(ByteReader& in) {
    const Bytes counts = in.Take(16);
    int limit = 0;
    for (int length = 1; length <= 16; ++length) {
      m_symbols[length] = in.Take(counts[length - 1]);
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
    return m_symbols[length][(bits - m_limit[length - 1]) >> (16 - length)];
  }

 private:
  std::array<Bytes, 17> m_symbols;      // by code length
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

class Decoder {
 public:
  Decoder(Bytes data, int width) : m_in(data) { m_strip.width = width; }

  Strip Decode() {
    Check(m_in.U16Be() == kSoi, "no start marker");
    while (ReadSegment() != kSos) {
    }
    Check(m_in.position() % kUnit == 0, "the header is no multiple of 16 bytes");
    ReadScan();
    Check(m_in.U16Be() == kEoi, "no end marker");
    Check(m_in.size() == RoundUp(m_in.position(), kUnit), "the stream is no multiple of 16 bytes");
    while (!m_in.AtEnd()) Check(m_in.U8() == 0, "data follows the end marker");
    return std::move(m_strip);
  }

 private:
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

  int ReadSegment() {
    const int marker = m_in.U16Be();
    ByteReader body(m_in.Take(m_in.U16Be() - 2));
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
    m_strip.coding = precision == 8 ? StripCoding::kJpeg8 : StripCoding::kJpeg12;
    m_scale = precision == 8 ? 1.0f : 1.0f / 16;
    m_strip.height = in.U16Be();
    m_frame_width = in.U16Be();
    Check(m_strip.width >= 0 && m_strip.width <= m_frame_width, "narrower than its object");
    m_strip.channels = in.U8();
    Check(m_strip.channels == 1 || m_strip.channels == 3, "bad component count");
    m_components.resize(m_strip.channels);
    for (Component& component : m_components) {
      component.id = in.U8();
      const int sampling = in.U8();
      component.across = sampling >> 4;
      component.down = sampling & 15;
      const bool colour_luma = m_strip.channels == 3 && &component == &m_components[0];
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

  void ReadScan() {
    BitReader bits(m_in);
    const int mcu_width = 8 * m_components[0].across;
    const int mcu_height = 8 * m_components[0].down;
    for (int top = 0; top < m_strip.height; top += mcu_height) {
      const int bottom = std::min(top + mcu_height, m_strip.height);
      m_strip.pixels.resize(static_cast<size_t>(bottom) * m_strip.width * m_strip.channels);
      for (int left = 0; left < m_frame_width; left += mcu_width) {
        const bool shown = left < m_strip.width;
        for (Component& component : m_components) {
          for (int i = 0; i < component.across * component.down; ++i) {
            ReadBlock(bits, component, shown ? &component.samples[i] : nullptr);
          }
        }
        if (shown) StoreMcu(left, top, std::min(left + mcu_width, m_strip.width), bottom);
      }
    }
    bits.ExpectEnd();
  }

  void ReadBlock(BitReader& bits, Component& component, Block* samples) const {
    const Block& steps = **component.steps;
    const int category = (*component.dc)->Read(bits);
    Check(category < 16, "bad DC category");
    component.predictor += bits.Amplitude(category);
    Check(std::abs(component.predictor) < 0x8000, "a DC value is out of range");

    Block coefficients{component.predictor * steps[0] * m_scale + 128 * 8};
    int position = 1;
    while (position < 64) {
      const int symbol = (*component.ac)->Read(bits);
      if (symbol == 0) break;
      position += symbol >> 4;
      Check(position < 64, "a run leaves its block");
      const int place = kScanOrder[position++];
      coefficients[place] = bits.Amplitude(symbol & 15) * steps[place] * m_scale;
    }
    if (samples == nullptr) return;
    if (position == 1) {
      samples->fill(coefficients[0] / 8);
    } else {
      *samples = InverseDct(coefficients);
    }
  }

  void StoreMcu(int left, int top, int right, int bottom) {
    const auto to_byte = [](float value) {
      return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
    };
    const Component& luma = m_components[0];
    const int x_shift = luma.across - 1;
    const int y_shift = luma.down - 1;
    for (int y = 0; y < bottom - top; ++y) {
      const size_t first = static_cast<size_t>(top + y) * m_strip.width + left;
      uint8_t* out = &m_strip.pixels[first * m_strip.channels];
      for (int x = 0; x < right - left; ++x) {
        const float level = luma.samples[y / 8 * luma.across + x / 8][y % 8 * 8 + x % 8];
        if (m_strip.channels == 1) {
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

  ByteReader m_in;
  Strip m_strip;
  int m_frame_width = 0;
  float m_scale = 1;  // from the frame's precision to 8 bits
  std::vector<Component> m_components;
  std::optional<Matrix> m_matrix;
  std::optional<Block> m_steps[2];
  std::optional<HuffmanTable> m_huffman[2][2];  // DC or AC, then id
};

}  // namespace

Strip DecodeJpegStrip(Bytes data, int width) {
  try {
    return Decoder(data, width).Decode();
  } catch (const Truncated&) {
    throw BadStrip("JPEG: the stream ends early");
  }
}

}  // namespace kvcg::tools

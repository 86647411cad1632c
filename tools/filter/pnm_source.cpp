// Binary PNM files: P4 (bits), P5 (grey) and P6 (colour).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "tools/filter/image_source.h"

namespace kvcg::tools {
namespace {

class PnmSource final : public ImageSource {
 public:
  PnmSource(std::string path, File opened) : ImageSource(std::move(path), std::move(opened)) {
    std::getc(file());
    m_kind = std::getc(file());
    if (m_kind < '4' || m_kind > '6') Fail("neither a PNG nor a binary PNM file");
    const uint32_t columns = HeaderNumber();
    SetSize(columns, HeaderNumber());
    m_largest = m_kind == '4' ? 1 : HeaderNumber();
    if (m_largest == 0 || m_largest > 0xFFFF) {
      Fail("bad PNM header (the largest sample value is " + std::to_string(m_largest) +
           ", not 1 to 65535)");
    }
    const size_t samples = columns * (m_kind == '6' ? 3 : 1);
    m_stored.resize(m_kind == '4' ? (columns + 7) / 8 : samples * (m_largest > 0xFF ? 2 : 1));
  }

 private:
  // Also takes the one blank that ends the number.
  uint32_t HeaderNumber() {
    int c = std::getc(file());
    for (bool comment = false; c != EOF && (comment || c == '#' || std::isspace(c));) {
      comment = c == '#' || (comment && c != '\n');
      c = std::getc(file());
    }
    uint32_t number = 0;
    for (; std::isdigit(c) && number < 100'000'000; c = std::getc(file())) {
      number = number * 10 + (c - '0');
    }
    if (c == EOF) Fail("the file ends early");
    if (!std::isspace(c)) Fail("bad PNM header (a size or sample value is missing or too long)");
    return number;
  }

  uint8_t Sample(size_t i) const {
    if (m_kind == '4') return m_stored[i / 8] & (0x80 >> i % 8) ? 0 : 255;
    const uint32_t value =
        m_largest > 0xFF ? m_stored[2 * i] << 8 | m_stored[2 * i + 1] : m_stored[i];
    return (std::min(value, m_largest) * 255 + m_largest / 2) / m_largest;
  }

  void ReadRgb(std::span<uint8_t> line) override {
    const bool as_stored = m_kind == '6' && m_largest == 0xFF;
    const std::span<uint8_t> target = as_stored ? line : m_stored;
    if (std::fread(target.data(), target.size(), 1, file()) != 1) Fail("the file ends early");
    if (as_stored) return;
    for (size_t i = 0; i < line.size(); ++i) line[i] = Sample(m_kind == '6' ? i : i / 3);
  }

  int m_kind;
  uint32_t m_largest;
  std::vector<uint8_t> m_stored;
};

}  // namespace

std::unique_ptr<ImageSource> ImageSource::OpenPnm(std::string path, File file) {
  return std::make_unique<PnmSource>(std::move(path), std::move(file));
}

}  // namespace kvcg::tools

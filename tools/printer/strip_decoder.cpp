#include "tools/printer/strip_decoder.h"

#include <optional>

namespace kvcg::tools {
namespace {

// TEMPORARY: holds the JPEG stream whole and decodes it at the end, until JPEG is decoded as its
// data comes. A JPEG stream has at most 65535 lines.
class WholeJpegDecoder final : public StripDecoder {
 public:
  WholeJpegDecoder(int width, bool keep_pixels, DecodedRows rows)
      : m_width(width), m_keep_pixels(keep_pixels), m_rows(std::move(rows)) {}

  void Take(Bytes data) override { m_data.insert(m_data.end(), data.begin(), data.end()); }
  void Finish() override {
    Strip strip = DecodeJpegStrip(m_data, m_width);
    m_coding = strip.coding;
    m_channels = strip.channels;
    if (!m_keep_pixels) strip.pixels = {};
    if (strip.height > 0) m_rows(0, strip);
  }
  StripCoding coding() const override { return m_coding; }
  int channels() const override { return m_channels; }

 private:
  int m_width;
  bool m_keep_pixels;
  DecodedRows m_rows;
  std::vector<uint8_t> m_data;
  StripCoding m_coding = StripCoding::kJpeg8;
  int m_channels = 0;
};

// Holds the first bytes until they tell the coding.
class CodingSniffer final : public StripDecoder {
 public:
  CodingSniffer(int width, bool keep_pixels, DecodedRows rows)
      : m_width(width), m_keep_pixels(keep_pixels), m_rows(std::move(rows)) {}

  void Take(Bytes data) override {
    if (m_decoder) return m_decoder->Take(data);
    m_start.insert(m_start.end(), data.begin(), data.end());
    if (m_start.size() >= 2) Choose();
  }
  void Finish() override {
    if (!m_decoder) Choose();
    m_decoder->Finish();
  }
  StripCoding coding() const override {
    return m_decoder ? m_decoder->coding() : StripCoding::kRhv2;
  }
  int channels() const override { return m_decoder ? m_decoder->channels() : 0; }

 private:
  void Choose() {
    const bool jpeg = AsText(m_start).starts_with("\xFF\xD8");
    m_decoder = (jpeg ? JpegDecoder : Rhv2Decoder)(m_width, m_keep_pixels, std::move(m_rows));
    m_decoder->Take(m_start);
    m_start = {};
  }

  int m_width;
  bool m_keep_pixels;
  DecodedRows m_rows;
  std::vector<uint8_t> m_start;
  std::unique_ptr<StripDecoder> m_decoder;
};

// The rows of the whole object, one below the other.
Strip Collect(const std::function<std::unique_ptr<StripDecoder>(DecodedRows)>& make, Bytes data,
              int width) {
  Strip strip;
  strip.width = width;
  const std::unique_ptr<StripDecoder> decoder = make([&](int64_t, const Image& rows) {
    strip.channels = rows.channels;
    strip.height += rows.height;
    strip.pixels.insert(strip.pixels.end(), rows.pixels.begin(), rows.pixels.end());
  });
  decoder->Take(data);
  decoder->Finish();
  strip.coding = decoder->coding();
  strip.channels = decoder->channels();
  return strip;
}

}  // namespace

std::unique_ptr<StripDecoder> JpegDecoder(int width, bool keep_pixels, DecodedRows rows) {
  return std::make_unique<WholeJpegDecoder>(width, keep_pixels, std::move(rows));
}

std::unique_ptr<StripDecoder> ImageObjectDecoder(int width, bool keep_pixels, DecodedRows rows) {
  return std::make_unique<CodingSniffer>(width, keep_pixels, std::move(rows));
}

Strip DecodeStrip(Bytes data, int width, bool keep_pixels) {
  return Collect([&](DecodedRows rows) { return ImageObjectDecoder(width, keep_pixels, rows); },
                 data, width);
}

Strip DecodeRhv2Strip(Bytes data, int width, bool keep_pixels) {
  return Collect([&](DecodedRows rows) { return Rhv2Decoder(width, keep_pixels, rows); }, data,
                 width);
}

}  // namespace kvcg::tools

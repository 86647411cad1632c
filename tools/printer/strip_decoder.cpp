/*
 * Picks the decoder of an image object by its first two bytes and, for callers that have all the
 * data, joins the decoded rows into one image. The sniffer keeps those bytes and the latest stop
 * until it can choose, then gives both to the decoder and passes later calls on to it. The
 * whole-object functions differ in the decoder they make; they feed it once, finish it, and only
 * then read its coding and channels.
 */
#include "tools/printer/strip_decoder.h"

#include <limits>
#include <optional>

namespace kvcg::tools {
namespace {

// Holds the first bytes until they tell the coding.
class CodingSniffer final : public StripDecoder {
 public:
  CodingSniffer(int width, bool keep_pixels, DecodedRows rows)
      : m_width(width), m_keep_pixels(keep_pixels), m_rows(std::move(rows)) {}

  size_t Take(Bytes data) override {
    if (m_decoder) return m_decoder->Take(data);
    // Without a decoder m_start holds 0 or 1 bytes, so this is 2 or 1. With one byte held and five
    // given, one completes the start and the decoder is offered four.
    const size_t missing = 2 - m_start.size();
    if (data.size() < missing) {
      m_start.insert(m_start.end(), data.begin(), data.end());
      return data.size();
    }
    // Two bytes decode no rows, so the decoder takes them whatever its stop.
    m_start.insert(m_start.end(), data.begin(), data.begin() + missing);
    Choose();
    return missing + m_decoder->Take(data.subspan(missing));
  }
  void StopAt(int64_t end) override {
    m_stop = end;
    if (m_decoder) m_decoder->StopAt(end);
  }
  bool stopped() const override { return m_decoder && m_decoder->stopped(); }
  void Recall(size_t at, Bytes data) override {
    if (m_decoder) m_decoder->Recall(at, data);
  }
  void Finish() override {
    // With fewer than two bytes in all, no Take has chosen yet; the choice then falls on RHV2.
    if (!m_decoder) Choose();
    m_decoder->Finish();
  }
  StripCoding coding() const override {
    return m_decoder ? m_decoder->coding() : StripCoding::kRhv2;
  }
  int channels() const override { return m_decoder ? m_decoder->channels() : 0; }
  size_t held() const override { return m_decoder ? m_decoder->held() : m_start.size(); }

 private:
  // Runs once, as it moves m_rows away: both callers come here only while there is no decoder.
  void Choose() {
    const bool jpeg = AsText(m_start).starts_with("\xFF\xD8");
    m_decoder = (jpeg ? JpegDecoder : Rhv2Decoder)(m_width, m_keep_pixels, std::move(m_rows));
    // A stop may have been set before there was a decoder to tell, and must hold before it sees
    // any bytes.
    m_decoder->StopAt(m_stop);
    m_decoder->Take(m_start);
    m_start = {};
  }

  int m_width;
  bool m_keep_pixels;
  DecodedRows m_rows;
  std::vector<uint8_t> m_start;
  int64_t m_stop = std::numeric_limits<int64_t>::max();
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
    // The first row's number is ignored: no stop is set here, so rows are joined in the order they
    // come.
    strip.pixels.insert(strip.pixels.end(), rows.pixels.begin(), rows.pixels.end());
  });
  decoder->Take(data);
  decoder->Finish();
  strip.coding = decoder->coding();
  strip.channels = decoder->channels();
  return strip;
}

}  // namespace

std::unique_ptr<StripDecoder> ImageObjectDecoder(int width, bool keep_pixels, DecodedRows rows) {
  return std::make_unique<CodingSniffer>(width, keep_pixels, std::move(rows));
}

Strip DecodeStrip(Bytes data, int width, bool keep_pixels) {
  return Collect([&](DecodedRows rows) { return ImageObjectDecoder(width, keep_pixels, rows); },
                 data, width);
}

Strip DecodeJpegStrip(Bytes data, int width) {
  return Collect([&](DecodedRows rows) { return JpegDecoder(width, true, rows); }, data, width);
}

Strip DecodeRhv2Strip(Bytes data, int width, bool keep_pixels) {
  return Collect([&](DecodedRows rows) { return Rhv2Decoder(width, keep_pixels, rows); }, data,
                 width);
}

}  // namespace kvcg::tools

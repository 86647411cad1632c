// Hands the rows of each band to the raster-language generator.
#include "band/intent_pr.h"

#include <algorithm>

#include "band/band_errors.h"
#include "imaging/widener.h"
#include "platform/arithmetic.h"

namespace kvcg {
namespace {

constexpr char kBandOutTitle[] = "CIntentX_PR::BandOut()";
constexpr char kConstructorTitle[] = "CIntentX_PR::CIntentX_PR()";
constexpr char kBadFormat[] = "illegal parameter nPrtFormat";

template <class Converter>
std::unique_ptr<CBMPFormat> Make() {
  return std::make_unique<Converter>();
}

// The grey is widened by itself; the other formats of light are put in order, and RGBX samples
// only narrowed or woven together where they need it. Inks have no row: the printer makes its own
// from light, and CMYK has no colour without the tables of a print mode.
constexpr struct {
  PixelFormat from;
  std::unique_ptr<CBMPFormat> (*make)();
} kToRgbx[] = {
    {kPixelBgr, Make<CBGRtoRGBX>},
    {kPixelXrgb, Make<CXRGBtoRGBX>},
    {kPixelBgrx, Make<CBGRXtoRGBX>},
    {kPixelRgbx, [] { return std::make_unique<CBMPFormat>(LayoutOf(kPixelRgbx).size); }},
};

SourceFormat SourceOf(const tagQRSLR_DATA& data) {
  const auto layout = FindPixelLayout(data.pixel_format);
  if (!layout) throw Logged(kErrIllegalSetup, kConstructorTitle, kBadFormat);
  return {*layout, data.wide_samples ? 2 : 1, data.planar};
}

// The part of a band that the printer wants.
RECT WantedPart(CMWCmd_QRSLR::DataLayout layout, const RECT& clip, POINT size) {
  using enum CMWCmd_QRSLR::DataLayout;
  if (layout == kWholeRows) return {0, clip.top, size.x, clip.bottom};
  return layout == kWholeBand ? RECT{0, 0, size.x, size.y} : clip;
}

}  // namespace

CIntentX_PR::CIntentX_PR(const tagQRSLR_DATA& data)
    : m_data(data),
      m_source(SourceOf(data)),
      m_page_length(int64_t{data.print_area.y} + data.first_gap),
      m_gap(data.first_gap) {
  if (m_source.layout.format == kPixelRgbx && m_source.IsPlain()) return;
  for (const auto& row : kToRgbx) {
    if (row.from == m_source.layout.format) m_converter = row.make();
  }
  if (m_converter) {
    m_converter->SetFormat(m_source.sample_bytes == 2, m_source.planar);
  } else if (m_source.layout.format != kPixelGray) {
    throw Logged(kErrIllegalSetup, kConstructorTitle, kBadFormat);
  }
}

void CIntentX_PR::GetFlipHBand(const tagBANDBMP* lpInBmp, const tagBANDBMP*, const RECT& band,
                               RECT& clip) {
  MirrorBand(lpInBmp, m_source, band, clip);
}

uint8_t* CIntentX_PR::RgbxLine(const PlaneRows& row, int width) {
  const bool gray = m_source.layout.format == kPixelGray;
  if (!gray && !m_converter) return row[0];
  // Room for the source's pixels, which may be wider than RGBX before they are narrowed.
  const int bytes = LayoutOf(kPixelRgbx).size * m_source.sample_bytes;
  m_line.resize(std::max<size_t>(size_t{1} * width * bytes, 1));
  if (width == 0) return m_line.data();
  if (gray) {
    WidenGray(row[0], m_line.data(), width);
  } else {
    m_converter->ConvertCopy(row.data(), m_line.data(), width);
  }
  return m_line.data();
}

bool CIntentX_PR::ResetPageLength(ULONG lines) {
  m_page_length = lines;
  return true;
}

BandPlacement CIntentX_PR::SetRectPos(const RECT& clip, int top, POINT size) const {
  const bool whole = m_data.whole_band || m_data.keep_frame;
  const POINT frame{m_frame, m_data.keep_frame ? 0 : std::max(m_frame, 0)};
  return PlaceBand(whole ? RECT{0, 0, size.x, size.y} : clip, top, size,
                   {m_data.print_area.x, Saturate<int>(m_page_length), frame, m_gap});
}

ERR_CODE CIntentX_PR::BandOut(const RECT& clip, const tagBANDBMP* lpInBmp, const tagBANDBMP*,
                              const RECT& band, const tagOSDEP3* lpOsDep) try {
  const auto refuse = [](const char* text) { return Logged(kErrIllegalBand, kBandOutTitle, text); };
  if (lpOsDep) m_frame = lpOsDep->ImageFrameSize;
  const int64_t below_page = int64_t{band.top} - m_frame - m_page_length;
  const auto size = BandSize(band);
  if (!size) return refuse("illegal parameter lpBandRect");
  // The page lacks nothing for a band below it, nor for a clip without pixels.
  if (below_page > std::max(m_frame, 0)) {
    return RefusedOffPage(kBandOutTitle, "illegal parameter lpBandRect");
  }
  if (below_page >= 0) return kOk;

  const RECT wanted = WantedPart(m_data.generator->data_layout(), clip, *size);
  const BandPlacement placed = SetRectPos(wanted, band.top, *size);
  const RECT& extent = placed.extent;
  const auto bitmap = BandBitmap::Of(lpInBmp, m_source, placed.reach());
  if (!bitmap) return refuse("illegal parameter lpInBmp");
  if (extent.right < extent.left || extent.bottom < extent.top) {
    return RefusedOffPage(kBandOutTitle, "illegal parameter lpClipRect");
  }
  for (int y = extent.top; y < extent.bottom; ++y) {
    // Rows without a pixel are sent too, and may start outside the bitmap.
    const int width = extent.right - extent.left;
    uint8_t* line = RgbxLine(
        bitmap->Row(placed.IsEmpty() ? 0 : placed.origin.x + extent.left, placed.origin.y + y),
        width);
    const auto sheet_row = static_cast<uint32_t>(m_sheet_row + placed.page_row + y);
    m_data.generator->MakeCommand_RGBData(width, extent.left, sheet_row, line, false);
  }
  return kOk;
} catch (const char* message) {
  return Logged(kErrTermination, kBandOutTitle, message);
}

}  // namespace kvcg

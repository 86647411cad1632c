// Hands the rows of each band to the raster-language generator.
#include "band/intent_pr.h"

#include <algorithm>

#include "band/band_errors.h"

namespace kvcg {
namespace {

constexpr char kBandOutTitle[] = "CIntentX_PR::BandOut()";

constexpr SourceFormat kSource{LayoutOf(kPixelRgbx)};

// The part of a band that the printer wants.
RECT WantedPart(CMWCmd_QRSLR::DataLayout layout, const RECT& clip, POINT size) {
  using enum CMWCmd_QRSLR::DataLayout;
  if (layout == kWholeRows) return {0, clip.top, size.x, clip.bottom};
  return layout == kWholeBand ? RECT{0, 0, size.x, size.y} : clip;
}

}  // namespace

bool CIntentX_PR::TakesSource() const { return m_data.bytes_per_pixel == kSource.pixel_bytes(); }

void CIntentX_PR::GetFlipHBand(const tagBANDBMP* lpInBmp, const tagBANDBMP*, const RECT& band,
                               RECT& clip) {
  if (TakesSource()) MirrorBand(lpInBmp, kSource, band, clip);
}

BandPlacement CIntentX_PR::SetRectPos(const RECT& clip, int top, POINT size) const {
  const bool whole = m_data.whole_band || m_data.keep_frame;
  const POINT frame{m_frame, m_data.keep_frame ? 0 : std::max(m_frame, 0)};
  return PlaceBand(whole ? RECT{0, 0, size.x, size.y} : clip, top, size,
                   {m_data.print_area.x, m_data.print_area.y, frame});
}

ERR_CODE CIntentX_PR::BandOut(const RECT& clip, const tagBANDBMP* lpInBmp, const tagBANDBMP*,
                              const RECT& band, const tagOSDEP3* lpOsDep) try {
  const auto refuse = [](const char* text) { return Logged(kErrIllegalBand, kBandOutTitle, text); };
  if (lpOsDep) m_frame = lpOsDep->ImageFrameSize;
  const int64_t below_page = int64_t{band.top} - m_frame - m_data.print_area.y;
  const auto size = BandSize(band);
  if (!size || below_page > std::max(m_frame, 0)) return refuse("illegal parameter lpBandRect");
  if (below_page >= 0) return kOk;

  const RECT wanted = WantedPart(m_data.generator->data_layout(), clip, *size);
  const BandPlacement placed = SetRectPos(wanted, band.top, *size);
  const RECT& extent = placed.extent;
  const auto bitmap = BandBitmap::Of(lpInBmp, kSource, placed.reach());
  if (!bitmap || !TakesSource()) return refuse("illegal parameter lpInBmp");
  if (extent.right < extent.left || extent.bottom < extent.top) {
    return refuse("illegal parameter lpClipRect");
  }
  for (int y = extent.top; y < extent.bottom; ++y) {
    // Rows without a pixel are sent too, and may start outside the bitmap.
    uint8_t* line =
        bitmap->At(placed.IsEmpty() ? 0 : placed.origin.x + extent.left, placed.origin.y + y);
    m_data.generator->MakeCommand_RGBData(extent.right - extent.left, extent.left,
                                          static_cast<uint32_t>(placed.page_row + y), line, false);
  }
  return kOk;
} catch (const char* message) {
  return Logged(kErrTermination, kBandOutTitle, message);
}

}  // namespace kvcg

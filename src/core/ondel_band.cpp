// A band's way from the caller to the band processor.
#include "core/closing_mark.h"
#include "core/ondel.h"
#include "core/page_geometry.h"

namespace kvcg {
namespace {

constexpr const char* kBandOut = "COndel::BandOut()";

bool IsEmptyClip(const RECT& clip) {
  return clip.left == clip.right || (clip.right == 0 && clip.bottom == 0);
}

}  // namespace

ERR_CODE COndel::BandOut(const RECT& clip, const BANDBMP& bitmap, const RECT& band,
                         const OSDEP3* os_dep) {
  if (StreamLost()) return RefuseLostStream(kBandOut);
  if (!JobOpen()) return OndelLog(kErrIllegalCall, kBandOut, "illegal call");
  if (!PageUnderway()) return RefuseWithoutPage(kBandOut);
  if (IsEmptyClip(clip)) return kOk;
  if (!IsSaneBand(band)) {
    return OndelLog(kErrIllegalBand, kBandOut, "illegal parameter lpBandRect");
  }
  if (!m_parts->widener.Takes(band.bottom - band.top, band.right - band.left, bitmap)) {
    return OndelLog(kErrWidenPixels, kBandOut, "illegal parameter lpInBmp");
  }
  const ERR_CODE code = Printing([&] { return PlaceBand(clip, bitmap, band, os_dep); });
  return code == kErrBandOffPage ? kErrIllegalBand : code;
}

int COndel::PageGap() const {
  if (!m_document.page_gap) return 0;
  const bool follows = info().Has(ExOption::kBanner) && m_document.page_count > 1;
  return follows ? info().nNextPageGap : info().nExtraLength;
}

ERR_CODE COndel::PlaceBand(const RECT& clip, const BANDBMP& bitmap, const RECT& band,
                           const OSDEP3* os_dep) {
  if (const ERR_CODE code = FlushBlankPageEnd()) return code;
  // The held rows went out whole, so a refusal of the band is the band's alone.
  StreamIsWhole();

  RECT placed = band;
  if (m_document.page_gap) {
    if (os_dep != nullptr) m_document.mark_position = os_dep->ImageFrameSize;
    const int gap = PageGap();
    // The gap lies above the page's rows, which are the columns of a band that is turned.
    LONG& start = m_parts->turned ? placed.left : placed.top;
    LONG& end = m_parts->turned ? placed.right : placed.bottom;
    start += gap;
    end += gap;
  }

  BANDBMP widened;
  if (!m_parts->widener.Convert(band.bottom - band.top, band.right - band.left, bitmap, widened)) {
    return OndelLog(kErrWidenPixels, kBandOut, "failed to CRGBtoRGBx::Convert()");
  }
  return PrintBand(clip, widened, placed, os_dep);
}

// The blank end of a sheet's earlier page is held back until something follows it.
ERR_CODE COndel::FlushBlankPageEnd() {
  if (!m_document.sheet_open || !m_document.full_page) return kOk;
  return Checked(m_parts->intent->EmptyPageEndFlush(false), kBandOut,
                 "CIntentX::EmptyPageEndFlush");
}

ERR_CODE COndel::PrintBand(RECT clip, const BANDBMP& bitmap, const RECT& band, const OSDEP3* os_dep,
                           bool sheet) {
  CIntentX& intent = *m_parts->intent;
  if (info().Has(ExOption::kFlipHorizontal)) intent.GetFlipHBand(&bitmap, nullptr, band, clip);
  const ERR_CODE code = sheet ? intent.SheetBandOut(clip, &bitmap, band, os_dep)
                              : intent.BandOut(clip, &bitmap, nullptr, band, os_dep);
  if (code == kOk) return m_result;
  Checked(code == kErrBandOffPage ? kErrIllegalBand : code, kBandOut, "CIntentX::BandOut");
  return code;
}

// The mark is drawn in the widened format, and lies upright below the last page without a gap,
// however the pages are turned.
ERR_CODE COndel::PrintClosingMark() {
  const int width = PrintArea(mode()).x;
  const ClosingMark mark({.src_format = prt().src_format,
                          .wide_samples = m_source.b16BitColorMode,
                          .planar = m_source.bPlanarFormat,
                          .monochrome = prt().prt_format == kPrtFormatMono,
                          .resolution = prt().src_resolution.x},
                         width, std::clamp(m_document.mark_position, 0, width));
  if (const ERR_CODE code = FlushBlankPageEnd()) return code;
  m_parts->intent->ResetPageGap(0);
  return PrintBand(mark.clip, mark.bitmap, mark.band, &mark.os_dep, /*sheet=*/true);
}

}  // namespace kvcg

// The band processor as the job object sees it.
#pragma once

#include <span>

#include "band/halftone_setup.h"
#include "kvcg/core.h"

namespace kvcg {

// One processor serves all pages of a job. `band` places a bitmap on the page, and `clip` is the
// part of it that holds anything, counted from the band's corner. Failures are logged and returned;
// what the spooler and the encoders throw passes through.
class CIntentX {
 public:
  virtual ~CIntentX() = default;

  // May rewrite the bitmap's pixels, never its record.
  virtual ERR_CODE BandOut(const RECT& /*clip*/, const tagBANDBMP* /*lpInBmp*/,
                           const tagBANDBMP* /*lpAtBmp*/, const RECT& /*band*/,
                           const tagOSDEP3* /*lpOsDep*/) {
    return 0;
  }
  // A band of the sheet itself rather than of a page: it lies upright however the pages are turned,
  // and below the last page without a gap (ResetPageGap(0) first).
  virtual ERR_CODE SheetBandOut(const RECT& clip, const tagBANDBMP* lpInBmp, const RECT& band,
                                const tagOSDEP3* lpOsDep) {
    return BandOut(clip, lpInBmp, nullptr, band, lpOsDep);
  }
  // Mirrors the pixels and the clip, ahead of BandOut.
  virtual void GetFlipHBand(const tagBANDBMP* /*lpInBmp*/, const tagBANDBMP* /*lpAtBmp*/,
                            const RECT& /*band*/, RECT& /*clip*/) {}

  virtual ERR_CODE StartPage() { return 0; }
  virtual ERR_CODE EndPage() { return 0; }

  // The ink code of each plane; `order` has room for kMaxOutputInks or more.
  virtual ERR_CODE GetHalftoneColor(std::span<signed char> /*order*/) { return 0; }
  virtual bool ResetPageLength(ULONG /*lines*/) { return true; }
  // The rows of paper above the picture of the page that follows on a sheet, which the job object
  // moves its bands down by.
  virtual void ResetPageGap(int /*rows*/) {}
  // A processor that places its rows itself moves them down the sheet by the page's length when a
  // page of a banner ends, as the encode buffer does its rows.
  virtual void vBaseVPositionIncriment() {}

  // In printer rows: where printing began on this page (all ones before that), and where it stands.
  virtual ULONG GetVPosFirst() const { return 0; }
  virtual ULONG GetVPos() const { return 0; }

  // True when the processor can go on with the next page.
  virtual bool ResetPage(const tagHTINITSTRUCT& /*setup*/) { return true; }
  // Whether blank paper of a page with this set-up gets ink. A processor that halftones keeps the
  // engine of the job's first page, which decides for every page.
  virtual bool InksBlankPaper(const tagHTINITSTRUCT& setup) const { return setup.halftone_blank; }

  // The blank rest of a page is first noted, then sent: a sheet's last page may not want it.
  virtual ERR_CODE EmptyPageEndOut(bool /*bWholePage*/) { return 0; }
  virtual ERR_CODE EmptyPageEndFlush(bool /*bSecond*/) { return 0; }

  // Adds the thousands of dots since the last call to `total`, which has an entry per ink, and to
  // `page` unless that is empty.
  virtual ERR_CODE GetDotCount(std::span<tagSMLDATA> /*total*/, std::span<tagSMLDATA> /*page*/) {
    return 0;
  }
};

}  // namespace kvcg

// The band processor of command language 3, whose printer halftones by itself: bands go to the
// encode buffer, and through the engine only to have their dots counted.
#pragma once

#include "band/intent_qrsl2.h"
#include "band/portrait_band.h"

namespace kvcg {

class CIntentX_QRSL3 : public CIntentX_QRSL2 {
 public:
  // Sends "slut" and "qlty"; throws the code of a failure. A halftone or a pixel format that the
  // printer cannot take is refused before anything is sent.
  CIntentX_QRSL3(const tagHTINITSTRUCT& setup, bool rotate, uint16_t overprint);

  ERR_CODE BandOut(const RECT& clip, const tagBANDBMP* lpInBmp, const tagBANDBMP* lpAtBmp,
                   const RECT& band, const tagOSDEP3* lpOsDep) override;
  ERR_CODE SheetBandOut(const RECT& clip, const tagBANDBMP* lpInBmp, const RECT& band,
                        const tagOSDEP3* lpOsDep) override;
  // BandOut mirrors by itself.
  void GetFlipHBand(const tagBANDBMP*, const tagBANDBMP*, const RECT&, RECT&) override {}
  ERR_CODE StartPage() override;
  // Sends "slut" and "qlty" again, as the printer needs them once more after a reset.
  ERR_CODE SendTablesAgain();
  bool ResetPage(const tagHTINITSTRUCT& setup) override;
  ERR_CODE EmptyPageEndOut(bool bWholePage) override;
  ERR_CODE EndPage() override;
  ERR_CODE EmptyPageEndFlush(bool bSecond) override;

 private:
  // How the pages are turned; the bands of the sheet itself are not.
  struct Turn {
    bool rotate = false;
    bool flip_v = false;
  };

  ERR_CODE TurnedBandOut(const RECT& clip, const tagBANDBMP* lpInBmp, const tagBANDBMP* lpAtBmp,
                         const RECT& band, const tagOSDEP3* lpOsDep, const Turn& turn);
  void SendPrintQuality(const HTSTRUCT3& page, uint8_t halftone);
  ERR_CODE PrepareBand(PortraitBand& band, const Turn& turn);
  void GetFlipHVBand(PortraitBand& band, const Turn& turn) const;
  // Nothing for a band that would move rows that have been sent already.
  std::optional<BandPlacement> SetRectPos(const PortraitBand& band, const Turn& turn);
  ERR_CODE PortraitBandOut(const PortraitBand& band, const BandPlacement& placed);
  void ShowClipOnly(BandPlacement& placed) const;
  void CountRotatedDots(const BandBitmap& source, POINT size, const RECT& clip, const RECT& band);
  void CheckEmptyBand(const RECT& band, const BandPlacement& placed, const Turn& turn,
                      int64_t left);
  ERR_CODE FillBetweenBands(int64_t start, int64_t end);
  ERR_CODE EmptyBandOut(int64_t page_row, int64_t rows, int left = 0, int right = -1);
  ERR_CODE ExecEmptyBandOut(int64_t page_row, int64_t rows, int left = 0, int right = -1);
  bool WidensGray() const;
  PixelLayout EncodedLayout() const;

  CEncodeBuffer& m_encoder;
  Turn m_turn;
  uint16_t m_nOverprint;
  bool m_bCompositeBK;
  bool m_bSkipLeadingBlank;
  bool m_bEncode8bitGray;
  bool m_bGrayOfInks;  // CMYK bands go to the encode buffer as their grey

  std::vector<uint8_t> m_plain_rows;
  std::vector<uint8_t> m_lpPortraitBuf;
  std::vector<uint8_t> m_lpCompositeBuf;
  std::vector<uint8_t> m_lpEmptyInBuf;  // a strip of white rows
  TurnedSource m_turned_source;         // what the engine counts of a rotated band
  uint32_t m_nNarrowState = 0;          // of the dither that narrows 16-bit samples

  std::optional<int64_t> m_nFirstRow;  // with data, on a page that leaves out the rows above it
  int64_t m_nPageEndPos = 0;           // the sheet row at which the owed blank rows begin
  // Of the page: the rows, then the columns, that each of its bands shows.
  struct Covered {
    int64_t top, bottom;
    int64_t left, right;
    auto operator<=>(const Covered&) const = default;
  };
  std::vector<Covered> m_covered;
};

}  // namespace kvcg

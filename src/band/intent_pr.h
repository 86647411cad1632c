// The band processor of the raster language, whose printer does all colour work itself.
#pragma once

#include <memory>
#include <vector>

#include "band/band_bitmap.h"
#include "band/band_placement.h"
#include "band/intent.h"
#include "commands/generator_qrslr.h"

namespace kvcg {

// Hands the generator RGBX rows, whatever the layout of the caller's pixels.
class CIntentX_PR : public CIntentX {
 public:
  // Throws kErrIllegalSetup for pixels of inks, which have no colour without the tables of a
  // print mode.
  explicit CIntentX_PR(const tagQRSLR_DATA& data);

  ERR_CODE BandOut(const RECT& clip, const tagBANDBMP* lpInBmp, const tagBANDBMP* lpAtBmp,
                   const RECT& band, const tagOSDEP3* lpOsDep) override;
  void GetFlipHBand(const tagBANDBMP* lpInBmp, const tagBANDBMP* lpAtBmp, const RECT& band,
                    RECT& clip) override;
  // The rows of a later page of a sheet, its gap included.
  bool ResetPageLength(ULONG lines) override;
  void ResetPageGap(int rows) override { m_gap = rows; }
  void vBaseVPositionIncriment() override { m_sheet_row += m_page_length; }

 private:
  BandPlacement SetRectPos(const RECT& clip, int top, POINT size) const;
  // `width` pixels from `row` on, as RGBX; the generator may change them.
  uint8_t* RgbxLine(const PlaneRows& row, int width);

  tagQRSLR_DATA m_data;
  SourceFormat m_source;
  std::unique_ptr<CBMPFormat> m_converter;  // none where the rows are RGBX already
  std::vector<uint8_t> m_line;
  int m_frame = 0;  // of the last band that named one
  // Where on the sheet the page's rows begin, and how many it takes, its gap included: the rows of
  // every data command count from the sheet's top.
  int64_t m_sheet_row = 0;
  int64_t m_page_length;
  int m_gap;  // rows of paper above the picture
};

}  // namespace kvcg

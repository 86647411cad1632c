// The band processor of the raster language, whose printer does all colour work itself.
#pragma once

#include "band/band_bitmap.h"
#include "band/band_placement.h"
#include "band/intent.h"
#include "commands/generator_qrslr.h"

namespace kvcg {

// Takes only interleaved pixels of four bytes.
class CIntentX_PR : public CIntentX {
 public:
  explicit CIntentX_PR(const tagQRSLR_DATA& data) : m_data(data) {}

  ERR_CODE BandOut(const RECT& clip, const tagBANDBMP* lpInBmp, const tagBANDBMP* lpAtBmp,
                   const RECT& band, const tagOSDEP3* lpOsDep) override;
  void GetFlipHBand(const tagBANDBMP* lpInBmp, const tagBANDBMP* lpAtBmp, const RECT& band,
                    RECT& clip) override;

 private:
  bool TakesSource() const;
  BandPlacement SetRectPos(const RECT& clip, int top, POINT size) const;

  tagQRSLR_DATA m_data;
  int m_frame = 0;  // of the last band that named one
};

}  // namespace kvcg

// The output module of command language 2: dot lines go to the weave engine.
#pragma once

#include "band/irac.h"
#include "band/out_module.h"

namespace kvcg {

class CMWOutput final : public COutModule {
 public:
  explicit CMWOutput(const tagIRACINITSTRUCT& init);

  CIRAC& irac() { return m_irac; }

  ERR_CODE RasterOut(unsigned rows, unsigned startRaster, uint8_t* const* lines,
                     unsigned bytesPerPlane) override;
  ERR_CODE EmptyRasterOut(unsigned rows, unsigned vpos) override;
  ERR_CODE GetSwitchingPosition(SwitchingPositions& positions) override;
  ERR_CODE GetMinimumLength(int32_t& length) override;
  ERR_CODE SetSkipLength(int32_t rasters) override;

 private:
  CIRAC m_irac;
};

}  // namespace kvcg

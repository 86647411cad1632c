/*
 * Passes the halftone driver's dot lines and schedule calls straight to the CIRAC object it owns
 * and returns that object's codes unchanged, while blank rasters are dropped here.
 */
#include "band/mw_output.h"

#include "band/band_errors.h"

namespace kvcg {

CMWOutput::CMWOutput(const tagIRACINITSTRUCT& init) try : m_irac(init) {
} catch (int code) {
  // A constructor's handler rethrows when it ends, so creation still fails after the log entry.
  Logged(code, "CMWOutput::CMWOutput()", "failed to create CIRAC instance");
}

ERR_CODE CMWOutput::RasterOut(unsigned rows, unsigned startRaster, uint8_t* const* lines,
                              unsigned bytesPerPlane) {
  return m_irac.RasterOut(rows, startRaster, lines, bytesPerPlane);
}

// The engine takes rasters that were never drawn for blank.
ERR_CODE CMWOutput::EmptyRasterOut(unsigned, unsigned) { return kOk; }

ERR_CODE CMWOutput::GetSwitchingPosition(SwitchingPositions& positions) {
  return m_irac.GetSwitchingPosition(positions);
}

ERR_CODE CMWOutput::GetMinimumLength(int32_t& length) { return m_irac.GetMinimumLength(length); }

ERR_CODE CMWOutput::SetSkipLength(int32_t rasters) { return m_irac.SetSkipLength(rasters); }

}  // namespace kvcg

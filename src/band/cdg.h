// A job's hold on the calibration data generator, and on the products that it has made.
#pragma once

#include <span>
#include <vector>

#include "kvcg/cdg.h"
#include "platform/bytes.h"
#include "resource/binding.h"

namespace kvcg {

// The generator's entry points.
class CCDGDLL : public CDLL {
 public:
  explicit CCDGDLL(const char* name) : CDLL(name) {}

  decltype(&::CDG_CreateInstance) CDG_CreateInstance = &::CDG_CreateInstance;
  decltype(&::CDG_DeleteInstance) CDG_DeleteInstance = &::CDG_DeleteInstance;
  decltype(&::CDG_GenerateData) CDG_GenerateData = &::CDG_GenerateData;
  decltype(&::CDG_GetData) CDG_GetData = &::CDG_GetData;
  decltype(&::CDG_ReleaseData) CDG_ReleaseData = &::CDG_ReleaseData;
  decltype(&::CDG_Option) CDG_Option = &::CDG_Option;
};

class CCDG {
 public:
  CCDG(CCDGDLL& binding, void* context);
  ~CCDG() { DeleteInstance(); }
  CCDG(const CCDG&) = delete;
  CCDG& operator=(const CCDG&) = delete;

  void SetPrintModeInfo(CDG_MODE language, const _CDG_PRINT_MODE_INFO& print_mode);
  // A change of either value drops the two tables; the sections stay.
  void SetHalftoneInfo(int halftone_type, int color_correction);

  // Each does nothing while its product exists. The tables are for command language 2, the
  // sections for command language 3.
  ERR_CODE GenerateRasterCalib(Bytes measurements);
  ERR_CODE GenerateRasterCalibSlut();
  // One flag per head, non-zero when it is in use. Heads beyond the eighth are ignored.
  ERR_CODE GenerateIMSCalib(Bytes measurements, std::span<const int> head_in_use);
  ERR_CODE GenerateIMSCalibSlut();

  // Empty, with a null data(), until generated.
  Bytes raster_calib_table() const { return m_raster_table; }
  Bytes raster_calib_section() const { return m_raster_section; }
  Bytes ims_calib_table() const { return m_ims_table; }
  Bytes ims_calib_section() const { return m_ims_section; }

  ERR_CODE Option();
  static ERR_CODE ConvertCDGError(int code);

 private:
  using Product = std::vector<uint8_t>;

  ERR_CODE GenerateCalibData(uint32_t mode, const void* parameters, Product& product);
  ERR_CODE CreateInstance();
  ERR_CODE GenerateData(uint32_t mode, const void* parameters);
  ERR_CODE GetData(Product& product);
  void ReleaseData();
  void DeleteInstance();

  CCDGDLL& m_binding;
  CDG_HANDLE m_instance = nullptr;
  _CDG_CALLBACK_FUNC m_callbacks;
  CDG_MODE m_language = 0;
  _CDG_PRINT_MODE_INFO m_print_mode{};
  Product m_raster_table;
  Product m_raster_section;
  Product m_ims_table;
  Product m_ims_section;
};

}  // namespace kvcg

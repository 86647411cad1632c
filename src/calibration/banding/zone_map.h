// Which raster of the banding-correction table a raster of the page lands on.
#pragma once

#include <cstdint>
#include <optional>

#include "calibration/formats/banding_table.h"
#include "kvcg/irac.h"

namespace kvcg::calibration {

class ZoneMap {
 public:
  // Maps nothing until a page is selected.
  ZoneMap(const ZoneSizes& rasters, int raster_divisor, uint32_t paper_source);

  void SelectPage(const IRACS_BRS_INFO& zones);

  // Counted from 0 through all zones of the table; nothing where no zone serves the position.
  std::optional<size_t> TableRaster(int32_t vertical_position) const {
    return m_selector(m_page, (vertical_position - m_base_position) / m_divisor);
  }

  struct Page {
    ZoneSizes stored;
    int64_t upper_end;  // the first raster below the upper zone
    int64_t lower_start;
    int64_t lower_gap;  // rasters of the lower zone that the page leaves out
  };
  using Selector = std::optional<size_t> (*)(const Page& page, int64_t raster);

 private:
  Page m_page;
  Selector m_selector;
  int64_t m_divisor;
  int64_t m_base_position = 0;
  uint32_t m_paper_source;
};

}  // namespace kvcg::calibration

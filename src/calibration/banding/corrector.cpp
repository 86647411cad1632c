/*
 * Hands out banding-correction curves as addresses into one array of samples, which the
 * constructor widens from the table. Lists of 256 entries turn one-byte ink and table codes into
 * positions in that array. The zones are either fixed at the start or asked of the weave engine,
 * at the start and again for each page. SelectPage has to run before GetCorrection, since it gives
 * the zone map its zones.
 */
#include "calibration/banding/corrector.h"

#include <span>

#include "platform/byte_order.h"

namespace kvcg::calibration {

// Members are initialized in the order they are declared, so m_divisor has to stay ahead of
// m_rasters_per_page and m_zone_map.
BandingCorrector::BandingCorrector(TableHeap platform_heap, const BandingTable& table,
                                   uint32_t paper_source, int32_t page_length,
                                   const BRSCORES_MODE_SELECTION_INFO& mode)
    : heap(platform_heap),
      m_samples(table.samples.size() / sizeof(uint16_t), heap),
      m_inks(PositionsOf(table.layout.inks)),
      m_tables(PositionsOf(table.layout.table_ids)),
      m_ink_count(table.layout.inks.size()),
      m_rasters_per_table(Total(table.layout.rasters)),
      m_divisor(table.layout.raster_divisor),
      m_full_page_length(page_length),
      m_rasters_per_page(CeilDiv(page_length, m_divisor)),
      m_zone_map(table.layout.rasters, m_divisor, paper_source) {
  for (size_t i = 0; i < m_samples.size(); ++i) {
    m_samples[i] = CDG_LeToUint16(&table.samples[i * sizeof(uint16_t)]);
  }
  if (mode.Kind == BRSCORE_ZONES_FIXED) {
    m_zones = *mode.FixedZones;
  } else {
    m_query = *mode.Query;
  }
  QueryZones(IRACD_VALUE_BRS_STARTJOB);
}

uint64_t BandingCorrector::MemorySize(const BandingTable& table) {
  return sizeof(BandingCorrector) + table.samples.size() / sizeof(uint16_t) * sizeof(uint32_t);
}

BandingCorrector::Positions BandingCorrector::PositionsOf(Bytes codes) {
  Positions positions;
  positions.fill(kUnlisted);
  for (size_t i = 0; i < codes.size(); ++i) positions[codes[i]] = static_cast<int16_t>(i);
  return positions;
}

void BandingCorrector::QueryZones(int32_t value_id) {
  if (m_query.GetValue == nullptr) return;
  // The query gets a copy to fill, so a failed one leaves the zones in force.
  IRACS_BRS_INFO zones = m_zones;
  switch (m_query.GetValue(m_query.Handle, value_id, &zones)) {
    case 0:
      m_zones = zones;
      return;
    case IRACD_BRS_NOT_SUPPORTED:
      throw int{BRSCORE_ERR_MODE_WITHOUT_CORRECTION};
    case IRACD_BRS_BLANK_SKIP:
      throw int{BRSCORE_ERR_BLANK_SKIPPING};
    default:
      throw int{BRSCORE_ERR_ZONE_QUERY};
  }
}

void BandingCorrector::SelectPage(int32_t length) {
  // This step can throw, so it comes before anything of the page changes.
  QueryZones(IRACD_VALUE_BRS_STARTPAGE);
  m_rasters_per_page = CeilDiv(length, m_divisor);
  m_zone_map.SelectPage(m_zones);
}

void BandingCorrector::CheckPair(BRSCORES_INK_POSITION pair) const {
  const int32_t raster = pair.VPos / m_divisor;
  if (raster < 0 || raster >= m_rasters_per_page) throw int{BRSCORE_ERR_POSITION};
  if (!std::in_range<uint8_t>(pair.InkCode) || m_inks[pair.InkCode] == kUnlisted) {
    throw int{BRSCORE_ERR_INK};
  }
}

void BandingCorrector::GetCorrection(const BRSCORES_GET_CORRECTION_INFO& request,
                                     int32_t table_id) const {
  if (request.Curves == nullptr || request.Pairs == nullptr) throw int{BRSCORE_ERR_NULL_ARRAY};
  if (!std::in_range<uint8_t>(table_id)) throw int{BRSCORE_ERR_TABLE_ID};
  if (m_tables[table_id] == kUnlisted) throw int{BRSCORE_ERR_NO_SUCH_TABLE};
  if (request.Count <= 0) throw int{BRSCORE_ERR_INK};
  const std::span pairs(request.Pairs, request.Count);
  // All pairs are checked before the first curve is written, so a refused request leaves the array
  // untouched.
  for (const BRSCORES_INK_POSITION pair : pairs) CheckPair(pair);

  const size_t first_raster = m_tables[table_id] * m_rasters_per_table;
  for (size_t i = 0; i < pairs.size(); ++i) {
    request.Curves[i] = nullptr;
    if (const auto raster = m_zone_map.TableRaster(pairs[i].VPos)) {
      // Curves are ordered by table, then raster, then ink: with 10 rasters a table and 4 inks,
      // raster 3 of the second table and the third ink give curve (10 + 3) * 4 + 2 = 54.
      const size_t curve = (first_raster + *raster) * m_ink_count + m_inks[pairs[i].InkCode];
      request.Curves[i] = &m_samples[curve * kLevels];
    }
  }
}

}  // namespace kvcg::calibration

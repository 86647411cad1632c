// One instance of the banding-correction core. Failures are thrown as BRSCORE_ERR_* codes.
#pragma once

#include <array>

#include "calibration/banding/zone_map.h"
#include "calibration/formats/banding_table.h"
#include "kvcg/brs.h"
#include "platform/table_heap.h"

namespace kvcg::calibration {

class BandingCorrector {
 public:
  // `mode` is of a supported kind, with the pointer that the kind needs.
  BandingCorrector(TableHeap platform_heap, const BandingTable& table, uint32_t paper_source,
                   int32_t page_length, const BRSCORES_MODE_SELECTION_INFO& mode);

  static uint64_t MemorySize(const BandingTable& table);

  // A failure leaves the page before in force.
  void SelectPage(int32_t length);
  int32_t full_page_length() const { return m_full_page_length; }

  void GetCorrection(const BRSCORES_GET_CORRECTION_INFO& request, int32_t table_id) const;

  TableHeap heap;

 private:
  // Where each one-byte code stands in its list, or kUnlisted.
  using Positions = std::array<int16_t, 256>;
  static constexpr int16_t kUnlisted = -1;
  static Positions PositionsOf(Bytes codes);

  void QueryZones(int32_t value_id);
  void CheckPair(BRSCORES_INK_POSITION pair) const;

  // Widened once, so that a request only computes addresses.
  Vector<uint32_t> m_samples;
  Positions m_inks;
  Positions m_tables;
  size_t m_ink_count;
  size_t m_rasters_per_table;
  int32_t m_divisor;
  int32_t m_full_page_length;
  int32_t m_rasters_per_page;
  BRSCORES_ZONE_QUERY m_query{};  // null for fixed zones
  IRACS_BRS_INFO m_zones{};
  ZoneMap m_zone_map;
};

}  // namespace kvcg::calibration

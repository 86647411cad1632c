// Where the inks of a page go. A plane is what the schedule knows as an ink; a column is one row of
// nozzles on every head, and prints one plane or several, one below the other.
#pragma once

#include <array>

#include "weave/resource/records.h"

namespace kvcg::weave {

class ScheduleObject;

struct StackSlot {
  int plane = 0;
  int ink = 0;  // whose lines it prints: a plane of the raster buffer
};

struct Column {
  uint8_t color = 0;       // on head 0
  int color_index = -1;    // among the unit's colours
  Table<StackSlot> slots;  // from the top; at least one
};

class PlaneTable {
 public:
  explicit PlaneTable(const NormalModeData& data) : m_data(data) {}
  PlaneTable(const PlaneTable&) = delete;
  PlaneTable& operator=(const PlaneTable&) = delete;

  // One engine ink code per plane of the caller's lines.
  void Assign(Bytes ink_codes, ScheduleObject& schedule);

  Bytes plane_colors() const { return std::span(m_colors).first(m_plane_count); }
  Table<Column> columns() const { return std::span(m_columns).first(m_column_count); }

  uint8_t ColorOnHead(const Column& column, int head) const;
  // SplitRecord::kNoColor for a sub-column that does not exist.
  uint8_t SubColumnColor(const Column& column, int head, int sub_column) const;

 private:
  void AddPlanes(Bytes ink_codes);
  void AddPlane(uint8_t color, int ink);
  void MergeLayers(ScheduleObject& schedule);
  void AddColumn(uint8_t color, Table<StackSlot> slots);
  void StackColumns();

  const NormalModeData& m_data;
  size_t m_plane_count = 0;
  size_t m_column_count = 0;
  std::array<uint8_t, IRACD_MAX_INKS> m_colors{};
  std::array<StackSlot, IRACD_MAX_INKS> m_slots{};  // column by column
  std::array<Column, IRACD_MAX_INKS> m_columns{};
};

}  // namespace kvcg::weave

/*
 * Turns the caller's ink codes into planes, and the planes into columns of nozzles. Assign starts
 * from nothing each time: it looks up the colours of each ink, then either stacks planes by the
 * area table or gives each plane a column of its own, after merging halftone layers where the data
 * calls for it. Columns refer to stretches of m_slots, so the slots must be in their final order
 * before a column is added.
 */
#include "weave/host/plane_table.h"

#include <tuple>

#include "weave/schedule/schedule_object.h"

namespace kvcg::weave {
namespace {

constexpr int kErrSplitColor = 1018;
constexpr int kErrUnknownInk = 1020;
constexpr int kErrInkWithoutArea = 1021;

}  // namespace

void PlaneTable::Assign(Bytes ink_codes, ScheduleObject& schedule) {
  m_plane_count = m_column_count = 0;
  AddPlanes(ink_codes);
  if (m_data.functions.Has(Function::kAreaColors)) return StackColumns();
  if (m_data.layered_halftone && !m_data.two_colors_per_ink) MergeLayers(schedule);
  for (size_t plane = 0; plane < m_plane_count; ++plane) {
    AddColumn(m_colors[plane], {&m_slots[plane], 1});
  }
}

// An ink with two colours stands twice in the ink table.
void PlaneTable::AddPlanes(Bytes ink_codes) {
  // With two colours per ink, planes 0 and 1 both print the lines of ink 0, and planes 2 and 3
  // those of ink 1.
  for (int ink = 0; ink < std::ssize(ink_codes); ++ink) {
    int missing = m_data.two_colors_per_ink ? 2 : 1;
    for (size_t entry = 0; entry < m_data.ink_codes.size() && missing > 0; ++entry) {
      if (m_data.ink_codes[entry] != ink_codes[ink]) continue;
      AddPlane(m_data.ink_colors[entry], ink);
      --missing;
    }
    if (missing > 0) throw kErrUnknownInk;
  }
}

void PlaneTable::AddPlane(uint8_t color, int ink) {
  if (m_plane_count == m_slots.size()) throw kErrUnknownInk;
  m_colors[m_plane_count] = color;
  m_slots[m_plane_count] = {static_cast<int>(m_plane_count), ink};
  ++m_plane_count;
}

// Inks that are halftone layers of one column become a single plane.
void PlaneTable::MergeLayers(ScheduleObject& schedule) {
  // The schedule has to get the colours first, as the loop below writes its merged planes over
  // them.
  schedule.MLE_StackedHTSetUseInk(plane_colors());
  m_plane_count = 0;
  for (int column = 0; column < schedule.MLE_GetStackedHTColumnNum(); ++column) {
    AddPlane(schedule.MLE_GetStackedHTColumnQrsl(column), column);
  }
}

void PlaneTable::AddColumn(uint8_t color, Table<StackSlot> slots) {
  const int index = IndexOf(m_data.head_colors.first(m_data.color_count), color);
  // SubColumnColor uses the index unchecked, so a split unit can't go on without one. Otherwise
  // ColorOnHead falls back to the column's own colour.
  if (index < 0 && m_data.functions.Has(Function::kSplit)) throw kErrSplitColor;
  m_columns[m_column_count++] = {color, index, slots};
}

// Columns come in the order of their first planes, and a column's planes in that of their rows.
void PlaneTable::StackColumns() {
  const AreaTable& areas = m_data.head_connection;
  std::array<uint8_t, IRACD_MAX_INKS> column_colors{};
  std::array<int, IRACD_MAX_INKS> rows{};
  for (size_t plane = 0; plane < m_plane_count; ++plane) {
    const int area = IndexOf(areas.inks, m_colors[plane]);
    if (area < 0) throw kErrInkWithoutArea;
    column_colors[plane] = areas.colors[area];
    rows[plane] = areas.rows[area];
  }
  std::span<StackSlot> slots = std::span(m_slots).first(m_plane_count);
  const auto color_of = [&](const StackSlot& slot) { return column_colors[slot.plane]; };
  // Column colours A, B, A, B with rows 1, 0, 0, 1 give the plane order 2, 0, 1, 3. Only the slots
  // move: colours and rows stay indexed by plane.
  std::ranges::sort(slots, {}, [&](const StackSlot& slot) {
    return std::tuple(IndexOf(column_colors, color_of(slot)), rows[slot.plane], slot.plane);
  });
  while (!slots.empty()) {
    const uint8_t color = color_of(slots.front());
    // Sorting has put equal colours side by side, so the count is also the length of the run at
    // the front.
    const auto stacked = std::ranges::count(slots, color, color_of);
    if (stacked > areas.slots) throw kErrInkWithoutArea;
    AddColumn(color, slots.first(stacked));
    slots = slots.subspan(stacked);
  }
}

uint8_t PlaneTable::ColorOnHead(const Column& column, int head) const {
  const int entry = head * m_data.color_count + column.color_index;
  const bool listed = column.color_index >= 0 && entry < std::ssize(m_data.head_colors);
  return listed ? m_data.head_colors[entry] : column.color;
}

uint8_t PlaneTable::SubColumnColor(const Column& column, int head, int sub_column) const {
  // With 4 colours and 3 sub-columns, head 1, colour 2 and sub-column 1 read entry (4 + 2) * 3 + 1
  // = 19.
  const size_t first = static_cast<size_t>(head) * m_data.color_count + column.color_index;
  return m_data.split.colors[first * m_data.split.count + sub_column];
}

}  // namespace kvcg::weave

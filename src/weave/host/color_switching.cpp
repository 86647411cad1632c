/*
 * Holds planned switches in a ring of two and carries them out between passes. Plan adds a record,
 * CountPass tests the oldest waiting one after a pass, and Switch passes the new mode to the
 * encoder and the schedule.
 */
#include "weave/host/color_switching.h"

#include "platform/arithmetic.h"

namespace kvcg::weave {

void ColorSwitching::StartPage() {
  m_records = {};
  m_planned = m_made = 0;
  m_mode = ColorMode::kUnswitched;
  m_passes = m_cycle = 0;
}

void ColorSwitching::Plan(const SwitchRecord& record) {
  // The counters only grow within a page and wrap by remainder, so a third waiting record would
  // overwrite the first.
  m_records[m_planned++ % m_records.size()] = record;
}

std::optional<int32_t> ColorSwitching::CountPass(int32_t position, ScheduleObject& schedule,
                                                 RasterEncoder& encoder) {
  ++m_passes;
  const SwitchRecord& record = m_records[m_made % m_records.size()];
  const int cycle = m_data.mono_color.cycle;
  // With a cycle of 4, a switch that is due waits for pass 4, 8 and so on, counted from the last
  // switch.
  if (m_made == m_planned || position < record.position || (cycle != 0 && m_passes % cycle != 0)) {
    return std::nullopt;
  }
  ++m_made;
  return Switch(record, schedule, encoder);
}

int32_t ColorSwitching::Switch(const SwitchRecord& record, ScheduleObject& schedule,
                               RasterEncoder& encoder) {
  const bool to_color = record.kind == ColorMode::kColor;
  const int64_t shift = m_data.mono_color.head_shift;
  m_mode = record.kind;
  m_cycle = to_color ? m_data.mono_color.cycle : m_data.cycle;
  m_passes = 0;
  encoder.KVC_SendColorMonoSelection(static_cast<uint8_t>(record.kind));
  // The two directions use opposite shifts, so switching there and back cancels out.
  encoder.KVC_ChangeCurrentHeadPos(Saturate<int32_t>(to_color ? -shift : shift));
  if (to_color) schedule.MLE_SetNotPrintRaster(record.raster, record.limit);
  return schedule.MLE_ChangeWeaveLogic(static_cast<int>(record.kind), record.position);
}

int64_t ColorSwitching::BufferOffset() const {
  return m_mode == ColorMode::kColor ? -int64_t{m_data.mono_color.color_lead} : 0;
}

}  // namespace kvcg::weave

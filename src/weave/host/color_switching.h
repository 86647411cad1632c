// Switches within a page between printing in colour and printing with the black column alone, each
// with a weave logic of its own. A switch happens only where one was planned, and the raster
// buffer's searches find no place for one.
#pragma once

#include "weave/raster_encoder.h"
#include "weave/schedule/schedule_object.h"

namespace kvcg::weave {

// The values are both the printer's selection and the weave logic.
enum class ColorMode : uint8_t { kUnswitched = 0, kColor = 1, kMono = 2 };

struct SwitchRecord {
  ColorMode kind = ColorMode::kUnswitched;
  int32_t position = IRACD_NO_POSITION;  // of the head, at which the new logic starts
  // For a switch to colour: the first raster that it prints, and an end that holds only until the
  // new logic is laid out.
  int32_t raster = 0;
  int32_t limit = 0;
};

class ColorSwitching {
 public:
  explicit ColorSwitching(const NormalModeData& data) : m_data(data) {}

  void StartPage();
  // Two switches can wait at a time.
  void Plan(const SwitchRecord& record);

  // Counts a pass after which the head stands at `position`, and makes a switch that is due.
  // Returns the position of the next pass when it has made one.
  std::optional<int32_t> CountPass(int32_t position, ScheduleObject& schedule,
                                   RasterEncoder& encoder);

  ColorMode mode() const { return m_mode; }
  // Once switched, the buffering area moves only from cycle to cycle.
  bool StartsCycle() const { return m_cycle == 0 || m_passes % m_cycle == 0; }
  // Rasters from the head's position to where its buffering area starts.
  int64_t BufferOffset() const;

 private:
  int32_t Switch(const SwitchRecord& record, ScheduleObject& schedule, RasterEncoder& encoder);

  const NormalModeData& m_data;
  std::array<SwitchRecord, 2> m_records{};
  size_t m_planned = 0;
  size_t m_made = 0;
  ColorMode m_mode = ColorMode::kUnswitched;
  int m_cycle = 0;
  int64_t m_passes = 0;
};

}  // namespace kvcg::weave

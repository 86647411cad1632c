// Reads the weave resource once per job, for the job's unit and paper source.
#pragma once

#include "weave/platform.h"
#include "weave/resource/layered_halftone.h"
#include "weave/resource/nozzle_lines.h"
#include "weave/resource/records.h"

namespace kvcg::weave {

// Must outlive whatever takes its records or modules.
class ResourceLoader {
 public:
  explicit ResourceLoader(Heap& heap);
  static Owned<ResourceLoader> RSC_Constructor(Platform& platform, uint32_t unit,
                                               uint32_t paper_source);
  // Throws kErrMalformedResource where an unpacked image ends before what a job of any of its units
  // would read; a resource cut short can state a size that leaves off its last bytes.
  static void RSC_CheckImage(Platform& platform, Bytes image);

  const NormalModeData& RSC_GetICMResourceData() const { return m_normal; }
  const ScheduleData& RSC_GetMLEResourceData() const { return m_schedule; }
  const CommandPart& RSC_GetESCResourceData() const { return m_commands; }
  const RasterBufferRecord& RSC_GetRBMResourceData() const { return m_raster_buffer; }

  // Until the schedule takes it.
  const LayeredHalftone& layered_halftone() const { return *m_layered_halftone; }
  Owned<LayeredHalftone> RSC_TransferLht() { return std::move(m_layered_halftone); }
  Owned<SlantShift> RSC_TransferSss() { return std::move(m_slant_shift); }
  Owned<ColorPositionCorrection> RSC_TransferYds() { return std::move(m_color_position); }
  Owned<NozzleLineKinds> RSC_TransferNlm() { return std::move(m_line_kinds); }
  Owned<DischargeTiming> RSC_TransferRls() { return std::move(m_discharge_timing); }

 private:
  class Parser;

  TableStore m_tables;
  NormalModeData m_normal;
  ScheduleData m_schedule;
  CommandPart m_commands;
  RasterBufferRecord m_raster_buffer;
  Owned<LayeredHalftone> m_layered_halftone;
  Owned<SlantShift> m_slant_shift;
  Owned<ColorPositionCorrection> m_color_position;
  Owned<NozzleLineKinds> m_line_kinds;
  Owned<DischargeTiming> m_discharge_timing;
};

}  // namespace kvcg::weave

// Turns rasters and dots into the printer's steps, for units whose steps are not the data's.
#pragma once

#include "weave/host/raster_buffer.h"
#include "weave/raster_encoder.h"

namespace kvcg::weave {

// value x numerator / denominator, rounded down or up. Throws when that needs a denominator and
// the resource has none.
int64_t Rescale(int64_t value, int numerator, int denominator, bool round_up = false);

// With a horizontal table, each phase starts at an offset that changes every few passes.
class HorizontalPositioning {
 public:
  explicit HorizontalPositioning(const NormalModeData& data) : m_data(data) {}

  void StartPage() { m_entry = m_passes = 0; }
  void CountPass();
  void TakeBackPass();

  // Of an image that begins at that input byte.
  int64_t ICM_Calc_hpos(const RasterBuffer& buffer, int phase, size_t first_byte) const;

 private:
  Table<int16_t> entry_passes() const { return m_data.horizontal_table.passes; }

  const NormalModeData& m_data;
  int m_entry = 0;
  int m_passes = 0;  // drawn with that entry
};

// Rescales each feed and adds a correction from a cyclic table.
class VerticalPositioning {
 public:
  explicit VerticalPositioning(const NormalModeData& data) : m_data(data) {}

  void StartPage(int32_t position);
  // Makes the last feed go on to `position`.
  void Lengthen(RasterEncoder& encoder, int32_t position);
  // Goes back that many feeds, to `position`.
  void TakeBack(int32_t feeds, int32_t position);
  // Leaves the feed to `position` with the encoder, for its next move.
  void ICM_Calc_ARC_vpos(RasterEncoder& encoder, int32_t position);

 private:
  bool IsCorrected() const { return m_data.functions.Has(Function::kVerticalCorrection); }
  // Moves there.
  int64_t StepsTo(int32_t position, bool round_up);

  const NormalModeData& m_data;
  int64_t m_feeds = 0;
  int32_t m_position = 0;
};

}  // namespace kvcg::weave

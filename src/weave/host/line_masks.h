// Chooses the masks of one nozzle's line, and applies them.
#pragma once

#include "weave/host/overlap_masks.h"

namespace kvcg::weave {

// A row that repeats along the line, and the byte of it that meets the line's first.
struct MaskSlot {
  Bytes row;
  size_t offset = 0;
};

// `target` is as long as `source`, and may be the same bytes.
void PMM_Masking_RasterData_pol(Bytes source, const MaskSlot& mask, MutableBytes target);
void PMM_Masking_RasterData_polpol(Bytes source, const MaskSlot& first, const MaskSlot& second,
                                   MutableBytes target);

// Kept for a four-colour similarity mode that no unit can switch on.
inline void ICM_Masking_RasterData_similar4color1() {}
inline void ICM_Masking_RasterData_similar4color2() {}
inline void ICM_Masking_RasterData_similar4color3() {}

// Serves the lines of one image.
class LineMasker {
 public:
  struct Image {
    int phase = 0;
    size_t first_byte = 0;  // of the phase lines
    int variant = 0;
    int nozzles_per_row = 1;  // that share a mask row
  };

  LineMasker(const OverlapMasks& masks, const Image& image) : m_masks(masks), m_image(image) {}

  void ICM_SetReadingPositionPOLMaskInfo(const OverlapPassNumbers& numbers, int column);

  // The dots of `line` that are the nozzle's: the line itself, or a masked copy in `work`.
  Bytes Apply(Bytes line, const NozzleInfo& info, int plane, int nozzle, MutableBytes work) const;

 private:
  // For the overlap with other passes, and for that with the neighbouring head.
  std::optional<MaskSlot> ICM_SetMaskInfo(const NozzleInfo& info, int plane, int nozzle) const;
  std::optional<MaskSlot> ICM_SetMaskInfoToHeadConnection(const NozzleInfo& info, int plane,
                                                          int nozzle) const;
  std::optional<MaskSlot> OverlapSlot(const MaskEntry* entry, MaskHalf half, int position,
                                      const NozzleInfo& info) const;
  MaskSlot SwitchingSlot(const MaskEntry* entry, MaskHalf half, int position) const;
  MaskSlot WordSlot(MaskHalf half) const { return {m_masks.WordOf(m_image.phase, half)}; }
  MaskSlot PatternSlot(const MaskEntry& entry, MaskHalf half, int64_t position,
                       int pass_shift) const;

  const OverlapMasks& m_masks;
  Image m_image;
  std::array<int, 2> m_pass_shifts{};  // by half
  int m_column_shift = 0;
};

}  // namespace kvcg::weave

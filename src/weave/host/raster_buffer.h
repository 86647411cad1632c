// A ring of the rasters that the head can still reach, each moved to the page's left offset and
// split into its horizontal phases.
#pragma once

#include <optional>

#include "weave/host/phase_splitter.h"

namespace kvcg::weave {

// Over a metre at the finest resolution; no head is that long.
constexpr int32_t kMaxHeadRasters = 1 << 16;

struct RingShape {
  int32_t width = 0;  // bytes of one plane of an input line
  int planes = 0;
  int layers = 1;
  int32_t depth = 0;  // rasters
};

// Names one phase line.
struct LineKey {
  int64_t raster = 0;
  int plane = 0;
  int layer = 0;
  int phase = 0;
};

// The empty bytes at either end of a phase line.
struct LineSpace {
  uint32_t left = 0;
  uint32_t right = 0;
};

// The bytes of its phase lines that an image takes.
struct ImageBytes {
  size_t offset = 0;
  size_t width = 0;
};

class RasterBuffer {
 public:
  static constexpr int32_t kNoRaster = -1;

  RasterBuffer(Platform& platform, const RingShape& shape, const RasterBufferRecord& record);
  static Owned<RasterBuffer> RBM_Constructor(Platform& platform, const RingShape& shape,
                                             const RasterBufferRecord& record);

  size_t line_size() const { return m_line_size; }

  // Empties the ring. Returns the dots of the offset that make no whole byte.
  int RBM_StartPage(int32_t left_offset);
  // From now on a raster comes as one pointer per layer and plane, not as planes back to back.
  void RBM_SetOn_Rasterdata_forLayeredHT() { m_layered_input = true; }

  // Stores raster `index` of `lines`, in which null stands for blank. True when it has dots.
  bool RBM_SetRasterdata(int64_t raster, size_t plane_stride, Table<const uint8_t*> lines,
                         size_t index);
  void RBM_SetBlankRasterdata(int64_t raster);

  // Empty when the plane has no dots. Else the line and a zero byte, to make an odd width even.
  Bytes RBM_GetRasterdata(const LineKey& key) const;
  // Nothing when the phase has no dots.
  std::optional<LineSpace> RBM_GetSpacesize(const LineKey& key) const;

  // The page's left offset in dots, rounded down to where an image may begin.
  int32_t RBM_GetLeftOffset() const { return m_left_offset; }
  int RBM_GetRepeatNum() const { return m_splitter.repeat(); }
  // The input byte at which an image must begin to include that byte of the phase lines.
  size_t RBM_CalcRasterTop(size_t phase_byte) const;
  ImageBytes RBM_CalcRasterGraphicsWidth(size_t first_byte, size_t right_space) const;

  // The ring keeps no account of colours, blank stretches or its own size.
  int32_t RBM_SearchNextRaster(int32_t) const { return kNoRaster; }
  int32_t RBM_SearchNextColorRaster(int32_t) const { return kNoRaster; }
  int32_t RBM_SearchNextMonoRaster(int32_t) const { return kNoRaster; }
  int32_t RBM_CountBlankRaster(int32_t) const { return 0; }
  size_t RBM_GetRasterbufferSize() const { return 0; }
  size_t RBM_SumAllocateMemorySize() const { return 0; }

 private:
  // Entries are the planes of all layers, slot by slot; each has one line per phase.
  size_t entries_per_slot() const { return static_cast<size_t>(m_shape.planes) * m_shape.layers; }
  size_t FirstEntry(int64_t raster) const { return raster % m_shape.depth * entries_per_slot(); }
  size_t line_stride() const { return m_line_size + 1; }
  std::optional<size_t> FindLine(const LineKey& key) const;
  bool StorePlane(size_t entry, const uint8_t* plane);

  const Platform& m_platform;
  RingShape m_shape;
  PhaseSplitter m_splitter;
  size_t m_alignment;  // input bytes; images begin at multiples of it
  size_t m_line_size;
  Vector<uint8_t> m_lines;
  Vector<LineSpace> m_spaces;
  Vector<uint8_t> m_has_dots;  // per entry
  bool m_layered_input = false;
  int32_t m_left_offset = 0;
  bool m_spills = false;
};

}  // namespace kvcg::weave

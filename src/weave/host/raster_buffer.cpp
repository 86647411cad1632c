/*
 * Stores incoming rasters as ready-made phase lines, so that drawing an image only has to look
 * them up. RBM_StartPage sets the shift for the page and must come before its first raster;
 * RBM_SetRasterdata then splits each plane that has dots and measures the blank ends of its lines.
 * A flag per plane decides whether its lines count at all, so clearing the flags is enough to
 * blank a raster, and old bytes may stay behind them.
 */
#include "weave/host/raster_buffer.h"

#include "platform/arithmetic.h"
#include "weave/errors.h"

namespace kvcg::weave {
namespace {

constexpr int kErrBufferMemory = 5001;
constexpr int kErrRingMemory = 5002;
constexpr int kErrFlagsMemory = 5003;
constexpr int kErrSpacesMemory = 5004;

// The most that the platform's allocator can be asked for.
constexpr size_t kMaxRingBytes = INT32_MAX;

}  // namespace

// The line has room for the largest shift, one byte short of the alignment, and for the byte that
// the splitter spills. With one bit per dot, repeat 2 and a width of 100, the alignment is 2 and
// the line size is 51 + 2 = 53. The splitter comes first among these members, as it rejects a
// repeat of 0 before anything is divided by it.
RasterBuffer::RasterBuffer(Platform& platform, const RingShape& shape,
                           const RasterBufferRecord& record)
    : m_platform(platform),
      m_shape(shape),
      m_splitter(platform, record),
      m_alignment(record.bits_per_dot * record.bits_per_dot * m_splitter.repeat()),
      m_line_size(CeilDiv<size_t>(shape.width + m_alignment - 1, m_splitter.repeat()) + 2),
      m_lines(platform),
      m_spaces(platform),
      m_has_dots(platform) {
  if (shape.depth < 1 || shape.depth > kMaxHeadRasters) throw kErrMalformedResource;
  const size_t entries = entries_per_slot() * shape.depth;
  const size_t line_bytes = line_stride() + sizeof(LineSpace);
  // Dividing the limit keeps the check itself from overflowing, as the product could.
  if (entries > kMaxRingBytes / line_bytes / m_splitter.phases()) throw kErrRingMemory;
  const size_t lines = entries * m_splitter.phases();
  m_lines = MakeTable<uint8_t>(platform, lines * line_stride(), kErrRingMemory);
  m_spaces = MakeTable<LineSpace>(platform, lines, kErrSpacesMemory);
  m_has_dots = MakeTable<uint8_t>(platform, entries, kErrFlagsMemory);
}

Owned<RasterBuffer> RasterBuffer::RBM_Constructor(Platform& platform, const RingShape& shape,
                                                  const RasterBufferRecord& record) {
  return MakeModule<RasterBuffer>(kErrBufferMemory, platform, platform, shape, record);
}

int RasterBuffer::RBM_StartPage(int32_t left_offset) {
  const int dots_per_byte = 8 / m_splitter.bits_per_dot();
  // With one bit per dot and repeat 2, an offset of 45 leaves a rest of 13: images count from dot
  // 32, and lines are shifted by one byte and 5 dots.
  const int rest = left_offset % static_cast<int>(m_alignment * dots_per_byte);
  const int odd_dots = rest % dots_per_byte;
  m_left_offset = left_offset - rest;
  m_spills = odd_dots != 0;
  m_splitter.SetOffset(rest / dots_per_byte, odd_dots);
  std::ranges::fill(m_has_dots, false);
  return odd_dots;
}

bool RasterBuffer::RBM_SetRasterdata(int64_t raster, size_t plane_stride,
                                     Table<const uint8_t*> lines, size_t index) {
  if (raster < 0) return false;
  // The slot may still have the flags of the raster `depth` earlier, and StorePlane only ever sets
  // them.
  RBM_SetBlankRasterdata(raster);
  const size_t first = FirstEntry(raster);
  bool has_dots = false;
  if (m_layered_input) {
    for (size_t i = 0; i < entries_per_slot(); ++i) {
      const uint8_t* plane = EntryOrZero(lines, index * entries_per_slot() + i);
      if (plane != nullptr) has_dots |= StorePlane(first + i, plane);
    }
  } else if (const uint8_t* line = lines[index]) {
    for (int i = 0; i < m_shape.planes; ++i) {
      // Not a short-circuit: each plane must be stored, even once dots are found.
      has_dots |= StorePlane(first + i, line + i * plane_stride);
    }
  }
  return has_dots;
}

bool RasterBuffer::StorePlane(size_t entry, const uint8_t* plane) {
  const Bytes input(plane, m_shape.width);
  const size_t lead = m_platform.LeadingZeros(input);
  if (lead >= input.size()) return false;
  m_has_dots[entry] = true;
  // Shifting only moves dots to the right, so with 9 blank input bytes and repeat 4 the first 2
  // bytes of each phase line are empty and need no search.
  const size_t surely_empty = lead / m_splitter.repeat();
  for (int phase = 0; phase < m_splitter.phases(); ++phase) {
    const size_t index = entry * m_splitter.phases() + phase;
    const MutableBytes line(&m_lines[index * line_stride()], m_line_size);
    m_splitter.Split(input, phase, line);
    m_spaces[index] = {
        static_cast<uint32_t>(surely_empty + m_platform.LeadingZeros(line.subspan(surely_empty))),
        static_cast<uint32_t>(m_platform.TrailingZeros(line))};
  }
  return true;
}

void RasterBuffer::RBM_SetBlankRasterdata(int64_t raster) {
  if (raster >= 0) std::fill_n(m_has_dots.data() + FirstEntry(raster), entries_per_slot(), false);
}

std::optional<size_t> RasterBuffer::FindLine(const LineKey& key) const {
  const auto within = [](int value, int count) { return value >= 0 && value < count; };
  if (key.raster < 0 || !within(key.plane, m_shape.planes) || !within(key.layer, m_shape.layers) ||
      !within(key.phase, m_splitter.phases())) {
    return std::nullopt;
  }
  // The slot doesn't record which raster it holds: with a depth of 512, rasters 88 and 600 share
  // one. Callers must ask only for rasters still in the ring.
  const size_t entry = FirstEntry(key.raster) + key.layer * m_shape.planes + key.plane;
  if (!m_has_dots[entry]) return std::nullopt;
  return entry * m_splitter.phases() + key.phase;
}

Bytes RasterBuffer::RBM_GetRasterdata(const LineKey& key) const {
  const std::optional<size_t> line = FindLine(key);
  return line ? Bytes(&m_lines[*line * line_stride()], line_stride()) : Bytes();
}

std::optional<LineSpace> RasterBuffer::RBM_GetSpacesize(const LineKey& key) const {
  const std::optional<size_t> line = FindLine(key);
  // A plane with dots can have phases without any; their blank left end is then the whole line.
  if (!line || m_spaces[*line].left >= m_line_size) return std::nullopt;
  return m_spaces[*line];
}

size_t RasterBuffer::RBM_CalcRasterTop(size_t phase_byte) const {
  return m_splitter.repeat() * phase_byte / m_alignment * m_alignment;
}

ImageBytes RasterBuffer::RBM_CalcRasterGraphicsWidth(size_t first_byte, size_t right_space) const {
  const size_t offset = first_byte / m_splitter.repeat();
  // With a line size of 53, repeat 2, first byte 8 and 10 blank bytes at the right, this gives
  // offset 4 and width 39, or 40 when odd dots spill. The extra byte can at most reach the padding
  // byte of the line.
  return {offset, m_line_size - offset - right_space + m_spills};
}

}  // namespace kvcg::weave

// The RHV2 codec: every image comes back, and a damaged or misdescribed object is refused or
// decoded within its buffers.
#include <algorithm>
#include <optional>

#include "fuzz/support/target.h"
#include "imaging/rhv2/rhv2.h"

namespace kvcg::fuzz {
namespace {

struct Shape {
  Rhv2Kind kind;
  uint32_t width;
  uint32_t lines;
  uint32_t pitch;

  uint32_t row_bytes() const { return width * Rhv2GetColorSize(kind); }
};

// The buffers are made for `room`, whatever the call says of the image.
std::optional<Block> Code(Rhv2Mode mode, const Shape& room, const Shape& said, Bytes source) {
  Block result(Rhv2GetRhv2BufSize(mode, room.kind, room.width, room.lines, room.pitch));
  Block work(Rhv2GetWorkBufSize(room.kind, room.width, room.lines));
  uint32_t size = 0;
  if (Rhv2CompDecomp(mode, said.kind, said.width, said.lines, said.pitch, source, result, work,
                     size) != kRhv2Ok) {
    return std::nullopt;
  }
  result.resize(std::min<size_t>(size, result.size()));
  return result;
}

bool SameRows(const Shape& shape, Bytes a, Bytes b) {
  for (size_t row = 0; row < a.size(); row += shape.pitch) {
    if (!std::ranges::equal(a.subspan(row, shape.row_bytes()), b.subspan(row, shape.row_bytes()))) {
      return false;
    }
  }
  return true;
}

}  // namespace

int SampleCount() { return 3; }

bool Run(int sample, Edits& edits) {
  Shape shape{static_cast<Rhv2Kind>(sample), 0, 0, 0};
  shape.width = edits.Between("image.width", 40, 1, 1200);
  shape.lines = edits.Between("image.lines", 3, 1, 8);
  shape.pitch = shape.row_bytes() + edits.Between("image.padding", 0, 0, 9);
  Block pixels = edits.Edited("pixels", Pixels(shape.lines * shape.pitch, edits.Seed()));
  pixels.resize(shape.lines * shape.pitch);
  const int shift = edits.Choice("image.faintness", 8);
  for (uint8_t& value : pixels) value >>= shift;

  const std::optional<Block> coded = Code(Rhv2Mode::kCompress, shape, shape, pixels);
  Check(coded.has_value(), "every image can be coded");
  const std::optional<Block> decoded = Code(Rhv2Mode::kDecompress, shape, shape, *coded);
  Check(decoded && SameRows(shape, pixels, *decoded), "the image comes back");

  Shape said = shape;
  said.kind = static_cast<Rhv2Kind>(edits.Value("said.kind", sample));
  KVCG_VARY(said.width);
  KVCG_VARY(said.lines);
  KVCG_VARY(said.pitch);
  Code(Rhv2Mode::kCompress, shape, said, pixels);
  return Code(Rhv2Mode::kDecompress, shape, said, edits.Edited("object", *coded)).has_value();
}

}  // namespace kvcg::fuzz

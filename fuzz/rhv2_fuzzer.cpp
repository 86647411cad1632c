// The RHV2 codec: every image comes back, and a damaged or misdescribed object is refused or
// decoded within its buffers. The inner coder takes every line layout, with its own parameters.
#include <algorithm>
#include <optional>

#include "fuzz/support/target.h"
#include "imaging/rhv2/lines.h"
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

// What a layout keeps of each byte of a pixel: the top bits of a reduced sample, bit 0 of a bit or
// of a bit plane, and of a Y-U-V pixel only its fourth byte exactly. A bit plane is a component's.
Block KeptBits(const rhv2::LineFormat& format, unsigned sample_bits) {
  Block kept(format.components, 0xFF);
  if (format.step == rhv2::LineFormat::Step::kYuv) std::fill_n(kept.begin(), 3, 0);
  std::fill_n(kept.begin(), format.reduced, static_cast<uint8_t>(0xFF00 >> sample_bits));
  for (size_t c = 0; c < format.components; ++c) {
    if (format.CodingOf(c) == rhv2::PartCoding::kBitPlane) kept[c] = 1;
  }
  if (format.last_is_bit) kept.back() = 1;
  return kept;
}

// The block cut or filled out to `size`, with no spare capacity.
Block Exactly(size_t size, const Block& block) {
  Block exact(size);
  std::copy_n(block.begin(), std::min(size, block.size()), exact.begin());
  return exact;
}

bool RunLines(Rhv2Layout layout, Edits& edits) {
  const rhv2::LineFormat& format = *rhv2::FindLineFormat(layout);
  Rhv2Parameters parameters;
  parameters.layout = layout;
  parameters.width = edits.Between("lines.width", 42, 1, 600);
  parameters.lines = edits.Between("lines.lines", 3, 1, 8);
  parameters.sample_bits = edits.Between("lines.sample_bits", 3, 0, 9);
  parameters.predict_vertically = !edits.Flag("lines.each_like_the_first");
  parameters.raw_fallback = !edits.Flag("lines.no_raw_fallback");
  const size_t length = parameters.width * format.components;
  parameters.pitch = length + edits.Between("lines.padding", 0, 0, 9);
  const Block pixels =
      Exactly(parameters.lines * parameters.pitch,
              edits.Edited("pixels", Pixels(parameters.lines * parameters.pitch, edits.Seed())));

  // Each segment takes at most one byte more than its part, with the fallback.
  const size_t room = parameters.lines * (length + format.components);
  Block data(2 * room), table(parameters.lines * format.components * sizeof(uint32_t));
  Block work(2 * length);
  const bool known =
      parameters.sample_bits <= 8 && (layout != Rhv2Layout::kFourYuv || parameters.width % 2 == 0);
  uint32_t size = 0;
  const bool coded = Vip2Rhv2Compress(pixels, data, table, work, parameters, size) == kRhv2Ok;
  Check(coded || !known || !parameters.raw_fallback, "every line can be coded");
  if (!coded) return !known;
  Check(size <= data.size(), "the segments fit");

  Block back(pixels.size());
  Check(Vip2Rhv2Decompress(Bytes(data).first(size), back, table, work, parameters) == kRhv2Ok,
        "the segments can be decoded");
  const Block kept = KeptBits(format, parameters.sample_bits);
  for (size_t row = 0; row < parameters.lines; ++row) {
    for (size_t at = 0; at < length; ++at) {
      const size_t i = row * parameters.pitch + at;
      Check(((pixels[i] ^ back[i]) & kept[at % kept.size()]) == 0, "the kept bits come back");
    }
  }

  KVCG_VARY(parameters.step_mode, 1);
  KVCG_VARY(parameters.limit_mode, 1);
  KVCG_VARY(parameters.align_segments, 1);
  KVCG_VARY(parameters.output_offsets[0], 4);
  KVCG_VARY(parameters.width);
  KVCG_VARY(parameters.lines);
  KVCG_VARY(parameters.pitch);
  const Block segments = edits.Edited("segments", Bytes(data).first(size));
  const Block lengths = edits.Edited("lengths", table);
  const auto room_for = [&](const char* name, const Block& block) {
    const int size = static_cast<int>(block.size());
    return Block(edits.Between(name, size, 0, size));
  };
  Block output = room_for("lines.output_room", back);
  Block window = room_for("lines.work_room", work);
  return Vip2Rhv2Decompress(segments, output, lengths, window, parameters) == kRhv2Ok;
}

constexpr int kObjectKinds = 3;
constexpr int kLayouts = 16;

}  // namespace

int SampleCount() { return kObjectKinds + kLayouts; }

bool Run(int sample, Edits& edits) {
  if (sample >= kObjectKinds)
    return RunLines(static_cast<Rhv2Layout>(sample - kObjectKinds), edits);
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

// The packed-block decoder: whatever is packed comes back, and damage is refused.
#include <algorithm>
#include <optional>

#include "fuzz/support/target.h"
#include "resource/packed_block.h"
#include "tools/resource/engine_blocks.h"
#include "tools/resource/packer.h"

namespace kvcg::fuzz {
namespace {

// Packs a block, lets edits damage it and unpacks it again. Edits reach the data twice: the
// content before packing, and the packed bytes after. Run then checks that only a block recognised
// as packed is unpacked, and that an undamaged plain one gives its content back; Unpack turns the
// two expected error codes into an empty result.
enum Sample { kPlain, kChunkLut, kFourComponentLut, kOlderLut, kSampleCount };

// A LUT with its table of 2 x 2 x 2 nodes of three inks at a fixed place.
Block OlderLut() {
  // The fixed seed keeps these bytes alike from run to run, whatever the edits say.
  Block lut = Pixels(120, 1);
  std::ranges::copy(AsBytes("KV"), lut.begin());
  std::ranges::copy(AsBytes(" 2"), lut.begin() + 14);
  std::ranges::copy(Block{2, 2, 2, 3}, lut.begin() + 72);
  return lut;
}

Block Content(int sample, Edits& edits) {
  if (sample == kPlain) return Pixels(edits.Between("seed.size", 600, 0, 40000), edits.Seed());
  if (sample == kOlderLut) return OlderLut();
  const auto ramp = [](const std::vector<int>& color) { return std::vector{color[0], color[1]}; };
  return tools::LutBlock(
      {tools::ValueChunk("gama", {220}),
       tools::ColorLutChunk(sample == kChunkLut ? 3 : 4, {0, 1}, tools::EvenGrid(2), ramp)});
}

// An exception of another type than int is not caught here and leaves Run as well.
std::optional<Vector<uint8_t>> Unpack(Bytes block) try {
  static PackedStreamDecoder decoder;
  return UnpackBlock(block, decoder, SystemHeap());
} catch (int code) {
  Check(code == kErrPackedStream || code == kErrPackedLut, "one of the two codes");
  return std::nullopt;
}

}  // namespace

int SampleCount() { return kSampleCount; }

bool Run(int sample, Edits& edits) {
  const Block content = edits.Edited("content", Content(sample, edits));
  const Block packed =
      sample == kPlain ? tools::PackBlock(content) : tools::PackLutBlock(content, 0, 0, 0);
  const Block block = edits.Edited("packed", packed);
  const bool is_packed = IsPackedBlock(block);
  const auto unpacked = Unpack(block);
  Check(is_packed || !unpacked, "only a packed block is unpacked");
  // Comparing bytes, not looking for edits, also covers an edit that changed nothing.
  if (sample == kPlain && block == packed) {
    Check(unpacked && std::ranges::equal(*unpacked, content), "the content comes back");
  }
  return unpacked.has_value();
}

}  // namespace kvcg::fuzz

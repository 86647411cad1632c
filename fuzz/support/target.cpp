// libFuzzer's entry point, and the stand-ins that all targets share.
#include "fuzz/support/target.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/cpu.h"
#include "platform/debug_log.h"
#include "tests/support/scratch.h"

namespace kvcg::fuzz {
namespace {

// Allocations minus releases, over Allocate, AllocateZeroed and Release. It is atomic so that
// callbacks on several threads lose no count.
std::atomic<int> live_blocks = 0;

const test::ScratchDirectory& Scratch() {
  static const test::ScratchDirectory directory;
  return directory;
}

// The optional keeps the portable-code switch alive until this function returns, so it covers the
// whole of Run. Run must destroy its job before it returns, as the count is read straight after.
bool RunSample(int sample, Edits& edits) {
  std::optional<PortableCodeOnly> portable;
  if (edits.Flag("sample.portable")) portable.emplace();
  const bool taken = Run(sample, edits);
  Check(live_blocks == 0, "every block comes back");
  return taken;
}

void RunInput(std::string_view text) {
  const std::vector<Edit> list = ParseEdits(text);
  Edits edits(list);
  const int chosen = edits.Choice("sample", SampleCount());
  // Only the very first input of a search is empty.
  if (!text.empty() && !text.starts_with("every sample")) {
    // An edited sample may be refused, so the result is dropped here. The sweep below aborts
    // instead.
    RunSample(chosen, edits);
    return;
  }
  for (int sample = 0; sample < SampleCount(); ++sample) {
    if (RunSample(sample, edits)) continue;
    std::fprintf(stderr, "sample %d was refused\n", sample);
    std::abort();
  }
}

}  // namespace

void Check(bool holds, const char* expectation) {
  if (holds) return;
  std::fprintf(stderr, "expected: %s\n", expectation);
  std::abort();
}

void Touch(const void* block, size_t size) {
  static Block copy;
  const auto* bytes = static_cast<const uint8_t*>(block);
  copy.assign(bytes, bytes + size);
}

// The same size and seed give the same bytes. A stretch is 1 to 1024 bytes long, less where the
// block ends. Of the six kinds, two are 255, one is 0, one is a single random value and two are
// noise.
Block Pixels(size_t size, uint32_t seed) {
  std::minstd_rand random(seed);
  Block pixels(size);
  for (auto at = pixels.begin(); at != pixels.end();) {
    const auto end = at + std::min<size_t>(pixels.end() - at, 1 + random() % (2 << random() % 10));
    const uint8_t flat[] = {255, 255, 0, static_cast<uint8_t>(random())};
    if (const size_t kind = random() % 6; kind < std::size(flat)) {
      std::fill(at, end, flat[kind]);
    } else {
      // std::ref advances the one engine. A copy would leave it where it was, and its numbers
      // would come again.
      std::generate(at, end, std::ref(random));
    }
    at = end;
  }
  return pixels;
}

std::string WriteFile(std::string_view name, Bytes content) {
  return Scratch().Write(name, content);
}

// The room never grows back, so after one refusal every later call is refused too. With 100 bytes
// of room, 100 are taken and one more is refused.
bool Printer::Take(const void* bytes, size_t count) {
  Touch(bytes, count);
  m_room -= static_cast<int64_t>(count);
  return m_room >= 0;
}

void* Allocate(size_t size) {
  ++live_blocks;
  return std::malloc(size);
}

void* AllocateZeroed(size_t count, size_t size) {
  ++live_blocks;
  return std::calloc(count, size);
}

void Release(void* block) {
  live_blocks -= block != nullptr;
  std::free(block);
}

void* Lend(Bytes block) {
  auto* copy = static_cast<uint8_t*>(Allocate(block.size()));
  std::ranges::copy(block, copy);
  return copy;
}

}  // namespace kvcg::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The logs are composed as ever, but find no directory to be written in.
  kvcg::SetOndelTempPath(kvcg::fuzz::Scratch() / "none");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvcg::fuzz::RunInput(kvcg::AsText(kvcg::Bytes(data, size)));
  return 0;
}

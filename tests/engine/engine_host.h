// Stands where the driver core does: serves an instance its memory and the sample's resources.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/data/error_slot.h"
#include "kvcg/dqm.h"
#include "platform/bytes.h"
#include "tests/support/thrown.h"
#include "tools/resource/sample_engine.h"

namespace kvcg::test {

using tools::Block;
using Ints = std::vector<int>;

inline const Ints kCmyk = {1, 2, 3, 0};

// What the step throws; 0 when it does not. The engine's error slot starts empty.
template <class Step>
int ThrownBy(Step&& step) {
  DQMSetErrorInfo(0);
  return CodeOf(step);
}

class EngineHost {
 public:
  static constexpr int kWidth = 64;

  // The allocator has no context, so these are for one host at a time.
  static inline int live_blocks = 0;
  static inline int allocations_left = -1;  // negative for no limit

  EngineHost() {
    static const auto sample = [] {
      tools::ResourceWriter file;
      tools::AddSampleEngineBlocks(file);
      std::map<int, Block> by_number;
      for (const auto& [key, block] : file.entries()) by_number[key.second - 100] = block;
      return by_number;
    }();
    blocks = sample;
    allocations_left = -1;
    DQM_GetDefaultValue(&option);
    DQMSetErrorInfo(0);
  }

  ~EngineHost() { Delete(); }

  // A mode like the one that `halftone` asks for, with the sample's blocks.
  static tools::IndexMode Mode(int doc_type = 0) {
    return {.doc_type = doc_type,
            .lut = tools::kSampleStandardLut,
            .sml = tools::kSampleThreeDotSizes,
            .dither = tools::kSampleDither,
            .dither_offset = tools::kSampleDitherOffsets};
  }
  void SetModes(const std::vector<tools::IndexMode>& modes) {
    blocks[0] = tools::IndexBlock(modes);
  }

  int Create() {
    Delete();
    return DQM_CreateInstanceEx(&handle, &image, &halftone, &option, &callbacks, flags);
  }
  int Start() {
    const int code = Create();
    return code != 0 ? code : DQM_StartJob(handle);
  }
  void Delete() {
    DQM_DeleteInstance(std::exchange(handle, nullptr));
    EXPECT_EQ(live_blocks, 0);
  }

  // The ink lines, in LUT order, of a flat colour.
  std::vector<Ints> ConvertLine(const std::vector<uint8_t>& color, size_t ink_count = 4,
                                uint8_t intent = 0) {
    std::vector<std::vector<uint8_t>> inks(ink_count, std::vector<uint8_t>(4 * kWidth));
    const Flat flat(color, intent);
    int start = 0;
    int length = 0;
    EXPECT_EQ(DQM_ConvertColor(handle, Pointers(inks).data(), &start, &length, flat.lines.data(),
                               flat.intent_lines.data(), kWidth, 0, 1, 0),
              0);
    const int size = halftone.intent_type == DQM_INTENT_MGZT ? 2 : 1;
    std::vector<Ints> lines;
    for (const auto& bytes : inks) {
      Ints& line = lines.emplace_back();
      for (int at = start; at < start + length; at += size) {
        line.push_back(size == 1 ? bytes[at] : LoadLe<uint16_t>(&bytes[at]));
      }
    }
    return lines;
  }

  // The inks of a flat colour that lies on the grid.
  Ints Convert(const std::vector<uint8_t>& color, size_t ink_count = 4, uint8_t intent = 0) {
    Ints values;
    for (const Ints& line : ConvertLine(color, ink_count, intent)) values.push_back(line.at(0));
    return values;
  }

  // Halftones a flat square, and returns its small, medium and large dots ink by ink.
  std::vector<uint64_t> Print(const std::vector<uint8_t>& color, size_t ink_count = 4) {
    std::vector<std::vector<uint8_t>> dots(ink_count, std::vector<uint8_t>(kWidth));
    const Flat flat(color, 0);
    const int32_t no_switching[] = {0, 0};
    EXPECT_EQ(DQM_StartPage(handle, no_switching), 0);
    for (int y = 0; y < kWidth; ++y) {
      EXPECT_EQ(DQM_Halftone(handle, Pointers(dots).data(), nullptr, flat.lines.data(),
                             flat.intent_lines.data(), kWidth, 0, 1, y),
                0);
    }
    std::vector<uint64_t> counts(3 * ink_count);
    EXPECT_EQ(DQM_GetDotCount64(handle, counts.data()), 0);
    return counts;
  }

  std::map<int, Block> blocks;
  int fetches = 0;
  DQM_IMAGE_INFO image = {DQM_INPUT_RGB, 1, 1, 0, kWidth};
  DQM_HALFTONE_INFO halftone = {
      1, tools::kSampleEngineMedia, 0, 0, DQM_HT_DITHER, 600, 600, 2, 0, 1, 1};
  DQM_OPTION_INFO option;
  DQM_CALLBACK_FUNC callbacks = {Allocate,     Release,     Fetch,       GiveBack,    this,
                                 std::memcpy,  std::memset, std::memcmp, std::strcpy, std::strcmp,
                                 std::strncmp, std::strlen, std::atoi};
  int flags = DQM_CREATE_QRSL2;
  DQM_HANDLE handle = nullptr;

 private:
  struct Flat {
    Flat(const std::vector<uint8_t>& color, uint8_t intent) : intents(kWidth, intent) {
      for (const uint8_t component : color)
        lines.push_back(planes.emplace_back(kWidth, component).data());
    }
    std::vector<std::vector<uint8_t>> planes;
    std::vector<const void*> lines;
    std::vector<uint8_t> intents;
    std::array<const uint8_t*, 1> intent_lines = {intents.data()};
  };

  static std::vector<uint8_t*> Pointers(std::vector<std::vector<uint8_t>>& lines) {
    std::vector<uint8_t*> pointers;
    for (auto& line : lines) pointers.push_back(line.data());
    return pointers;
  }

  static void* Allocate(size_t count, size_t size) {
    if (allocations_left >= 0 && allocations_left-- == 0) return nullptr;
    ++live_blocks;
    return std::calloc(count, size);
  }
  static void Release(void* block) {
    --live_blocks;
    std::free(block);
  }

  // A copy of exactly the block's size, so that a sanitizer sees every overrun.
  static void* Fetch(void* context, uint32_t* size, int32_t number, int32_t) {
    auto& host = *static_cast<EngineHost*>(context);
    ++host.fetches;
    const auto found = host.blocks.find(number);
    if (found == host.blocks.end()) return nullptr;
    *size = found->second.size();
    ++live_blocks;
    auto* copy = static_cast<uint8_t*>(std::malloc(*size));
    std::ranges::copy(found->second, copy);
    return copy;
  }
  static void GiveBack(void*, void* block) { Release(block); }
};

// A LUT block with everything that a colour table needs beside it.
inline Block LutWith(std::vector<Block> chunks, std::vector<int> double_gamma = {100, 100}) {
  chunks.push_back(tools::ValueChunk("cdbg", double_gamma));
  chunks.push_back(tools::ValueChunk("gama", {220}));
  return tools::LutBlock(chunks);
}

inline std::vector<tools::DotSizeInk> ThreeDotSizes(const Ints& codes = kCmyk) {
  std::vector<tools::DotSizeInk> inks;
  for (const int code : codes) {
    inks.push_back(
        {code, {35, 70, 120}, [](int level) { return tools::SampleDotRates(2, level); }});
  }
  return inks;
}

// A calibration table that prints one ink at `percent` of each level, and level 0 at `floor`.
inline Block CalibrationTable(int ink, int percent, int tables = 1, int floor = 0) {
  Block table(128 + 512 * tables);
  for (const auto& [offset, value] :
       std::map<int, int>{{0, table.size()}, {8, 400}, {16, 256}, {20, 12}, {24, tables}}) {
    StoreLe<uint32_t>(&table[offset], value);
  }
  // The tables of inks `ink` and up, in order.
  for (int i = 0; i < tables; ++i) {
    StoreLe<uint32_t>(&table[32 + 8 * i], 128 + 512 * i);
    StoreLe<uint32_t>(&table[36 + 8 * i], ink + i);
    for (int level = 0; level < 256; ++level) {
      StoreLe<uint16_t>(&table[128 + 512 * i + 2 * level],
                        16 * (level == 0 ? floor : level * percent / 100));
    }
  }
  return table;
}

}  // namespace kvcg::test

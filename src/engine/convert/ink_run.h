// The last step of a LUT conversion: the nodes of a run are dealt out to the band's ink lines.
#pragma once

#include <array>
#include <cstdint>

#include "engine/convert/color_cvt_job.h"
#include "engine/convert/node.h"
#include "engine/convert/pixel_run.h"

namespace kvcg {

// The lines of the inks that share a node word; null for those that are not written.
using WordLines = std::array<uint8_t*, kInksPerWord>;

// The node of every output position of a run, word by word.
struct InkRun {
  template <size_t kWords>
  void Set(int line, int position, const std::array<uint32_t, kWords>& node) {
    for (size_t w = 0; w < kWords; ++w) words[line][w][position] = node[w];
  }

  alignas(32) std::array<uint32_t, kRunColumns> words[2][kMaxNodeWords];
};

// Writes the inks and intents of a converted run into the band record.
void WriteRun(const PixelRun& pixels, const InkRun& inks, int ink_count, const ColorCvtJob& job);

// Takes a band through `converter`, run by run.
template <class Converter>
void ConvertRuns(const ColorCvtJob& job, int ink_count, Converter& converter) {
  PixelReader reader(job.source);
  reader.MarkWrittenArea(job.band);
  PixelRun pixels;
  InkRun inks;
  while (reader.Read(pixels)) {
    converter.ConvertRun(pixels, inks);
    WriteRun(pixels, inks, ink_count, job);
  }
}

}  // namespace kvcg

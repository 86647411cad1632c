/*
 * Unpacks the node words of a converted run into one byte line per ink of the band record and
 * copies the intents beside them. WriteRun groups the ink lines by the word they share, and
 * Scatter lets the vector code take a leading part before finishing bytewise.
 */
#include "engine/convert/ink_run.h"

#include "engine/convert/convert_avx2.h"
#include "platform/cpu.h"

namespace kvcg {
namespace {

void Scatter(const uint32_t* words, int count, const WordLines& lines) {
  const int done = UseAvx2() ? ScatterAvx2(words, count, lines) : 0;
  for (int ink = 0; ink < kInksPerWord; ++ink) {
    uint8_t* const line = lines[ink];
    if (line == nullptr) continue;
    for (int i = done; i < count; ++i) line[i] = static_cast<uint8_t>(words[i] >> NodeShift(ink));
  }
}

}  // namespace

void WriteRun(const PixelRun& pixels, const InkRun& inks, int ink_count, const ColorCvtJob& job) {
  const int columns_per_position = ColumnsPerPosition(job.source.layout);
  const int first = pixels.first / columns_per_position;
  const int count = pixels.size / columns_per_position;
  for (int line = 0; line < DistinctLines(job.source); ++line) {
    std::array<WordLines, kMaxNodeWords> lines{};
    for (int ink = 0; ink < ink_count; ++ink) {
      uint8_t* const ink_line = DQMGetInkQuantityBuf(job.band, ink, line);
      // Ink 5 goes to word 1, slot 1. A slot left null makes Scatter skip that ink.
      if (ink_line != nullptr) lines[ink / kInksPerWord][ink % kInksPerWord] = ink_line + first;
    }
    for (int w = 0; w < DQMGetLutUnitSizeU32(ink_count); ++w) {
      Scatter(inks.words[line][w].data(), count, lines[w]);
    }

    if (uint8_t* const intents = DQMGetIntentBuf(job.band, line)) {
      for (int i = 0; i < count; ++i) {
        // At half width the left pixel of each pair gives the intent.
        intents[first + i] = pixels.intents[line][i * columns_per_position];
      }
    }
  }
}

}  // namespace kvcg

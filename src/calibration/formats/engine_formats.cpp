/*
 * Passes blocks on to the engine's own parsers with a different line limit and kErrRefused as the
 * failure code, and reshapes some of their results for the generator.
 */
#include "calibration/formats/engine_formats.h"

#include <algorithm>

namespace kvcg::calibration {
namespace {

constexpr int kMaxIndexLines = 3000;
constexpr IndexRules kIndexRules{kMaxIndexLines - 1, kErrRefused, kErrRefused,
                                 kErrRefused,        kErrRefused, kErrRefused};

}  // namespace

IndexResParser CDG_DQMCreateIndexResParser(Bytes text, Heap& heap) {
  return DQMCreateIndexResParser(text, kIndexRules, heap);
}

Vector<PrintModeListEntry> CDG_DQMGetPrintModeList(const IndexResParser& index, Heap& heap) {
  Vector<PrintModeListEntry> list(heap);
  for (const IndexRow& row : index.rows) {
    // Rows are copied in index order without merging, so positions in the list match those in
    // index.rows.
    list.push_back({row.cmm_id, row.halftone, row.media, row.h_resolution, row.v_resolution,
                    row.color_doc_type, row.sub_type, row.out_bit});
  }
  return list;
}

SmlResParser CDG_DQMCreateSmlResParser(Bytes block) {
  return DQMCreateSmlResParser(block, SmlResCodes::All(kErrRefused));
}

int CDG_DQMGetSmlGenerateRate(const SmlResParser& sml, int ink, int dot, int gradation) {
  // A missing entry becomes 0 here, which callers cannot tell from a stored rate of 0.
  return std::max(DQMGetSmlGenerateRate(sml, ink, dot, gradation), 0);
}

}  // namespace kvcg::calibration

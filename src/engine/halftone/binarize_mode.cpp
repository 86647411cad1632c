/*
 * Chooses how a colour is halftoned. Dithering suits every output type, while the other two
 * halftone types consult a table that admits only the leading colours of the output types it
 * lists.
 */
#include "engine/halftone/binarize_mode.h"

#include "kvcg/dqm.h"
#include "resource/ink_code.h"

namespace kvcg {
namespace {

// The ink sets that can be error-diffused, each with the number of its colours that can.
struct HybridRow {
  int output_type;
  int color_count;
};
// {2, 3} lets output type 2 diffuse halftone indices 0 to 2, while index 3 gets kNone. A type
// without a row, such as 11, gets kNone for every colour.
constexpr HybridRow hybridEdMode[] = {
    {0, 1},  {1, 4},  {2, 3},   {3, 6},   {4, 7},   {5, 4},   {6, 7},   {7, 7},   {8, 6},  {9, 8},
    {10, 8}, {12, 7}, {13, 6},  {14, 8},  {15, 8},  {16, 10}, {17, 7},  {18, 5},  {19, 8}, {20, 9},
    {24, 5}, {25, 5}, {26, 4},  {27, 8},  {28, 5},  {29, 8},  {30, 9},  {31, 10}, {33, 8}, {34, 5},
    {35, 6}, {36, 7}, {37, 8},  {38, 12}, {39, 8},  {40, 9},  {41, 10}, {42, 10}, {43, 6}, {45, 8},
    {46, 6}, {47, 7}, {48, 10}, {49, 7},  {50, 12}, {51, 11}, {52, 6},
};

}  // namespace

bool DQMCheckHtType(int ht_type) {
  return ht_type == DQM_HT_DITHER || ht_type == DQM_HT_ERROR_DIFFUSION || ht_type == DQM_HT_HYBRID;
}

BinarizeMode DQMGetBinarizeMode(int output_type, int ht_type, int halftone_index) {
  // Bad input yields kNone instead of throwing, so callers must handle that mode.
  if (halftone_index < 0 || halftone_index >= kMaxOutputInks || !DQMCheckHtType(ht_type)) {
    return BinarizeMode::kNone;
  }
  if (ht_type == DQM_HT_DITHER) return BinarizeMode::kDither;
  for (const HybridRow& row : hybridEdMode) {
    if (row.output_type == output_type && halftone_index < row.color_count) {
      return BinarizeMode::kHybridED;
    }
  }
  return BinarizeMode::kNone;
}

}  // namespace kvcg

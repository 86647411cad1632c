// The print-mode index: a text table that names the resources of each print mode. The colour
// engine and the calibration generator both read it.
#pragma once

#include <array>
#include <string_view>

#include "platform/bytes.h"
#include "platform/heap.h"

namespace kvcg {

// A short text of the index; longer ones read as empty.
using IndexText = std::array<char, 32>;

// One print mode. Whatever is missing, malformed or unknown reads as -1.
struct IndexRow {
  int cmm_id;
  int ink_id;
  int color_smb_id;
  int mono_smb_id;
  int smb_id;
  int second_smb_id;
  int ubec_dither;
  int ubec_vinfo;
  IndexText ink_set;
  IndexText micro;
  int halftone;
  int media;
  int h_resolution;
  int v_resolution;
  int color_doc_type;
  int mono_doc_type;
  int sub_type;
  int out_bit;
  int color_double_gamma_0;
  int color_double_gamma_255;
  int mono_double_gamma_0;
  int mono_double_gamma_255;
};

struct IndexResParser {
  Vector<IndexRow> rows;
};

// How long an index may be, and what is thrown for one that is refused.
struct IndexRules {
  int max_line_ends;
  int too_many_lines;
  int too_many_fields;
  int too_many_media;
  int too_many_doc_types;
  int malformed;
};

// Reads `text` up to its first NUL byte, if it has one.
IndexResParser DQMCreateIndexResParser(Bytes text, const IndexRules& rules, Heap& heap);

struct PrintModeKey {
  int output_type;  // only tells monochrome (0) from colour
  int media_type;
  int intent_type;
  int cm_sub_type;
  int ht_type;
  int h_resolution;
  int v_resolution;
  int bit_per_color;
};

// A row, and which of its paired columns apply.
struct IndexMatch {
  const IndexRow* row;  // null when there is no such match
  int output_type;
};

int DQMCountMatchedMode(const IndexResParser& index, const PrintModeKey& key);

// The n-th matching row, counted from 1.
IndexMatch DQMSearchPrintMode(const IndexResParser& index, const PrintModeKey& key, int n = 1);

enum class IndexItem {
  kLut = 1,
  kRate = 2,
  kSml = 3,
  kSecondSml = 4,
  kDither = 5,
  kDitherOffset = 6,
  kInkSet = 7,
  kMicro = 8,
  kBlackInk = 9,
  kDoubleGamma0 = 10,
  kDoubleGamma255 = 11,
};

// -1 for an item that is no number, or without a row.
int DQMGetIndexData(const IndexMatch& match, IndexItem item);

// Empty for an item that is no text, or without a row.
std::string_view DQMGetIndexString(const IndexMatch& match, IndexItem item);

// The number that `text` starts with, like atoi, but saturating.
int LeadingNumber(std::string_view text);

}  // namespace kvcg

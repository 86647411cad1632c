// The dot-size (SML) block: for each ink, how often each dot size is printed at each level. The
// colour engine and the calibration generator both read it.
#pragma once

#include <array>

#include "platform/bytes.h"
#include "resource/ink_code.h"

namespace kvcg {

// The defaults are what the queries answer for an ink that the block lacks.
struct SmlResInk {
  int code = -1;
  Bytes rates;  // dot size by dot size, in the block
  int max_value = 0;
  int element_size = 0;
  int gradation_count = 0;
  int dot_count = 0;
  std::array<int, kMaxDotSizes> dot_weights{};
  int double_gamma_0 = -1;
  int double_gamma_255 = -1;
};

struct SmlResParser {
  int ink_count = 0;
  std::array<SmlResInk, kMaxOutputInks> inks;

  const SmlResInk& Find(int code) const;
};

// What is thrown for a block that is refused.
struct SmlResCodes {
  int magic;
  int version;
  int marker;
  int dot_count;
  int no_rate_record;
  int no_dot_record;
  int no_gamma_record;
  int malformed;

  static constexpr SmlResCodes All(int code) {
    return {code, code, code, code, code, code, code, code};
  }
};

// The result points into `block`.
SmlResParser DQMCreateSmlResParser(Bytes block, const SmlResCodes& codes);

inline int DQMGetSmlGradNum(const SmlResParser& sml, int ink) {
  return sml.Find(ink).gradation_count;
}
inline int DQMGetSmlMaxValue(const SmlResParser& sml, int ink) { return sml.Find(ink).max_value; }
inline int DQMGetSmlDotNum(const SmlResParser& sml, int ink) { return sml.Find(ink).dot_count; }
inline int DQMGetSmlDoubleGamma0(const SmlResParser& sml, int ink) {
  return sml.Find(ink).double_gamma_0;
}
inline int DQMGetSmlDoubleGamma255(const SmlResParser& sml, int ink) {
  return sml.Find(ink).double_gamma_255;
}

// 0 for a dot size that the ink lacks.
int DQMGetSmlDotWeight(const SmlResParser& sml, int ink, int dot);

// -1 for an ink, a dot size or a level that the block lacks.
int DQMGetSmlGenerateRate(const SmlResParser& sml, int ink, int dot, int level);

}  // namespace kvcg

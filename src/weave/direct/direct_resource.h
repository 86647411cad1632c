// The direct driver's own small resource.
#pragma once

#include "weave/platform.h"
#include "weave/resource/records.h"

namespace kvcg::weave {

class DirectResource {
 public:
  static DirectResource STR_Constructor(Platform& platform);

  int STR_GetLineNum() const { return m_lines_per_band; }
  int8_t STR_GetRle() const { return m_run_length; }
  InkTable STR_GetDQMInkInfo() const { return {m_inks, m_colors}; }
  // Throws for a code that is not in the table.
  void STR_CheckDQMInkCodeExist(uint8_t ink) const;

 private:
  explicit DirectResource(Heap& heap) : m_inks(heap), m_colors(heap) {}
  void Parse(Bytes stored, Heap& heap);

  int m_lines_per_band = 0;
  int8_t m_run_length = 0;
  Vector<uint8_t> m_inks;
  Vector<uint8_t> m_colors;
};

}  // namespace kvcg::weave

// The Huffman coding of one block (T.81 F.1.2). It is inlined into the portable coder and into the
// AVX2 one, where the same lines compile to the bit-manipulation instructions.
#pragma once

#include <bit>

#include "imaging/jpeg/bit_packer.h"
#include "imaging/jpeg/dct.h"
#include "imaging/jpeg/errors.h"
#include "imaging/jpeg/huffman_tables.h"
#include "imaging/jpeg/quantisation.h"

namespace kvcg::jpeg {

// What one component is coded with.
struct ComponentCoder {
  const FloatFactors* factors = nullptr;
  HuffmanTables tables{};
  int predictor = 0;  // the last DC value
};

[[gnu::always_inline]] inline Code CheckedCode(const SHuffmanCodeTable& table, int run, int value) {
  if (SizeOf(value) > table.max_size) throw COMP_ERR::kOutsideHuffmanTable;
  return table.WithAmplitude(run, value);
}

[[gnu::always_inline]] inline void CodeDc(BitPacker& out, ComponentCoder& coder, int dc) {
  out.Put(CheckedCode(*coder.tables.dc, 0, dc - coder.predictor));
  coder.predictor = dc;
}

// Bit n of `nonzero` tells whether the coefficient at scan position n is not zero.
[[gnu::always_inline]] inline void CodeBlock(BitPacker& out, ComponentCoder& coder,
                                             const Coefficients& block, uint64_t nonzero) {
  const SHuffmanCodeTable& ac = *coder.tables.ac;
  const CombinedTable& combined = *coder.tables.combined;
  CodeDc(out, coder, block[0]);

  size_t last = 0;
  nonzero &= ~uint64_t{1};
  const auto add_next = [&]() __attribute__((always_inline)) {
    const size_t position = std::countr_zero(nonzero);
    nonzero &= nonzero - 1;
    const int value = block[kZigzag[position]];
    const size_t row = combined.RowOf(value);
    size_t run = position - last - 1;
    last = position;
    if (run < kRuns && row < combined.kRows) [[likely]] {
      out.Add(combined.codes[row][run]);
    } else {
      for (; run >= kRuns; run -= kRuns) out.Put(ac.codes[kZrlPosIdx]);
      out.Put(CheckedCode(ac, run, value));
    }
  };
  // Two codes of the combined table fit between flushes.
  while (nonzero != 0) {
    add_next();
    if (nonzero == 0) break;
    add_next();
    out.Flush();
  }
  if (last < kBlockSize - 1) out.Add(ac.codes[kEobPosIdx]);
  out.Flush();
}

}  // namespace kvcg::jpeg

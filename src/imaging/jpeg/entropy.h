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

[[gnu::always_inline]] inline void Put(BitPacker& out, Code code) {
  out.Put(code.bits, code.length);
}

[[gnu::always_inline]] inline Code CheckedCode(const SHuffmanCodeTable& table, int run, int value) {
  if (SizeOf(value) > table.max_size) throw COMP_ERR::kOutsideHuffmanTable;
  return table.WithAmplitude(run, value);
}

[[gnu::always_inline]] inline void CodeDc(BitPacker& out, ComponentCoder& coder, int dc) {
  Put(out, CheckedCode(*coder.tables.dc, 0, dc - coder.predictor));
  coder.predictor = dc;
}

// Bit n of `nonzero` tells whether the coefficient at scan position n is not zero.
[[gnu::always_inline]] inline void CodeBlock(BitPacker& out, ComponentCoder& coder,
                                             const Coefficients& block, uint64_t nonzero) {
  const SHuffmanCodeTable& ac = *coder.tables.ac;
  const CombinedTable& combined = *coder.tables.combined;
  CodeDc(out, coder, block[0]);

  size_t next = 1;
  for (nonzero &= ~uint64_t{1}; nonzero != 0; nonzero &= nonzero - 1) {
    const size_t position = std::countr_zero(nonzero);
    const int value = block[kZigzag[position]];
    size_t run = position - next;
    next = position + 1;
    if (run < kRuns && combined.Covers(value)) [[likely]] {
      Put(out, combined.Find(run, value));
    } else {
      for (; run >= kRuns; run -= kRuns) Put(out, ac.codes[kZrl]);
      Put(out, CheckedCode(ac, run, value));
    }
  }
  if (next < kBlockSize) Put(out, ac.codes[kEob]);
}

}  // namespace kvcg::jpeg

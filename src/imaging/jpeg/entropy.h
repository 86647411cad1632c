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

// A block's coefficients in the order of the scan.
struct Scan {
  alignas(32) Block<int8_t> saturated;
  uint64_t nonzero;  // bit n for position n
};

[[gnu::always_inline]] inline Code CheckedCode(const SHuffmanCodeTable& table, int run, int value) {
  if (SizeOf(value) > table.max_size) throw COMP_ERR::kOutsideHuffmanTable;
  return table.WithAmplitude(run, value);
}

[[gnu::always_inline]] inline void CodeDc(BitPacker& out, ComponentCoder& coder, int dc) {
  out.Put(CheckedCode(*coder.tables.dc, 0, dc - coder.predictor));
  coder.predictor = dc;
}

[[gnu::always_inline]] inline void CodeBlock(BitPacker& out, ComponentCoder& coder,
                                             const Coefficients& block, const Scan& scan) {
  const SHuffmanCodeTable& ac = *coder.tables.ac;
  const CombinedTable& combined = *coder.tables.combined;
  CodeDc(out, coder, block[0]);

  size_t next = 1;
  uint64_t nonzero = scan.nonzero & ~uint64_t{1};
  const auto add_next = [&]() __attribute__((always_inline)) {
    const size_t position = std::countr_zero(nonzero);
    nonzero &= nonzero - 1;
    size_t run = position - next;
    next = position + 1;
    if (const Code code = combined.Find(run, scan.saturated[position]); code.length != 0)
        [[likely]] {
      out.Add(code);
    } else {
      for (; run >= kRuns; run -= kRuns) out.Put(ac.codes[kZrlPosIdx]);
      out.Put(CheckedCode(ac, run, block[kZigzag[position]]));
    }
  };
  // Two codes of the combined table fit between flushes.
  while (nonzero != 0) {
    add_next();
    if (nonzero == 0) break;
    add_next();
    out.Flush();
  }
  if (next < kBlockSize) out.Add(ac.codes[kEobPosIdx]);
  out.Flush();
}

}  // namespace kvcg::jpeg

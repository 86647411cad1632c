// Packs codes into bytes, most significant bit first.
#pragma once

#include <cstdint>
#include <cstring>

namespace kvcg::jpeg {

struct Code {
  uint32_t bits = 0;  // none above the length
  unsigned length = 0;
};

// Small enough to stay in registers while a block is coded.
struct BitPacker {
  // Between two flushes, up to 56 bits may be added.
  void Add(Code code) {
    accumulator = accumulator << code.length | code.bits;
    pending += code.length;
  }

  // Stores a whole word, and so needs no branch; the memory at `next` must have that to spare.
  void Flush() {
    const uint64_t word = __builtin_bswap64(accumulator << (-pending & 63));
    std::memcpy(next, &word, sizeof word);
    next += pending / 8;
    pending %= 8;
  }

  void Put(Code code) {
    Add(code);
    Flush();
  }

  uint8_t* next = nullptr;
  uint64_t accumulator = 0;
  unsigned pending = 0;  // low bits of the accumulator that are not yet behind `next`
};

}  // namespace kvcg::jpeg

// Packs codes into bytes, most significant bit first.
#pragma once

#include <cstdint>
#include <cstring>

namespace kvcg::jpeg {

// Small enough to stay in registers while a block is coded. Every Put stores a whole word and so
// needs no branch; the memory at `next` must have that much to spare.
struct BitPacker {
  static constexpr int kMaxLength = 56;

  // `code` has no bits above its `length`, which is 1 to kMaxLength.
  void Put(uint64_t code, unsigned length) {
    accumulator = accumulator << length | code;
    pending += length;
    const uint64_t word = __builtin_bswap64(accumulator << (-pending & 63));
    std::memcpy(next, &word, sizeof word);
    next += pending / 8;
    pending %= 8;
  }

  uint8_t* next = nullptr;
  uint64_t accumulator = 0;
  unsigned pending = 0;  // low bits of the accumulator that make no whole byte yet
};

}  // namespace kvcg::jpeg

// Several C interfaces pass a block as a bare pointer. Whoever lends such a block notes its length
// here, and whoever parses it looks the length up, so that the parser can stay inside.
#pragma once

#include <optional>

#include "platform/bytes.h"

namespace kvcg {

// Throws std::bad_alloc. Noting the same address again replaces its length.
void NoteBlockLength(Bytes block);
void ForgetBlockLength(const void* block) noexcept;

// Nothing for a block that came from outside the library.
std::optional<size_t> NotedBlockLength(const void* block) noexcept;

// The block with its noted length. A foreign caller vouches for its own block, which is then taken
// to be as long as its content says. Null gives an empty block.
Bytes LentBlock(const void* block) noexcept;

// Notes a block's length for as long as it lives.
class BlockLengthNote {
 public:
  explicit BlockLengthNote(Bytes block) : m_block(block.data()) { NoteBlockLength(block); }
  ~BlockLengthNote() { ForgetBlockLength(m_block); }
  BlockLengthNote(const BlockLengthNote&) = delete;
  BlockLengthNote& operator=(const BlockLengthNote&) = delete;

 private:
  const void* m_block;
};

}  // namespace kvcg

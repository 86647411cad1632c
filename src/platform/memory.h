// The core's memory functions, which the engines receive through their callback tables.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/bytes.h"

namespace kvcg {

// A zero-filled block; null for a size below 1 or when memory is exhausted.
void* Mem_Alloc(int32_t size);
// Ignores null. Always 1.
int Mem_Free(void* block);
// Size 0 gives null and leaves the block allocated.
void* Mem_Realloc(void* block, uint32_t size);

// With a count of 0 the pointers may be null.
void Mem_Copy(void* destination, const void* source, uint32_t count);
void Mem_Copy2(void* destination, const void* source, uint32_t count);
void Mem_Move(void* destination, const void* source, uint32_t count);
void Mem_Set(void* block, int value, uint32_t count);
void Mem_Zero(void* block, uint32_t count);

// The engines answer a lack of memory with the codes that they have for missing or unusable data. A
// caller that goes on without such data keeps a watch, so that it never does for want of memory.
class MemoryWatch {
 public:
  // Mem_Alloc calls this, and so must whoever hides a failed `new` from the watch's keeper.
  static void NoteShortage() { ++s_shortages; }

  // Whether this thread has been short of memory since the watch was made.
  bool RanShort() const { return s_shortages != m_earlier; }
  // Throws kErrOutOfMemory if so.
  void Check() const;

 private:
  static inline thread_local unsigned s_shortages = 0;
  const unsigned m_earlier = s_shortages;
};

// An owned block from Mem_Alloc.
class MemBlock {
 public:
  MemBlock() = default;
  // Empty when the size is 0, does not fit in 31 bits, or cannot be had.
  explicit MemBlock(uint64_t size);

  explicit operator bool() const { return m_data != nullptr; }
  uint8_t* data() const { return m_data.get(); }
  size_t size() const { return m_data ? m_size : 0; }
  MutableBytes bytes() const { return {data(), size()}; }

  // The caller now frees the block with Mem_Free.
  uint8_t* Release() { return m_data.release(); }

 private:
  struct Deleter {
    void operator()(uint8_t* block) const { Mem_Free(block); }
  };

  std::unique_ptr<uint8_t, Deleter> m_data;
  size_t m_size = 0;
};

}  // namespace kvcg

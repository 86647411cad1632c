/*
 * Puts the C memory functions behind fixed-width sizes and gives size 0 a defined result. A failed
 * Mem_Alloc raises a per-thread count, which MemoryWatch::Check compares with the count at its own
 * start and turns into a thrown code. MemBlock allocates through Mem_Alloc, so its shortages are
 * counted as well.
 */
#include "platform/memory.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/error_codes.h"

namespace kvcg {

void* Mem_Alloc(int32_t size) {
  if (size <= 0) return nullptr;
  void* block = std::calloc(size, 1);
  if (block == nullptr) MemoryWatch::NoteShortage();
  return block;
}

int Mem_Free(void* block) {
  std::free(block);
  return 1;
}

void* Mem_Realloc(void* block, uint32_t size) {
  // realloc may free the block when asked for 0 bytes, so that size never reaches it. Bytes gained
  // by growing are not zeroed, unlike those from Mem_Alloc.
  return size > 0 ? std::realloc(block, size) : nullptr;
}

void Mem_Copy(void* destination, const void* source, uint32_t count) {
  if (count > 0) std::memcpy(destination, source, count);
}

void Mem_Copy2(void* destination, const void* source, uint32_t count) {
  Mem_Copy(destination, source, count);
}

void Mem_Move(void* destination, const void* source, uint32_t count) {
  if (count > 0) std::memmove(destination, source, count);
}

void Mem_Set(void* block, int value, uint32_t count) {
  if (count > 0) std::memset(block, value, count);
}

void Mem_Zero(void* block, uint32_t count) { Mem_Set(block, 0, count); }

void MemoryWatch::Check() const {
  if (RanShort()) throw kErrOutOfMemory;
}

MemBlock::MemBlock(uint64_t size) : m_size(size) {
  // 2147483647 is the largest size passed on. Beyond it the block stays empty, and size() gives 0
  // whatever m_size holds.
  if (std::in_range<int32_t>(size)) {
    m_data.reset(static_cast<uint8_t*>(Mem_Alloc(static_cast<int32_t>(size))));
  }
}

}  // namespace kvcg

// The front end's memory, all of which comes from the filter's allocator.
#include "frontend/filter_heap.h"

#include <cstdlib>
#include <cstring>

namespace kvcg::frontend {
namespace {

// Sends the front end's allocations through one replaceable pair of functions, malloc and free
// until another is set. CallbackHeap holds no state and looks the pair up at each call, so a block
// must be freed before the pair changes, or it reaches the wrong deallocator.
void* (*kvsMemAlloc)(size_t) = std::malloc;
void (*kvsMemFree)(void*) = std::free;

class CallbackHeap final : public Heap {
 public:
  void* Allocate(size_t size) noexcept override { return kvcg_malloc(size); }
  void Free(void* block) noexcept override { kvcg_free(block); }
};

}  // namespace

void kvcg_heap_set_extern_functions(void* (*allocate)(size_t), void (*deallocate)(void*)) {
  kvsMemAlloc = allocate;
  kvsMemFree = deallocate;
}

void* kvcg_malloc(size_t size) {
  void* block = kvsMemAlloc(size);
  return block != nullptr ? std::memset(block, 0, size) : nullptr;
}

void kvcg_free(void* block) {
  if (block != nullptr) kvsMemFree(block);
}

Heap& FilterHeap() {
  static CallbackHeap heap;
  return heap;
}

}  // namespace kvcg::frontend

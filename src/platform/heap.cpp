/*
 * Wraps malloc and free as a Heap; SystemHeap hands out one shared instance, built on its first
 * call.
 */
#include "platform/heap.h"

#include <cstdlib>

namespace kvcg {
namespace {

class CHeap final : public Heap {
 public:
  void* Allocate(size_t size) noexcept override { return std::malloc(size); }
  void Free(void* block) noexcept override { std::free(block); }
};

}  // namespace

Heap& SystemHeap() {
  static CHeap heap;
  return heap;
}

}  // namespace kvcg

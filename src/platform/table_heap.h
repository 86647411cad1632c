// The heap of the engines that are given a KVF_COMMON platform table.
#pragma once

#include <utility>

#include "kvcg/irac.h"
#include "platform/heap.h"

namespace kvcg {

class TableHeap : public Heap {
 public:
  explicit TableHeap(const KVF_COMMON& table)
      : m_allocate(table.allocate), m_release(table.release) {}

  void* Allocate(size_t size) noexcept final {
    return std::in_range<int32_t>(size) ? m_allocate(static_cast<int32_t>(size)) : nullptr;
  }
  void Free(void* block) noexcept final { m_release(block); }

 private:
  decltype(KVF_COMMON::allocate) m_allocate;
  decltype(KVF_COMMON::release) m_release;
};

}  // namespace kvcg

// The generator's memory: blocks from the host's callbacks, listed and counted.
#pragma once

#include <cstdint>
#include <memory>

#include "kvcg/cdg.h"
#include "platform/heap.h"

namespace kvcg::calibration {

class MemoryManager final : public Heap {
 public:
  explicit MemoryManager(const CDG_CALLBACK_FUNC& host) : m_host(host) {}
  // Frees the blocks that are still listed.
  ~MemoryManager();
  MemoryManager(const MemoryManager&) = delete;
  MemoryManager& operator=(const MemoryManager&) = delete;

  // Zero-filled, or null.
  void* CDGAllocMem(size_t size) noexcept;
  // Ignores an address that is not listed.
  void CDGFreeMem(void* data) noexcept;

  // 0 for an address that is not listed.
  size_t CDGGetMemSize(const void* data) const;
  // What is held now, and what was ever asked for. Both count the headers and the manager.
  size_t CDGGetAllMemSize() const;
  uint32_t CDGGetAccumulateMemSize() const;

  struct Deleter {
    void operator()(MemoryManager* manager) const noexcept;
  };

 private:
  static constexpr size_t kHeaderSize = 32;
  struct Block;

  void* Allocate(size_t size) noexcept override { return CDGAllocMem(size); }
  void Free(void* block) noexcept override { CDGFreeMem(block); }

  const CDG_CALLBACK_FUNC& m_host;
  Block* m_newest = nullptr;
  uint64_t m_accumulated = kHeaderSize;
};

using MemoryManagerPtr = std::unique_ptr<MemoryManager, MemoryManager::Deleter>;

// The manager itself lives in the host's memory too. Throws std::bad_alloc.
MemoryManagerPtr CDGCreateMemMgr(const CDG_CALLBACK_FUNC& host);

}  // namespace kvcg::calibration

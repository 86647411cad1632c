// The generator's memory: blocks from the host's callbacks, all released with their manager.
#pragma once

#include "kvcg/cdg.h"
#include "platform/arithmetic.h"
#include "platform/block_list.h"

namespace kvcg::calibration {

class MemoryManager final : public BlockList {
 public:
  using BlockList::BlockList;

  void* CDGAllocMem(size_t size) noexcept { return Allocate(size); }
  void CDGFreeMem(void* data) noexcept { FreeIfListed(data); }
  size_t CDGGetMemSize(const void* data) const { return SizeOf(data); }
  size_t CDGGetAllMemSize() const { return kManagerSize + HeldSize(); }
  uint32_t CDGGetAccumulateMemSize() const {
    return Saturate<uint32_t>(kManagerSize + accumulated_size());
  }

 private:
  // What the accounting charges for the manager: a list head, two callbacks and two counters.
  static constexpr size_t kManagerSize = 32;
};

using MemoryManagerPtr = std::unique_ptr<MemoryManager, BlockList::Deleter>;

// Null without memory.
inline MemoryManagerPtr CDGCreateMemMgr(const CDG_CALLBACK_FUNC& host) {
  return MemoryManagerPtr(BlockList::New<MemoryManager>(host.allocate, host.release));
}

}  // namespace kvcg::calibration

// An instance's memory: blocks from the caller's callbacks, all released with their manager.
#pragma once

#include "platform/block_list.h"

namespace kvcg {

inline constexpr int kErrUnknownBlock = 3102;

class MemMgr final : public BlockList {
 public:
  using BlockList::BlockList;

  void* DQMAllocMem(size_t size) noexcept { return Allocate(size); }
  int DQMFreeMem(void* data) noexcept {
    return data == nullptr || FreeIfListed(data) ? 0 : kErrUnknownBlock;
  }
  size_t DQMGetMemSize(const void* data) const noexcept { return SizeOf(data); }
  size_t DQMGetAllMemSize() const noexcept { return kManagerSize + HeldSize(); }

 private:
  // What the accounting charges for the manager: a list head and two callbacks.
  static constexpr size_t kManagerSize = 24;
};

using MemMgrPtr = std::unique_ptr<MemMgr, BlockList::Deleter>;

// Null without callbacks or memory.
inline MemMgrPtr DQMCreateMemMgr(MemMgr::AllocateFunc allocate,
                                 MemMgr::ReleaseFunc release) noexcept {
  return MemMgrPtr(BlockList::New<MemMgr>(allocate, release));
}

}  // namespace kvcg

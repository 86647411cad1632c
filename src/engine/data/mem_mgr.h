// An instance's memory: blocks from the caller's callbacks, all released with their manager.
#pragma once

#include <cstdint>
#include <memory>

#include "kvcg/dqm.h"
#include "platform/heap.h"

namespace kvcg {

inline constexpr int kErrUnknownBlock = 3102;

class MemMgr final : public Heap {
 public:
  using AllocateFunc = decltype(DQM_CALLBACK_FUNC::allocate);
  using ReleaseFunc = decltype(DQM_CALLBACK_FUNC::release);

  MemMgr(AllocateFunc allocate, ReleaseFunc release) : m_allocate(allocate), m_release(release) {}
  ~MemMgr();
  MemMgr(const MemMgr&) = delete;
  MemMgr& operator=(const MemMgr&) = delete;

  // Zero-filled, or null.
  void* DQMAllocMem(size_t size) noexcept;

  // These two search the list, and so are safe for any pointer: kErrUnknownBlock and 0 for one
  // that is no block of this manager.
  int DQMFreeMem(void* data) noexcept;
  size_t DQMGetMemSize(const void* data) const noexcept;

  // Headers and the manager itself included.
  size_t DQMGetAllMemSize() const noexcept;

  void* Allocate(size_t size) noexcept override { return DQMAllocMem(size); }
  // Takes constant time: containers only hand back what they were given.
  void Free(void* data) noexcept override;

  ReleaseFunc release_function() const { return m_release; }

 private:
  struct Header;
  const Header* Find(const void* data) const;

  Header* m_newest = nullptr;
  AllocateFunc m_allocate;
  ReleaseFunc m_release;
};

void DQMDeleteMemMgr(MemMgr* manager) noexcept;

struct MemMgrDeleter {
  void operator()(MemMgr* manager) const noexcept { DQMDeleteMemMgr(manager); }
};
using MemMgrPtr = std::unique_ptr<MemMgr, MemMgrDeleter>;

// A manager that itself lives in the caller's memory; null without callbacks or memory.
MemMgrPtr DQMCreateMemMgr(MemMgr::AllocateFunc allocate, MemMgr::ReleaseFunc release) noexcept;

}  // namespace kvcg

// Blocks are linked both ways through a header in front of each.
#include "engine/data/mem_mgr.h"

#include <limits>

namespace kvcg {
namespace {

// Hands out memory from the caller's callbacks and keeps every block on a doubly linked list,
// newest first. The caller's pointer lies kHeaderSize bytes behind the block's start, so Free gets
// back to the header by subtraction. Whatever is still listed is released with the manager.
constexpr size_t kHeaderSize = 32;
// What the accounting charges for the manager: a list head and two callbacks.
constexpr size_t kManagerSize = 24;

}  // namespace

struct MemMgr::Header {
  Header* older;
  Header* newer;
  uint32_t size;

  const void* data() const { return reinterpret_cast<const uint8_t*>(this) + kHeaderSize; }
};

MemMgr::~MemMgr() {
  while (m_newest != nullptr) m_release(std::exchange(m_newest, m_newest->older));
}

void* MemMgr::DQMAllocMem(size_t size) noexcept {
  static_assert(sizeof(Header) <= kHeaderSize);
  // Keeps the size within the header's 32-bit field and the sum below from overflowing.
  if (size > std::numeric_limits<uint32_t>::max() - kHeaderSize) return nullptr;
  void* block = m_allocate(size + kHeaderSize, 1);
  if (block == nullptr) return nullptr;

  auto* header = new (block) Header{m_newest, nullptr, static_cast<uint32_t>(size)};
  if (m_newest != nullptr) m_newest->newer = header;
  m_newest = header;
  return static_cast<uint8_t*>(block) + kHeaderSize;
}

// Trusts that the pointer came from this manager; DQMFreeMem searches the list first.
void MemMgr::Free(void* data) noexcept {
  if (data == nullptr) return;
  auto* header = reinterpret_cast<Header*>(static_cast<uint8_t*>(data) - kHeaderSize);
  if (header->older != nullptr) header->older->newer = header->newer;
  (header->newer != nullptr ? header->newer->older : m_newest) = header->older;
  m_release(header);
}

const MemMgr::Header* MemMgr::Find(const void* data) const {
  const Header* header = m_newest;
  while (header != nullptr && header->data() != data) header = header->older;
  return header;
}

int MemMgr::DQMFreeMem(void* data) noexcept {
  if (data != nullptr && Find(data) == nullptr) return kErrUnknownBlock;
  Free(data);
  return 0;
}

// 0 means an unknown pointer or an empty block.
size_t MemMgr::DQMGetMemSize(const void* data) const noexcept {
  const Header* header = Find(data);
  return header != nullptr ? header->size : 0;
}

// Blocks of 100 and 50 bytes give 24 + 132 + 82 = 238.
size_t MemMgr::DQMGetAllMemSize() const noexcept {
  size_t total = kManagerSize;
  for (const Header* header = m_newest; header != nullptr; header = header->older) {
    total += kHeaderSize + header->size;
  }
  return total;
}

MemMgrPtr DQMCreateMemMgr(MemMgr::AllocateFunc allocate, MemMgr::ReleaseFunc release) noexcept {
  if (allocate == nullptr || release == nullptr) return nullptr;
  void* block = allocate(sizeof(MemMgr), 1);
  return MemMgrPtr(block != nullptr ? new (block) MemMgr(allocate, release) : nullptr);
}

void DQMDeleteMemMgr(MemMgr* manager) noexcept {
  // Copied first, because the destructor ends the object that holds it.
  const MemMgr::ReleaseFunc release = manager->release_function();
  manager->~MemMgr();
  release(manager);
}

}  // namespace kvcg

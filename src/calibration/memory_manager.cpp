/*
 * Keeps every block from the host in a list, newest first, through a header placed just before the
 * caller's data. Freeing and size queries search that list by data address, and the destructor
 * empties it.
 */
#include "calibration/memory_manager.h"

#include "platform/arithmetic.h"

namespace kvcg::calibration {

struct MemoryManager::Block {
  Block* older;
  size_t size;

  void* data() { return reinterpret_cast<uint8_t*>(this) + kHeaderSize; }
};

MemoryManager::~MemoryManager() {
  while (m_newest != nullptr) CDGFreeMem(m_newest->data());
}

void* MemoryManager::CDGAllocMem(size_t size) noexcept {
  // Keeps the sum with the header within 32 bits.
  if (size > UINT32_MAX - kHeaderSize) return nullptr;
  void* memory = m_host.allocate(size + kHeaderSize, 1);
  if (memory == nullptr) return nullptr;
  m_newest = new (memory) Block{m_newest, size};
  // Freeing never lowers this total, unlike the sum over the list.
  m_accumulated += size + kHeaderSize;
  return m_newest->data();
}

void MemoryManager::CDGFreeMem(void* data) noexcept {
  for (Block** link = &m_newest; *link != nullptr; link = &(*link)->older) {
    // The exchange unlinks the block and hands its start, not the data address, to the host. Null
    // or an address not in the list is ignored.
    if ((*link)->data() == data) return m_host.release(std::exchange(*link, (*link)->older));
  }
}

size_t MemoryManager::CDGGetMemSize(const void* data) const {
  for (Block* block = m_newest; block != nullptr; block = block->older) {
    if (block->data() == data) return block->size;
  }
  return 0;
}

size_t MemoryManager::CDGGetAllMemSize() const {
  size_t total = kHeaderSize;
  for (Block* block = m_newest; block != nullptr; block = block->older) {
    total += block->size + kHeaderSize;
  }
  return total;
}

uint32_t MemoryManager::CDGGetAccumulateMemSize() const {
  return Saturate<uint32_t>(m_accumulated);
}

void MemoryManager::Deleter::operator()(MemoryManager* manager) const noexcept {
  // Copied first, because the destructor ends the life of m_host, and the manager's own memory is
  // released after it.
  const auto release = manager->m_host.release;
  manager->~MemoryManager();
  release(manager);
}

MemoryManagerPtr CDGCreateMemMgr(const CDG_CALLBACK_FUNC& host) {
  void* memory = host.allocate(sizeof(MemoryManager), 1);
  if (memory == nullptr) throw std::bad_alloc();
  return MemoryManagerPtr(new (memory) MemoryManager(host));
}

}  // namespace kvcg::calibration

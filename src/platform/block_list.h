// What the engines' memory managers are made of: blocks from a caller's callbacks, listed so that
// they can be counted and released together.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/heap.h"

namespace kvcg {

class BlockList : public Heap {
 public:
  using AllocateFunc = void* (*)(size_t count, size_t size);
  using ReleaseFunc = void (*)(void* block);

  BlockList(AllocateFunc allocate, ReleaseFunc release)
      : m_allocate(allocate), m_release(release) {}
  BlockList(const BlockList&) = delete;
  BlockList& operator=(const BlockList&) = delete;

  // Zero-filled, or null.
  void* Allocate(size_t size) noexcept final;
  // Takes constant time: containers only hand back what they were given.
  void Free(void* data) noexcept final;

  // A manager that itself lives in the caller's memory; null without callbacks or memory.
  template <class Manager>
  static Manager* New(AllocateFunc allocate, ReleaseFunc release) noexcept {
    if (allocate == nullptr || release == nullptr) return nullptr;
    void* block = allocate(sizeof(Manager), 1);
    return block != nullptr ? new (block) Manager(allocate, release) : nullptr;
  }

  struct Deleter {
    template <class Manager>
    void operator()(Manager* manager) const noexcept {
      const ReleaseFunc release = manager->m_release;
      manager->~Manager();
      release(manager);
    }
  };

 protected:
  // Releases the blocks that are still listed.
  ~BlockList();

  // These two search the list, and so are safe for any pointer: false and 0 for one that is no
  // block of it.
  bool FreeIfListed(void* data) noexcept;
  size_t SizeOf(const void* data) const noexcept;

  // What is held now, and what was ever allocated, with the blocks' headers.
  size_t HeldSize() const noexcept;
  uint64_t accumulated_size() const noexcept { return m_accumulated_size; }

 private:
  struct Header;
  const Header* Find(const void* data) const;

  Header* m_newest = nullptr;
  uint64_t m_accumulated_size = 0;
  AllocateFunc m_allocate;
  ReleaseFunc m_release;
};

}  // namespace kvcg

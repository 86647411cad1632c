// Blocks are linked both ways through a header in front of each.
#include "platform/block_list.h"

#include <limits>

namespace kvcg {
namespace {

// A multiple of 16, so the data keeps a 16-byte alignment that the callback's block has.
constexpr size_t kHeaderSize = 32;

}  // namespace

struct BlockList::Header {
  Header* older;
  Header* newer;
  uint32_t size;

  const void* data() const { return reinterpret_cast<const uint8_t*>(this) + kHeaderSize; }
};

// exchange reads the older link before the block that holds it is released.
BlockList::~BlockList() {
  while (m_newest != nullptr) m_release(std::exchange(m_newest, m_newest->older));
}

void* BlockList::Allocate(size_t size) noexcept {
  static_assert(sizeof(Header) <= kHeaderSize);
  // Keeps size plus header within 32 bits, so the cast below loses nothing; the largest size
  // accepted is 4294967263.
  if (size > std::numeric_limits<uint32_t>::max() - kHeaderSize) return nullptr;
  void* block = m_allocate(size + kHeaderSize, 1);
  if (block == nullptr) return nullptr;

  auto* header = new (block) Header{m_newest, nullptr, static_cast<uint32_t>(size)};
  if (m_newest != nullptr) m_newest->newer = header;
  m_newest = header;
  m_accumulated_size += size + kHeaderSize;
  return static_cast<uint8_t*>(block) + kHeaderSize;
}

// Finds the header by stepping back kHeaderSize without a search, so `data` must be a listed block
// or null.
void BlockList::Free(void* data) noexcept {
  if (data == nullptr) return;
  auto* header = reinterpret_cast<Header*>(static_cast<uint8_t*>(data) - kHeaderSize);
  // With A, B and C from oldest to newest, freeing B joins A and C; freeing C, which has no newer
  // block, makes B the newest.
  if (header->older != nullptr) header->older->newer = header->newer;
  (header->newer != nullptr ? header->newer->older : m_newest) = header->older;
  m_release(header);
}

// Compares addresses only and does not read through `data`.
const BlockList::Header* BlockList::Find(const void* data) const {
  const Header* header = m_newest;
  while (header != nullptr && header->data() != data) header = header->older;
  return header;
}

bool BlockList::FreeIfListed(void* data) noexcept {
  if (Find(data) == nullptr) return false;
  Free(data);
  return true;
}

size_t BlockList::SizeOf(const void* data) const noexcept {
  const Header* header = Find(data);
  return header != nullptr ? header->size : 0;
}

size_t BlockList::HeldSize() const noexcept {
  size_t total = 0;
  for (const Header* header = m_newest; header != nullptr; header = header->older) {
    total += kHeaderSize + header->size;
  }
  return total;
}

}  // namespace kvcg

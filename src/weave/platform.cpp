#include "weave/platform.h"

#include <algorithm>

#include "platform/block_length.h"
#include "weave/container.h"

namespace kvcg::weave {

Platform::Platform(const KVF_COMMON& table) : TableHeap(table), m_table(table) {
  std::ranges::fill(m_table.reserved, nullptr);
  m_table.unused = nullptr;
}

size_t Platform::LeadingZeros(Bytes block) const {
  return m_table.count_leading_zeros(block.data(), static_cast<int32_t>(block.size()));
}

size_t Platform::TrailingZeros(Bytes block) const {
  return m_table.count_trailing_zeros(block.data(), static_cast<int32_t>(block.size()));
}

bool Platform::Send(Bytes bytes, bool flush) const {
  const auto count = static_cast<uint32_t>(bytes.size());
  // A caller's function may return a bool, which leaves the other bytes of the result undefined.
  return static_cast<uint8_t>(m_table.send(m_table.send_context, bytes.data(), count, flush)) != 0;
}

FetchedResource::FetchedResource(const Platform& platform, int id, int missing_code)
    : m_table(platform.table()),
      m_handle(id == IRACD_RESOURCE_DIRECT ? m_table.direct_resource_handle
                                           : m_table.resource_handle),
      m_copy(m_table.get_resource(m_handle, id)),
      m_states_size(id != IRACD_RESOURCE_DIRECT) {
  if (m_copy == nullptr) throw missing_code;
}

FetchedResource::~FetchedResource() { m_table.free_resource(m_handle, m_copy); }

Bytes FetchedResource::bytes() const {
  const Bytes lent = LentBlock(m_copy);
  if (!m_states_size || lent.size() < kContainerHeaderSize) return lent;
  // A foreign caller's copy is taken to be as long as its header says, and a copy of known length
  // is read no further than either. A header that states a size of 0 states none: a copy of known
  // length then ends there, and a foreign caller's, which nothing bounds, holds nothing to read.
  const uint64_t content = ContainerContentSize(lent.data());
  if (content == 0) {
    return NotedBlockLength(m_copy) ? lent : lent.first(kContainerHeaderSize);
  }
  return lent.first(std::min<uint64_t>(kContainerHeaderSize + content, lent.size()));
}

}  // namespace kvcg::weave

/*
 * Keeps a process-wide table from block addresses to lengths, with each access under one mutex. A
 * length noted by a lender lets LentBlock turn the bare pointer back into a bounded view, until
 * the address is forgotten.
 */
#include "platform/block_length.h"

#include <limits>
#include <map>
#include <mutex>

namespace kvcg {
namespace {

constexpr size_t kLongestBlock = std::numeric_limits<int32_t>::max();

std::mutex g_mutex;
std::map<const void*, size_t> g_lengths;

}  // namespace

void NoteBlockLength(Bytes block) {
  if (block.data() == nullptr) return;
  const std::lock_guard lock(g_mutex);
  g_lengths[block.data()] = block.size();
}

void ForgetBlockLength(const void* block) noexcept {
  const std::lock_guard lock(g_mutex);
  g_lengths.erase(block);
}

std::optional<size_t> NotedBlockLength(const void* block) noexcept {
  const std::lock_guard lock(g_mutex);
  const auto found = g_lengths.find(block);
  if (found == g_lengths.end()) return std::nullopt;
  return found->second;
}

Bytes LentBlock(const void* block) noexcept {
  if (block == nullptr) return {};
  // Without a note the view spans kLongestBlock bytes, which is no measured length.
  return {static_cast<const uint8_t*>(block), NotedBlockLength(block).value_or(kLongestBlock)};
}

}  // namespace kvcg

#include "calibration/resource_manager.h"

#include "resource/packed_block.h"

namespace kvcg::calibration {

ResourceManager::ResourceManager(const CDG_CALLBACK_FUNC& host, Heap& heap)
    : m_host(host), m_heap(heap), m_decoder(MakeOwned<PackedStreamDecoder>(heap)), m_cache(heap) {}

Vector<uint8_t> ResourceManager::CDG_DQMDeComp(Bytes stored) {
  if (IsPackedBlock(stored)) return UnpackBlock(stored, *m_decoder, m_heap);
  return {stored.begin(), stored.end(), m_heap};
}

std::optional<Bytes> ResourceManager::CDGGetResource(ResourceKey key) {
  for (const Entry& entry : m_cache) {
    if (entry.id == key.id) return entry.bytes;
  }

  uint32_t size = 0;
  const auto release = [this](void* bytes) { m_host.free_resource(m_host.context, bytes); };
  const std::unique_ptr<void, decltype(release)> fetched(
      m_host.get_resource(m_host.context, &size, key.id, static_cast<int32_t>(key.kind)), release);
  if (!fetched) return std::nullopt;
  try {
    m_cache.push_back({key.id, CDG_DQMDeComp({static_cast<uint8_t*>(fetched.get()), size})});
  } catch (...) {
    return std::nullopt;
  }
  return m_cache.back().bytes;
}

std::optional<ResourceKey> ResourceManager::InkDotSizesKey(uint8_t ink) const {
  constexpr ResourceKind kKind = ResourceKind::kInkDotSizes;
  if (m_host.get_resource_id == nullptr) return std::nullopt;
  const int32_t id = m_host.get_resource_id(m_host.context, 1, ink, static_cast<int32_t>(kKind));
  if (id == -1) return std::nullopt;
  return ResourceKey{id, kKind};
}

}  // namespace kvcg::calibration

/*
 * Gives access to the host's resources through a cache, and turns running out of memory or an id
 * of -1 into an empty result instead of an error.
 */
#include "calibration/resource_manager.h"

namespace kvcg::calibration {

// The host table is kept by reference, so it must outlive the manager.
ResourceManager::ResourceManager(const CDG_CALLBACK_FUNC& host, Heap& heap)
    : m_host(host), m_cache({host.get_resource, host.free_resource, host.context}, heap) {}

std::optional<Bytes> ResourceManager::CDGGetResource(ResourceKey key) try {
  return m_cache.Get(key.id, static_cast<int32_t>(key.kind));
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

std::optional<ResourceKey> ResourceManager::InkDotSizesKey(uint8_t ink) const {
  constexpr ResourceKind kKind = ResourceKind::kInkDotSizes;
  // This callback is optional, unlike the two that CDGCreateResMgr insists on.
  if (m_host.get_resource_id == nullptr) return std::nullopt;
  const int32_t id = m_host.get_resource_id(m_host.context, 1, ink, static_cast<int32_t>(kKind));
  if (id == -1) return std::nullopt;
  return ResourceKey{id, kKind};
}

ResourceManager CDGCreateResMgr(const CDG_CALLBACK_FUNC& host, Heap& heap) {
  if (!host.get_resource || !host.free_resource) throw int{CDG_ERR_EXHAUSTED};
  return {host, heap};
}

}  // namespace kvcg::calibration

// A fetched block goes back to the caller as soon as it is copied or unpacked.
#include "engine/data/res_mgr.h"

#include <algorithm>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

Owned<PackedStreamDecoder> DQMDeCompNew(Heap& heap) { return MakeOwned<PackedStreamDecoder>(heap); }

// Blocks that are not packed are copied as they are. Nothing for one that is damaged.
std::optional<Vector<uint8_t>> DQMDeComp(Bytes block, PackedStreamDecoder& decoder,
                                         Heap& heap) try {
  if (IsPackedBlock(block)) return UnpackBlock(block, decoder, heap);
  return Vector<uint8_t>(block.begin(), block.end(), heap);
} catch (int) {
  return std::nullopt;
}

}  // namespace

ResMgr DQMCreateResMgr(const DQM_CALLBACK_FUNC& callbacks, Heap& heap) {
  Require(callbacks.get_resource != nullptr && callbacks.free_resource != nullptr);
  return {Vector<ResMgr::Entry>(heap), DQMDeCompNew(heap), callbacks};
}

std::optional<Bytes> DQMGetResource(ResMgr& manager, int number, ResourceKind kind) {
  const auto cached = std::ranges::find(manager.cache, number, &ResMgr::Entry::number);
  if (cached != manager.cache.end()) return cached->content;

  const DQM_CALLBACK_FUNC& caller = manager.callbacks;
  const auto give_back = [&](void* block) { caller.free_resource(caller.context, block); };
  uint32_t size = 0;
  const std::unique_ptr<void, decltype(give_back)> fetched(
      caller.get_resource(caller.context, &size, number, static_cast<int>(kind)), give_back);
  if (fetched == nullptr) return std::nullopt;

  auto content = DQMDeComp({static_cast<const uint8_t*>(fetched.get()), size}, *manager.decoder,
                           manager.cache.get_allocator().heap());
  if (!content) return std::nullopt;
  manager.cache.push_back({number, std::move(*content)});
  return manager.cache.back().content;
}

}  // namespace kvcg

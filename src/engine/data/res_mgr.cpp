/*
 * Sets up the resource cache on the caller's callbacks and context, refusing a null callback at
 * once, and fetches blocks from it by number and kind.
 */
#include "engine/data/res_mgr.h"

#include "engine/data/error_slot.h"

namespace kvcg {

ResMgr DQMCreateResMgr(const DQM_CALLBACK_FUNC& callbacks, Heap& heap) {
  Require(callbacks.get_resource != nullptr && callbacks.free_resource != nullptr);
  return {{callbacks.get_resource, callbacks.free_resource, callbacks.context}, heap};
}

std::optional<Bytes> DQMGetResource(ResMgr& manager, int number, ResourceKind kind) {
  return manager.Get(number, static_cast<int32_t>(kind));
}

}  // namespace kvcg

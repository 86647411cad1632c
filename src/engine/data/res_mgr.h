// Fetches resources through the caller's callbacks, and keeps them unpacked for the job start.
#pragma once

#include <optional>

#include "kvcg/dqm.h"
#include "platform/bytes.h"
#include "platform/heap.h"
#include "resource/resource_cache.h"

namespace kvcg {

enum class ResourceKind {
  kIndex = 0,
  kLut = 1,
  kSml = 2,
  kRate = 3,
  kConfig = 4,
  kDitherSwitch = 5,
  kDither = 6,
  kDitherOffset = 7,
};

using ResMgr = ResourceCache;

// Throws without the two resource callbacks.
ResMgr DQMCreateResMgr(const DQM_CALLBACK_FUNC& callbacks, Heap& heap);

// Nothing for a resource that is missing or does not unpack.
std::optional<Bytes> DQMGetResource(ResMgr& manager, int number, ResourceKind kind);

}  // namespace kvcg

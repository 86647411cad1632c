// Fetches resources through the caller's callbacks, and keeps them unpacked for the job start.
#pragma once

#include <optional>

#include "kvcg/dqm.h"
#include "platform/bytes.h"
#include "platform/heap.h"
#include "resource/packed_block.h"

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

struct ResMgr {
  struct Entry {
    int number;
    Vector<uint8_t> content;
  };

  Vector<Entry> cache;
  Owned<PackedStreamDecoder> decoder;
  DQM_CALLBACK_FUNC callbacks;
};

// Throws without the two resource callbacks.
ResMgr DQMCreateResMgr(const DQM_CALLBACK_FUNC& callbacks, Heap& heap);

// Nothing for a resource that is missing or does not unpack. The bytes last as long as the
// manager. The kind is only a hint for the caller: a number means one resource.
std::optional<Bytes> DQMGetResource(ResMgr& manager, int number, ResourceKind kind);

}  // namespace kvcg

// The resources of the colour engine and of the calibration generator: each is fetched through
// the caller's callbacks once, unpacked, and kept.
#pragma once

#include <optional>

#include "platform/bytes.h"
#include "platform/heap.h"
#include "resource/packed_stream.h"

namespace kvcg {

// The unpacker's work area.
Owned<PackedStreamDecoder> DQMDeCompNew(Heap& heap);

// Blocks that are not packed are copied as they are. Nothing for one that is damaged.
std::optional<Vector<uint8_t>> DQMDeComp(Bytes block, PackedStreamDecoder& decoder, Heap& heap);

struct ResourceCallbacks {
  void* (*get)(void* context, uint32_t* size, int32_t number, int32_t kind);
  void (*release)(void* context, void* block);
  void* context;
};

class ResourceCache {
 public:
  ResourceCache(ResourceCallbacks caller, Heap& heap);

  // Nothing for a resource that is missing or does not unpack. The bytes last as long as the cache.
  // The kind is only a hint for the caller: a number means one resource. Throws std::bad_alloc.
  std::optional<Bytes> Get(int32_t number, int32_t kind);

  Heap& heap() const { return m_entries.get_allocator().heap(); }

 private:
  struct Entry {
    int32_t number;
    Vector<uint8_t> content;
  };

  ResourceCallbacks m_caller;
  Owned<PackedStreamDecoder> m_decoder;
  Vector<Entry> m_entries;
};

}  // namespace kvcg

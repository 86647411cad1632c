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

// An engine reports a block that is present but does not unpack as it reports a missing one. This
// tells its caller which it was, so that the damage cannot pass for an absent optional block or
// lead to another one in its place.
class DamageWatch {
 public:
  static void NoteDamage() { ++s_damaged; }

  // Whether this thread met a damaged block since the watch was made.
  bool SawDamage() const { return s_damaged != m_earlier; }
  // Throws kErrLinkResource if so.
  void Check() const;

 private:
  static inline thread_local unsigned s_damaged = 0;
  const unsigned m_earlier = s_damaged;
};

// Runs the parser of a block that is present. Its refusal is damage, which DamageWatch hears of.
template <class Parse>
decltype(auto) ParsePresentBlock(Parse&& parse) {
  try {
    return parse();
  } catch (...) {
    DamageWatch::NoteDamage();
    throw;
  }
}

class ResourceCache {
 public:
  ResourceCache(ResourceCallbacks caller, Heap& heap);

  // Nothing for a resource that is missing or does not unpack; the latter is noted for DamageWatch.
  // The bytes last as long as the cache.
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

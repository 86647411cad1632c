// A fetched block goes back to the caller as soon as it is copied or unpacked.
#include "resource/resource_cache.h"

#include <algorithm>

#include "platform/error_codes.h"
#include "resource/packed_block.h"

namespace kvcg {

Owned<PackedStreamDecoder> DQMDeCompNew(Heap& heap) { return MakeOwned<PackedStreamDecoder>(heap); }

// The catch takes in the unpacker's int codes but lets std::bad_alloc through, so lack of memory
// is not mistaken for damage.
std::optional<Vector<uint8_t>> DQMDeComp(Bytes block, PackedStreamDecoder& decoder,
                                         Heap& heap) try {
  if (IsPackedBlock(block)) return UnpackBlock(block, decoder, heap);
  return Vector<uint8_t>(block.begin(), block.end(), heap);
} catch (int) {
  return std::nullopt;
}

void DamageWatch::Check() const {
  if (SawDamage()) throw kErrLinkResource;
}

ResourceCache::ResourceCache(ResourceCallbacks caller, Heap& heap)
    : m_caller(caller), m_decoder(DQMDeCompNew(heap)), m_entries(heap) {}

std::optional<Bytes> ResourceCache::Get(int32_t number, int32_t kind) {
  const auto cached = std::ranges::find(m_entries, number, &Entry::number);
  if (cached != m_entries.end()) return cached->content;

  const auto give_back = [this](void* block) { m_caller.release(m_caller.context, block); };
  uint32_t size = 0;
  // The owner gives the block back on every way out, even when unpacking throws; a null block is
  // not given back.
  const std::unique_ptr<void, decltype(give_back)> fetched(
      m_caller.get(m_caller.context, &size, number, kind), give_back);
  if (fetched == nullptr) return std::nullopt;

  auto content = DQMDeComp({static_cast<const uint8_t*>(fetched.get()), size}, *m_decoder, heap());
  if (!content) {
    // Nothing is stored for a damaged block, so asking for it again fetches it again and notes the
    // damage again.
    DamageWatch::NoteDamage();
    return std::nullopt;
  }
  // Growth moves the entries but leaves their content buffers in place, so Bytes handed out
  // earlier stay valid.
  m_entries.push_back({number, std::move(*content)});
  return m_entries.back().content;
}

}  // namespace kvcg

#include "resource/resource_access.h"

#include "platform/block_length.h"

namespace kvcg {

void* CRscDLL::GetIracResource(uint16_t id, uint16_t type, uint32_t* size, bool decompress) const {
  // A block straight from the file is a raw copy already.
  if (m_unpacker == nullptr) return kvs_GetResource(id, type, size);

  const Resource stored = GetResource(id, type);
  if (!stored) return nullptr;
  MemBlock copy = m_unpacker->GetIracResource(stored.bytes(), decompress);
  if (!copy) return nullptr;
  NoteBlockLength(copy.bytes());
  if (size != nullptr) *size = static_cast<uint32_t>(copy.size());
  return copy.Release();
}

void CRscDLL::FreeIracResource(void* copy) const { kvs_FreeResource(copy); }

}  // namespace kvcg

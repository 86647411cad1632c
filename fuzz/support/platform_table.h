// The platform table of the weave engine and the banding-correction core.
#pragma once

#include "fuzz/support/target.h"
#include "kvcg/irac.h"
#include "platform/block_length.h"

namespace kvcg::fuzz {

// Its send context is to be a Printer, and each resource handle the Block that it stands for.
inline KVF_COMMON PlatformTable() {
  KVF_COMMON table{};
  table.allocate = [](int32_t size) { return Allocate(size); };
  table.reallocate = KVF_realloc;
  table.release = [](void* block) { return Release(block), 1; };
  table.copy = KVF_memcpy;
  table.move = KVF_memmove;
  table.fill = KVF_memset;
  table.count_leading_zeros = KVF_memsearch;
  table.count_trailing_zeros = KVF_memrsearch;
  table.send = [](void* printer, const uint8_t* bytes, uint32_t count, int) -> int {
    return static_cast<Printer*>(printer)->Take(bytes, count);
  };
  table.get_resource = [](void* handle, int32_t) {
    const Block& resource = *static_cast<Block*>(handle);
    void* copy = Lend(resource);
    NoteBlockLength({static_cast<uint8_t*>(copy), resource.size()});
    return copy;
  };
  table.free_resource = [](void*, void* copy) {
    ForgetBlockLength(copy);
    Release(copy);
  };
  return table;
}

}  // namespace kvcg::fuzz

// Platform functions for callers of the weave engine that have none of their own. The zero-byte
// counters are the ones that the core uses too.
#include <cstdlib>
#include <cstring>

#include "kvcg/irac.h"

namespace {

constexpr uint32_t kWeaveInfoIds = 6;
constexpr uint32_t kWeaveParameterIds = 2;

}  // namespace

void* KVF_malloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size); }

void* KVF_realloc(void* block, uint32_t size) { return std::realloc(block, size); }

int KVF_free(void* block) {
  std::free(block);
  return 1;
}

void KVF_memcpy(void* destination, const void* source, uint32_t count) {
  std::memcpy(destination, source, count);
}

void KVF_memmove(void* destination, const void* source, uint32_t count) {
  std::memmove(destination, source, count);
}

void KVF_memset(void* destination, int value, uint32_t count) {
  std::memset(destination, value, count);
}

int KVF_SendData(void*, const uint8_t*, uint32_t, int) { return 1; }

void* KVF_GetResource(void* handle, int32_t) { return handle; }

void KVF_FreeResource(void*, void*) {}

int KVF_SendMWInfo(uint32_t id) { return id < kWeaveInfoIds; }

int KVF_GetMWParam(uint32_t id) { return id < kWeaveParameterIds; }

// The engines' callbacks, over the C library and the resource file.
#include "band/dqm_callbacks.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/arithmetic.h"
#include "platform/memory.h"
#include "resource/resource_file.h"

namespace kvcg {

// The product must fit a signed 32-bit size. 65536 blocks of 32768 bytes come to 2147483648, one
// too many, and give null rather than a wrapped, smaller block.
void* DqmFn_calloc(size_t count, size_t size) {
  int32_t bytes;
  return __builtin_mul_overflow(count, size, &bytes) ? nullptr : Mem_Alloc(bytes);
}

void DqmFn_free(void* block) { Mem_Free(block); }

void* DqmFn_GetResource(void*, uint32_t* size, int32_t id, int32_t) try {
  // The sum is formed in 64 bits, where it cannot overflow, and then cut to its low 16 bits: a sum
  // of 65537 would ask for resource 1.
  const auto number = static_cast<uint16_t>(int64_t{id} + kEngineResourceIdBase);
  return kvs_GetResource(number, kEngineResourceType, size);
} catch (const std::bad_alloc&) {
  // The exception stops here, so the engine sees a null block, the same answer as for a resource
  // that does not exist.
  MemoryWatch::NoteShortage();
  return nullptr;
}

void DqmFn_FreeResource(void*, void* block) { kvs_FreeResource(block); }

void* DqmFn_memcpy(void* destination, const void* source, size_t count) {
  return std::memcpy(destination, source, count);
}

void* DqmFn_memset(void* destination, int byte, size_t count) {
  return std::memset(destination, byte, count);
}

int DqmFn_memcmp(const void* a, const void* b, size_t count) { return std::memcmp(a, b, count); }

char* DqmFn_strcpy(char* destination, const char* source) {
  return std::strcpy(destination, source);
}

int DqmFn_strcmp(const char* a, const char* b) { return std::strcmp(a, b); }

int DqmFn_strncmp(const char* a, const char* b, size_t count) { return std::strncmp(a, b, count); }

size_t DqmFn_strlen(const char* text) { return std::strlen(text); }

// Numbers beyond the range of int stop at its limits, where std::atoi would be undefined:
// "3000000000" gives 2147483647. Text without leading digits gives 0.
int DqmFn_atoi(const char* text) { return Saturate<int>(std::strtol(text, nullptr, 10)); }

_DQM_CALLBACK_FUNC DqmCallbacks(void* context) {
  return {DqmFn_calloc,  DqmFn_free,   DqmFn_GetResource, DqmFn_FreeResource, context,
          DqmFn_memcpy,  DqmFn_memset, DqmFn_memcmp,      DqmFn_strcpy,       DqmFn_strcmp,
          DqmFn_strncmp, DqmFn_strlen, DqmFn_atoi};
}

}  // namespace kvcg

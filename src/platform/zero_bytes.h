// Counts the blank ends of a line of dots, for the weave engine's platform table.
#pragma once

#include <cstdint>

namespace kvcg {

// The zero bytes at the start and at the end of a buffer; its length when all are zero.
uint32_t KVF_memsearch(const void* buffer, uint32_t length);
uint32_t KVF_memrsearch(const void* buffer, uint32_t length);

}  // namespace kvcg

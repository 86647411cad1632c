// The front end's memory, all of which comes from the filter's allocator.
#pragma once

#include <cstddef>

#include "platform/heap.h"

namespace kvcg::frontend {

void kvcg_heap_set_extern_functions(void* (*allocate)(size_t), void (*deallocate)(void*));

// A zero-filled block, or null.
void* kvcg_malloc(size_t size);
void kvcg_free(void* block);

// The same pair, for containers and owned objects.
Heap& FilterHeap();

}  // namespace kvcg::frontend

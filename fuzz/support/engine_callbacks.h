// The callbacks that the colour engine and the calibration generator have in common.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>

#include "fuzz/support/target.h"

namespace kvcg::fuzz {

// Resources by their number.
using Blocks = std::map<int, Block>;

// Fills a callback table for an engine, with resources served from a map. The context points to
// blocks itself, so the map must outlive the table's use. Members not set here stay
// value-initialised.
template <class Callbacks>
Callbacks EngineCallbacks(Blocks& blocks) {
  Callbacks callbacks{};
  callbacks.allocate = AllocateZeroed;
  callbacks.release = Release;
  callbacks.context = &blocks;
  // The lambda captures nothing, as a plain function pointer needs, so the map comes in through
  // context.
  callbacks.get_resource = [](void* context, uint32_t* size, int32_t number, int32_t) -> void* {
    const Blocks& all = *static_cast<Blocks*>(context);
    const auto found = all.find(number);
    // An unknown number gives null and leaves size as it was.
    if (found == all.end()) return nullptr;
    *size = found->second.size();
    return Lend(found->second);
  };
  callbacks.free_resource = [](void*, void* block) { Release(block); };
  callbacks.copy_memory = std::memcpy;
  callbacks.fill_memory = std::memset;
  callbacks.compare_memory = std::memcmp;
  callbacks.copy_string = std::strcpy;
  callbacks.compare_strings = std::strcmp;
  callbacks.compare_prefixes = std::strncmp;
  callbacks.string_length = std::strlen;
  callbacks.string_to_int = std::atoi;
  return callbacks;
}

}  // namespace kvcg::fuzz

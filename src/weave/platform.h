// An instance's copy of the platform table, as the engine's modules use it.
#pragma once

#include <new>
#include <utility>

#include "kvcg/irac.h"
#include "platform/bytes.h"
#include "platform/table_heap.h"

namespace kvcg::weave {

class Platform final : public TableHeap {
 public:
  explicit Platform(const KVF_COMMON& table);

  // Zero bytes at either end of a block of less than 2 GiB.
  size_t LeadingZeros(Bytes block) const;
  size_t TrailingZeros(Bytes block) const;

  // Whether the bytes were taken.
  [[nodiscard]] bool Send(Bytes bytes, bool flush) const;

  const KVF_COMMON& table() const { return m_table; }

 private:
  KVF_COMMON m_table;
};

// A resource, held for as long as it is being read.
class FetchedResource {
 public:
  // Throws `missing_code` when the platform has no such resource. The weave resource is read no
  // further than the size its header states; the direct-mode resource states none.
  FetchedResource(const Platform& platform, int id, int missing_code);
  ~FetchedResource();
  FetchedResource(const FetchedResource&) = delete;
  FetchedResource& operator=(const FetchedResource&) = delete;

  Bytes bytes() const;

 private:
  const KVF_COMMON& m_table;
  void* m_handle;
  void* m_copy;
  bool m_states_size;
};

// Nearly every allocation of the engine fails with a code of its own.
template <class Body>
decltype(auto) AllocatingAs(int code, Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    throw code;
  }
}

template <class T>
Vector<T> MakeTable(Heap& heap, size_t count, int code) {
  return AllocatingAs(code, [&] { return Vector<T>(count, heap); });
}

template <class T, class... Args>
Owned<T> MakeModule(int code, Heap& heap, Args&&... args) {
  return AllocatingAs(code, [&] { return MakeOwned<T>(heap, std::forward<Args>(args)...); });
}

}  // namespace kvcg::weave

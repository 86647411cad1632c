// Tables that are made one by one and released together, so that the records that refer to them
// stay plain values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>

#include "platform/heap.h"

namespace kvcg::weave {

template <class T>
using Table = std::span<const T>;

// The entry at `index`, or a zero one when the table has none there.
template <class T, size_t kExtent>
std::remove_const_t<T> EntryOrZero(std::span<T, kExtent> table, int64_t index) {
  return index >= 0 && index < std::ssize(table) ? table[index] : std::remove_const_t<T>{};
}

// Where `value` first stands in the table; -1 when nowhere.
template <class Range, class T>
int IndexOf(const Range& table, const T& value) {
  const auto found = std::find(table.begin(), table.end(), value);
  return found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

class TableStore {
 public:
  explicit TableStore(Heap& heap) : m_heap(heap) {}
  ~TableStore() {
    while (m_last != nullptr) m_heap.Free(std::exchange(m_last, m_last->previous));
  }
  TableStore(const TableStore&) = delete;
  TableStore& operator=(const TableStore&) = delete;

  // A table of default entries. Throws `code` when there is no memory for it.
  template <class T>
  std::span<T> New(size_t count, int code) {
    static_assert(std::is_trivially_destructible_v<T>);
    if (count == 0) return {};
    void* block = count <= INT32_MAX ? m_heap.Allocate(sizeof(Link) + count * sizeof(T)) : nullptr;
    if (block == nullptr) throw code;
    m_last = new (block) Link{m_last};
    T* entries = reinterpret_cast<T*>(m_last + 1);
    std::uninitialized_value_construct_n(entries, count);
    return {entries, count};
  }

  template <class T>
  std::span<T> Copy(Table<T> table, int code) {
    const std::span<T> copy = New<T>(table.size(), code);
    std::ranges::copy(table, copy.begin());
    return copy;
  }

  Heap& heap() const { return m_heap; }

 private:
  struct alignas(std::max_align_t) Link {
    Link* previous;
  };

  Heap& m_heap;
  Link* m_last = nullptr;
};

}  // namespace kvcg::weave

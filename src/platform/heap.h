// Containers and owned objects that live in memory supplied by a caller's callbacks.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kvcg {

// Where an engine's memory comes from. Each engine derives one from its callback table.
class Heap {
 public:
  // A block aligned like malloc's, or null.
  virtual void* Allocate(size_t size) noexcept = 0;
  virtual void Free(void* block) noexcept = 0;

  void* AllocateOrThrow(size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }

 protected:
  ~Heap() = default;
};

// The C heap, for code that was given no callbacks.
Heap& SystemHeap();

// Has no default on purpose: a container cannot slip past the callbacks unnoticed.
template <class T>
class Allocator {
 public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  Allocator(Heap& heap) noexcept : m_heap(&heap) {}
  template <class U>
  Allocator(const Allocator<U>& other) noexcept : m_heap(&other.heap()) {}

  T* allocate(size_t count) { return static_cast<T*>(m_heap->AllocateOrThrow(count * sizeof(T))); }
  void deallocate(T* block, size_t) noexcept { m_heap->Free(block); }

  Heap& heap() const { return *m_heap; }
  bool operator==(const Allocator&) const = default;

 private:
  Heap* m_heap;
};

// Vector<uint16_t> line(width, heap);
template <class T>
using Vector = std::vector<T, Allocator<T>>;

struct HeapDeleter {
  Heap* heap = nullptr;

  template <class T>
  void operator()(T* object) const noexcept {
    void* block = const_cast<std::remove_const_t<T>*>(object);
    if constexpr (std::is_polymorphic_v<T>) {
      block = const_cast<void*>(dynamic_cast<const void*>(object));
    }
    object->~T();
    heap->Free(block);
  }
};

template <class T>
using Owned = std::unique_ptr<T, HeapDeleter>;

template <class T, class... Args>
Owned<T> MakeOwned(Heap& heap, Args&&... args) {
  void* block = heap.AllocateOrThrow(sizeof(T));
  try {
    return Owned<T>(new (block) T(std::forward<Args>(args)...), HeapDeleter{&heap});
  } catch (...) {
    heap.Free(block);
    throw;
  }
}

// An instance behind a C handle lives in the heap that it carries: T is built from (heap, args...)
// and keeps its copy in a member named `heap`, declared ahead of everything that uses it.
template <class T, class CallbackHeap, class... Args>
T* NewInstance(CallbackHeap heap, Args&&... args) {
  return MakeOwned<T>(heap, heap, std::forward<Args>(args)...).release();
}

template <class T>
void DeleteInstance(T* instance) noexcept {
  auto heap = instance->heap;
  HeapDeleter{&heap}(instance);
}

}  // namespace kvcg

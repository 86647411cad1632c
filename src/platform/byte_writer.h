// The one way in which commands and tables are put together.
#pragma once

#include <algorithm>
#include <concepts>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "platform/heap.h"

namespace kvcg {

// Appends fields to a growing block. Fields are little-endian unless the name says otherwise, and
// keep the low bytes of their value.
template <class Buffer>
class BasicByteWriter {
 public:
  BasicByteWriter() = default;
  explicit BasicByteWriter(const typename Buffer::allocator_type& heap) : m_buffer(heap) {}

  BasicByteWriter& U8(uint64_t value) { return Le<uint8_t>(value); }
  BasicByteWriter& U16(uint64_t value) { return Le<uint16_t>(value); }
  BasicByteWriter& U32(uint64_t value) { return Le<uint32_t>(value); }
  BasicByteWriter& U16Be(uint64_t value) { return Be<uint16_t>(value); }
  BasicByteWriter& U32Be(uint64_t value) { return Be<uint32_t>(value); }

  template <std::integral T>
  BasicByteWriter& Le(uint64_t value) {
    StoreLe<T>(Extend(sizeof(T)).data(), value);
    return *this;
  }
  template <std::integral T>
  BasicByteWriter& Be(uint64_t value) {
    StoreBe<T>(Extend(sizeof(T)).data(), value);
    return *this;
  }

  BasicByteWriter& Append(Bytes bytes) {
    const MutableBytes room = Extend(bytes.size());
    std::copy(bytes.begin(), bytes.end(), room.begin());
    return *this;
  }
  BasicByteWriter& Text(std::string_view text) { return Append(AsBytes(text)); }
  // Inlined, the growth of a vector of known size trips GCC's bounds warning.
  [[gnu::noinline]] BasicByteWriter& Fill(size_t count, uint8_t value = 0) {
    m_buffer.resize(size() + count, value);
    return *this;
  }
  BasicByteWriter& PadTo(size_t unit) { return Fill((unit - size() % unit) % unit); }

  // Appends zeros for the caller to fill; the view lasts until the next append.
  MutableBytes Extend(size_t count) {
    Fill(count);
    return MutableBytes(m_buffer).last(count);
  }

  // Fill in a length or an offset that was not known when its field was written.
  template <std::integral T>
  void PatchLe(size_t offset, uint64_t value) {
    StoreLe<T>(Field(offset, sizeof(T)), value);
  }
  template <std::integral T>
  void PatchBe(size_t offset, uint64_t value) {
    StoreBe<T>(Field(offset, sizeof(T)), value);
  }

  size_t size() const { return m_buffer.size(); }
  Bytes bytes() const { return m_buffer; }
  void Reserve(size_t capacity) { m_buffer.reserve(capacity); }
  void Clear() { m_buffer.clear(); }
  Buffer Release() { return std::move(m_buffer); }

 private:
  uint8_t* Field(size_t offset, size_t width) {
    return &m_buffer.at(offset + width - 1) - (width - 1);
  }

  Buffer m_buffer;
};

using ByteWriter = BasicByteWriter<std::vector<uint8_t>>;
// For the engines, whose memory comes from their callbacks.
using HeapByteWriter = BasicByteWriter<Vector<uint8_t>>;

}  // namespace kvcg

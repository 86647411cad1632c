// The one way in which bytes from outside are read.
#pragma once

#include <algorithm>
#include <concepts>
#include <exception>
#include <string_view>
#include <utility>

#include "platform/bytes.h"
#include "platform/heap.h"

namespace kvcg {

// The data ends before its format says it does.
struct Truncated : std::exception {
  const char* what() const noexcept override { return "truncated data"; }
};

// A cursor that throws Truncated instead of leaving its block. Fields are little-endian unless
// the name says otherwise. Counts and offsets are 64 bits wide, so a negative one is refused too.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(Bytes block) : m_block(block) {}

  Bytes block() const { return m_block; }
  size_t size() const { return m_block.size(); }
  size_t position() const { return m_position; }
  size_t remaining() const { return size() - m_position; }
  bool AtEnd() const { return remaining() == 0; }
  Bytes Rest() const { return m_block.subspan(m_position); }

  uint8_t U8() { return Le<uint8_t>(); }
  int8_t I8() { return Le<int8_t>(); }
  uint16_t U16() { return Le<uint16_t>(); }
  int16_t I16() { return Le<int16_t>(); }
  uint32_t U32() { return Le<uint32_t>(); }
  int32_t I32() { return Le<int32_t>(); }
  uint16_t U16Be() { return Be<uint16_t>(); }
  uint32_t U32Be() { return Be<uint32_t>(); }

  template <std::integral T>
  T Le() {
    return LoadLe<T>(Take(sizeof(T)).data());
  }
  template <std::integral T>
  T Be() {
    return LoadBe<T>(Take(sizeof(T)).data());
  }

  // Throws unless the product of `counts` bytes remain; returns that product.
  template <std::integral... Counts>
  size_t Require(Counts... counts) const {
    uint64_t total = 1;
    const bool wrapped =
        (... || (std::cmp_less(counts, 0) || __builtin_mul_overflow(total, counts, &total)));
    if (wrapped || total > remaining()) throw Truncated();
    return total;
  }

  // The next bytes, as many as the product of `counts`.
  template <std::integral... Counts>
  Bytes Take(Counts... counts) {
    const Bytes taken = m_block.subspan(m_position, Require(counts...));
    m_position += taken.size();
    return taken;
  }
  template <std::integral... Counts>
  void Skip(Counts... counts) {
    Take(counts...);
  }
  std::string_view Text(uint64_t length) { return AsText(Take(length)); }

  // A table of the given dimensions; its length is checked before anything is allocated.
  template <std::integral T, std::integral... Counts>
  Vector<T> Array(Heap& heap, Counts... counts) {
    const Bytes stored = Take(sizeof(T), counts...);
    Vector<T> values(stored.size() / sizeof(T), heap);
    for (size_t i = 0; i < values.size(); ++i) values[i] = LoadLe<T>(&stored[i * sizeof(T)]);
    return values;
  }

  // Steps over `text` if it comes next.
  bool Match(std::string_view text) {
    if (!AsText(Rest()).starts_with(text)) return false;
    m_position += text.size();
    return true;
  }

  void Seek(uint64_t offset) {
    if (offset > size()) throw Truncated();
    m_position = offset;
  }

  // A second cursor in the same block.
  ByteReader At(uint64_t offset) const {
    ByteReader cursor(m_block);
    cursor.Seek(offset);
    return cursor;
  }

  // A reader of its own for the next `length` bytes.
  ByteReader Sub(uint64_t length) { return ByteReader(Take(length)); }

 private:
  Bytes m_block;
  size_t m_position = 0;
};

// Runs a parser whose format has its own failure code for data that ends early.
template <class Parser>
decltype(auto) TruncatedAs(int code, Parser&& parse) {
  try {
    return parse();
  } catch (const Truncated&) {
    throw code;
  }
}

}  // namespace kvcg

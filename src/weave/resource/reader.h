// A cursor in the weave resource that knows the resource's version and where its tables go.
#pragma once

#include "platform/byte_reader.h"
#include "weave/table_store.h"

namespace kvcg::weave {

struct ResourceVersion {
  int major = 1;
  int minor = 0;

  // Whether this is version 1.`since` or a later one.
  bool From(int since) const { return major > 1 || (major == 1 && minor >= since); }
};

class ResourceReader : public ByteReader {
 public:
  ResourceReader(Bytes block, TableStore& store, ResourceVersion version)
      : ByteReader(block), m_store(&store), m_version(version) {}

  const ResourceVersion& version() const { return m_version; }

  // A signed 16-bit count, which must not be negative.
  int Count() {
    const int count = I16();
    if (count < 0) throw Truncated();
    return count;
  }

  // The next values, as many as the product of `counts`. `code` is for a lack of memory.
  template <std::integral T, std::integral... Counts>
  std::span<T> Values(int code, Counts... counts) {
    const std::span<T> values = m_store->New<T>(Require(sizeof(T), counts...) / sizeof(T), code);
    for (T& value : values) value = Le<T>();
    return values;
  }

  // The next `count` records, each at least `least_size` bytes long and read by `read`.
  template <class T, class Read>
  std::span<T> Records(int code, int64_t count, size_t least_size, Read&& read) {
    Require(count, least_size);
    const std::span<T> records = m_store->New<T>(count, code);
    for (T& record : records) record = read(*this);
    return records;
  }

  template <class T>
  std::span<T> New(size_t count, int code) {
    return m_store->New<T>(count, code);
  }

  // A reader of its own for a block of the same resource.
  ResourceReader Over(Bytes block) const { return {block, *m_store, m_version}; }

 private:
  TableStore* m_store;
  ResourceVersion m_version;
};

}  // namespace kvcg::weave

// Writes link tables into a resource file.
#pragma once

#include <vector>

#include "resource/link_keys.h"
#include "tools/resource/resource_writer.h"

namespace kvcg::tools {

// Values are kept to 16 bits. One from 20001 to 65534 is the name of a leaf.
class LinkWriter {
 public:
  // In a row's keys: matches everything. As a value: not given.
  static constexpr int kAny = 0xFFFF;

  struct Pair {
    int type;
    int value;
  };

  struct Row {
    std::vector<int> keys;
    std::vector<int> values;
  };

  struct Dimension {
    LinkKey key;
    std::vector<int> listed;
  };

  // Names are handed out from `first_name` up.
  explicit LinkWriter(ResourceWriter& file, uint16_t first_name = 40000)
      : m_file(file), m_nextName(first_name) {}

  // The table `name`: these pairs in order. At least one.
  void Chain(uint16_t name, const std::vector<Pair>& pairs);

  // A chain's element that gives the values of the first matching row.
  Pair MultiKey(const std::vector<LinkKey>& keys, const std::vector<int>& value_types,
                const std::vector<Row>& rows);

  // A value that depends on keys; the first dimension varies fastest.
  int Leaf(const std::vector<Dimension>& dimensions, const std::vector<int>& values, int fallback);

  // Any table, word by word.
  void Words(uint16_t name, const std::vector<int>& words);

 private:
  ResourceWriter& m_file;
  uint16_t m_nextName;
};

}  // namespace kvcg::tools

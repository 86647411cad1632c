/*
 * Turns link tables into lists of 16-bit words and stores each as one resource of the link type.
 * Words is the common outlet; the other methods build a word list and draw new names from the
 * counter m_nextName. Leaf and MultiKey return what refers to the table just stored, so a leaf is
 * written before the row that holds its name, and that before the chain.
 */
#include "tools/resource/link_writer.h"

#include "platform/byte_writer.h"

namespace kvcg::tools {
namespace {

void Append(std::vector<int>& words, const std::vector<int>& more) {
  words.insert(words.end(), more.begin(), more.end());
}

int Count(const auto& list) { return static_cast<int>(list.size()); }

}  // namespace

void LinkWriter::Chain(uint16_t name, const std::vector<Pair>& pairs) {
  constexpr uint16_t kEndOfChain = 0xFFFF;
  for (const Pair& pair : pairs) {
    // The address tells the last pair, so the loop has to bind by reference. With m_nextName at
    // 40000, three pairs under name 10 give tables 10, 40000 and 40001, the last ending in 0xFFFF.
    const uint16_t next = &pair == &pairs.back() ? kEndOfChain : m_nextName++;
    Words(name, {pair.type, pair.value, next});
    name = next;
  }
}

LinkWriter::Pair LinkWriter::MultiKey(const std::vector<LinkKey>& keys,
                                      const std::vector<int>& value_types,
                                      const std::vector<Row>& rows) {
  std::vector<int> words = {0, 0, Count(rows), Count(keys), Count(value_types)};
  for (const LinkKey key : keys) words.push_back(static_cast<int>(key));
  Append(words, value_types);
  for (const Row& row : rows) {
    Append(words, row.keys);
    Append(words, row.values);
  }
  Words(m_nextName, words);
  return {0, m_nextName++};
}

int LinkWriter::Leaf(const std::vector<Dimension>& dimensions, const std::vector<int>& values,
                     int fallback) {
  std::vector<int> words = {fallback, Count(dimensions)};
  for (const Dimension& dimension : dimensions) {
    Append(words, {static_cast<int>(dimension.key), Count(dimension.listed)});
    Append(words, dimension.listed);
  }
  Append(words, values);
  Words(m_nextName, words);
  return m_nextName++;
}

void LinkWriter::Words(uint16_t name, const std::vector<int>& words) {
  ByteWriter out;
  for (const int word : words) out.U16(word);
  m_file.Add(ResourceWriter::kLinkType, name, out.Release());
}

}  // namespace kvcg::tools

// Looks up link tables: chains of (type, value) pairs whose values depend on a job's settings.
//
//   chain node   type, value, next node; with type 0 the value names a multi-key table
//   multi-key    rows of keys and values; the first row that matches gives its pairs
//   leaf         one value, from an array indexed by one key or two
//
// Wherever a value stands, the name of a leaf may stand in its place.
#pragma once

#include <optional>
#include <vector>

#include "resource/link_keys.h"
#include "resource/resource_access.h"

namespace kvcg {

// The pairs of one lookup, with a cursor. Whatever is not there reads as kNoValue.
class RscLinkResult {
 public:
  static constexpr uint16_t kNoValue = 0xFFFF;

  void Append(uint16_t type, uint16_t value) { m_pairs.push_back({type, value}); }
  size_t size() const { return m_pairs.size(); }

  // The value of the first pair of this type.
  uint16_t GetKeyedValue(uint16_t type) const;
  uint16_t GetIndexedType(size_t i) const { return i < size() ? m_pairs[i].type : kNoValue; }
  uint16_t GetIndexedValue(size_t i) const { return i < size() ? m_pairs[i].value : kNoValue; }

  uint16_t GetCurType() const { return GetIndexedType(m_index); }
  uint16_t GetCurValue() const { return GetIndexedValue(m_index); }
  void ResetIndex() { m_index = 0; }
  bool NextIndex() { return ++m_index <= size(); }
  bool IsMoreElement() const { return m_index < size(); }

 private:
  struct Pair {
    uint16_t type;
    uint16_t value;
  };

  std::vector<Pair> m_pairs;
  size_t m_index = 0;
};

// A table that is cut short or leads back to itself fails like one that is missing.
class CLinkRscDLL : public CRscDLL {
 public:
  // What GetLinkRscLeaf gives for a missing leaf.
  static constexpr uint16_t kMissingLeaf = 0xFFFE;

  using CRscDLL::CRscDLL;

  std::optional<RscLinkResult> GetRscLinkTable(uint16_t name, const CLRKeySet& keys) const;
  // Nothing when no row matches, or when the table or one of the row's leaves is missing.
  std::optional<RscLinkResult> GetLinkRscMultiKey(uint16_t name, const CLRKeySet& keys) const;
  uint16_t GetLinkRscLeaf(uint16_t name, const CLRKeySet& keys) const;

 private:
  // Appends a chain node's pairs and returns the name of the next node.
  uint16_t AppendNode(uint16_t name, const CLRKeySet& keys, RscLinkResult& result) const;
  uint16_t Resolve(uint16_t value, const CLRKeySet& keys) const;
};

}  // namespace kvcg

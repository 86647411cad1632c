#include "resource/link_tables.h"

#include <algorithm>
#include <set>

#include "platform/byte_reader.h"
#include "platform/debug_log.h"
#include "platform/error_codes.h"
#include "resource/resource_cache.h"

namespace kvcg {
namespace {

constexpr uint16_t kFirstLinkName = 20001;
constexpr uint16_t kEndOfChain = 0xFFFF;
constexpr uint16_t kMultiKeyNode = 0;
constexpr size_t kMaxResults = 200;
constexpr size_t kWord = 2;

constexpr char kTableCaption[] = "CLinkRscDLL::GetLinkRscTable()";
constexpr char kMultiKeyCaption[] = "CLinkRscDLL::GetLinkRscMultiKey()";
constexpr char kLeafCaption[] = "CLinkRscDLL::GetLinkRscLeaf()";

bool IsLinkName(uint16_t value) { return value >= kFirstLinkName && value != kEndOfChain; }

void LogMissing(const char* caption, uint16_t name) {
  _DEBUG_MESSAGE_X(caption, "failed to \nrscName = %d", name);
}

// What `parse` makes of a table; nothing when that is missing or cut short. The latter is noted
// for DamageWatch: the job must not print a default in place of the values that the table lost.
// So is a chain or a leaf that leads back to itself, whose values no reading can reach, and a node
// that names a plain value as its table.
template <class Parser>
auto ParseTable(const CRscDLL& access, uint16_t name, const char* caption, Parser parse)
    -> std::optional<decltype(parse(ByteReader()))> {
  try {
    if (const Resource table = access.GetResource(name, kLinkResourceType)) {
      return parse(ByteReader(table.bytes()));
    }
  } catch (const Truncated&) {
    DamageWatch::NoteDamage();
  }
  LogMissing(caption, name);
  return std::nullopt;
}

struct ChainNode {
  uint16_t type;
  uint16_t value;
  uint16_t next;
};

ChainNode ParseChainNode(ByteReader in) { return {in.U16(), in.U16(), in.U16()}; }

bool RowMatches(ByteReader row_keys, ByteReader key_types, const CLRKeySet& keys) {
  while (!key_types.AtEnd()) {
    const uint16_t value = keys.GetLRTargetKey(key_types.U16());
    const uint16_t wanted = row_keys.U16();
    if (wanted != CLRKeySet::kAny && wanted != value) return false;
  }
  return true;
}

// The pairs of the first matching row, their leaves still unresolved.
std::optional<RscLinkResult> FindRow(ByteReader in, const CLRKeySet& keys) {
  in.Skip(2, kWord);
  const int rows = in.I16();
  const size_t key_count = in.U16();
  const size_t value_count = in.U16();
  const ByteReader key_types = in.Sub(key_count * kWord);
  ByteReader value_types = in.Sub(value_count * kWord);
  in.Require(std::max(rows, 0), key_count + value_count, kWord);
  for (int row = 0; row < rows; ++row) {
    const ByteReader row_keys = in.Sub(key_count * kWord);
    ByteReader values = in.Sub(value_count * kWord);
    if (!RowMatches(row_keys, key_types, keys)) continue;
    RscLinkResult pairs;
    while (!values.AtEnd()) pairs.Append(value_types.U16(), values.U16());
    return pairs;
  }
  return std::nullopt;
}

struct LeafAnswer {
  uint16_t value;
  bool is_final;  // a default is never taken for a name
};

LeafAnswer LookUpLeaf(ByteReader in, const CLRKeySet& keys) {
  const uint16_t fallback = in.U16();
  const int dimensions = in.U16();
  if (dimensions != 1 && dimensions != 2) return {RscLinkResult::kNoValue, true};

  // The first dimension varies fastest.
  size_t index = 0;
  size_t stride = 1;
  for (int dimension = 0; dimension < dimensions; ++dimension) {
    const uint16_t wanted = keys.GetLRTargetKey(in.U16());
    const int count = std::max<int>(in.I16(), 0);
    ByteReader listed = in.Sub(count * kWord);
    int position = 0;
    while (position < count && listed.U16() != wanted) ++position;
    if (position == count) return {fallback, true};
    index += position * stride;
    stride *= count;
  }
  in.Skip(index, kWord);
  return {in.U16(), false};
}

void AppendWithinLimit(RscLinkResult& result, uint16_t type, uint16_t value) {
  if (result.size() + 1 == kMaxResults) {
    _DEBUG_MESSAGE_X(kTableCaption, "MAX_RESULTS is being exceeded.");
    throw kErrLinkResource;
  }
  result.Append(type, value);
}

}  // namespace

uint16_t RscLinkResult::GetKeyedValue(uint16_t type) const {
  const auto found = std::ranges::find(m_pairs, type, &Pair::type);
  return found != m_pairs.end() ? found->value : kNoValue;
}

std::optional<RscLinkResult> CLinkRscDLL::GetRscLinkTable(uint16_t name,
                                                          const CLRKeySet& keys) const {
  try {
    RscLinkResult result;
    std::set<uint16_t> visited;
    do {
      if (!visited.insert(name).second) {
        DamageWatch::NoteDamage();
        LogMissing(kTableCaption, name);
        throw kErrLinkResource;
      }
      name = AppendNode(name, keys, result);
    } while (name != kEndOfChain);
    return result;
  } catch (int code) {
    _DEBUG_MESSAGE_X(kTableCaption, "failed to exception = %d", code);
    return std::nullopt;
  }
}

uint16_t CLinkRscDLL::AppendNode(uint16_t name, const CLRKeySet& keys,
                                 RscLinkResult& result) const {
  const auto node = ParseTable(*this, name, kTableCaption, ParseChainNode);
  if (!node) throw kErrLinkResource;

  if (node->type != kMultiKeyNode) {
    const uint16_t value = Resolve(node->value, keys);
    if (value == kMissingLeaf) throw kErrLinkResource;
    AppendWithinLimit(result, node->type, value);
  } else if (node->value < kFirstLinkName) {
    // It names a plain value where a table must be: the node is damaged, not missing.
    DamageWatch::NoteDamage();
    throw kErrLinkResource;
  } else if (const auto row = GetLinkRscMultiKey(node->value, keys)) {
    for (size_t i = 0; i < row->size(); ++i) {
      AppendWithinLimit(result, row->GetIndexedType(i), row->GetIndexedValue(i));
    }
  }
  return node->next;
}

std::optional<RscLinkResult> CLinkRscDLL::GetLinkRscMultiKey(uint16_t name,
                                                             const CLRKeySet& keys) const {
  const auto row = ParseTable(*this, name, kMultiKeyCaption, [&](ByteReader in) {
                     return FindRow(in, keys);
                   }).value_or(std::nullopt);
  if (!row) return std::nullopt;

  RscLinkResult result;
  for (size_t i = 0; i < row->size(); ++i) {
    const uint16_t value = Resolve(row->GetIndexedValue(i), keys);
    if (value == kMissingLeaf) return std::nullopt;
    result.Append(row->GetIndexedType(i), value);
  }
  return result;
}

uint16_t CLinkRscDLL::GetLinkRscLeaf(uint16_t name, const CLRKeySet& keys) const {
  std::set<uint16_t> visited;
  while (visited.insert(name).second) {
    const auto answer =
        ParseTable(*this, name, kLeafCaption, [&](ByteReader in) { return LookUpLeaf(in, keys); });
    if (!answer) return kMissingLeaf;
    if (answer->is_final || !IsLinkName(answer->value)) return answer->value;
    name = answer->value;
  }
  DamageWatch::NoteDamage();
  LogMissing(kLeafCaption, name);
  return kMissingLeaf;
}

uint16_t CLinkRscDLL::Resolve(uint16_t value, const CLRKeySet& keys) const {
  return IsLinkName(value) ? GetLinkRscLeaf(value, keys) : value;
}

}  // namespace kvcg

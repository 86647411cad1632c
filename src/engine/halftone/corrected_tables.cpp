#include "engine/halftone/corrected_tables.h"

#include <algorithm>

namespace kvcg {
namespace {

// A prime, so that curves at any regular distance spread over all slots. An entry takes about 4 KB.
constexpr size_t kSlots = 1021;

size_t SlotOf(BrsCurve curve) {
  return reinterpret_cast<uintptr_t>(curve.data()) / curve.size_bytes() % kSlots;
}

}  // namespace

const SmlTable* CorrectedTables::Find(BrsCurve curve, PassKey key) const {
  const Entry* entry = m_slots.empty() ? nullptr : m_slots[SlotOf(curve)].get();
  const bool found = entry != nullptr && entry->key == key &&
                     std::equal(curve.begin(), curve.end(), entry->curve.begin());
  return found ? &entry->table : nullptr;
}

void CorrectedTables::Keep(BrsCurve curve, PassKey key, const SmlTable& table) {
  m_slots.resize(kSlots);
  Owned<Entry>& entry = m_slots[SlotOf(curve)];
  if (entry == nullptr) {
    entry = MakeOwned<Entry>(m_slots.get_allocator().heap(), Entry{{}, key, table});
  } else {
    // Curves that share a slot, or a buffer, must not cost an allocation per line.
    entry->table = table;
    entry->key = key;
  }
  std::copy(curve.begin(), curve.end(), entry->curve.begin());
}

}  // namespace kvcg

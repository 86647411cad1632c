// Banding correction has a curve per nozzle, so its curves come round with every band of the head.
// The level tables that they gave are kept: building one takes longer than dithering a line.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/data/sml_data.h"
#include "platform/heap.h"

namespace kvcg {

// Corrected levels in sixteenths, in the memory of the function that answered with them.
using BrsCurve = std::span<const uint32_t, 256>;

// What a colour's table is built for, besides its curve.
struct PassKey {
  int kind;
  int rate;

  bool operator==(const PassKey&) const = default;
};

// The tables of one colour. A curve's address picks its slot, but only its values are trusted.
class CorrectedTables {
 public:
  explicit CorrectedTables(Heap& heap) : m_slots(heap) {}

  // Null if it is not kept.
  const SmlTable* Find(BrsCurve curve, PassKey key) const;
  void Keep(BrsCurve curve, PassKey key, const SmlTable& table);

 private:
  struct Entry {
    std::array<uint32_t, BrsCurve::extent> curve;
    PassKey key;
    SmlTable table;
  };

  Vector<Owned<Entry>> m_slots;  // empty until the first table comes
};

}  // namespace kvcg

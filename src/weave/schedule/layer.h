// A layer as it lies on one page, and the walk over its passes. Positions are rasters, and grow
// down the page.
#pragma once

#include <iterator>
#include <limits>
#include <optional>

#include "weave/errors.h"
#include "weave/resource/mode.h"

namespace kvcg::weave {

// Only the body of a page is long. Every other stretch of passes is about as long as the head, and
// no head takes this many to cross a raster.
constexpr int kMaxPassesInReach = 8192;

// Ends a loop over such a stretch that a damaged mode would make endless.
class PassBudget {
 public:
  void Spend() {
    if (--m_left < 0) throw kErrUnusableMode;
  }

 private:
  int m_left = kMaxPassesInReach;
};

struct Identifiers {
  int first = 0;  // the horizontal phase, from 1
  int second = 0;
};

struct Pass {
  int64_t index = 0;     // within its layer
  int64_t position = 0;  // of nozzle 0
  int phase = 0;
  NozzleRange range;
  Identifiers identifiers;
  std::optional<uint16_t> mask;
};

// Where a propagation layer counts its passes from, and the rasters on which it acts.
struct LayerExtension {
  int64_t reference_raster = 0;
  int64_t reference_pass = 0;
  int reference_phase = 0;
  int reference_identifier_phase = 0;
  int64_t resolved_start = 0;
  int64_t resolved_end = 0;
};

class PassWalk;

// The tables are cyclic, and an empty one reads as zeros.
struct Layer : LayerRecord {
  // Where the first pass stands in the cycle and in the identifier tables.
  int phase = 0;
  int identifier_phase = 0;
  int second_identifier_phase = 0;
  int64_t cycle_feed = 0;
  LayerExtension extension;

  int FeedAt(int64_t at_phase) const;
  NozzleRange RangeAt(int64_t at_phase) const;
  std::optional<uint16_t> MaskAt(int64_t at_phase) const;
  int IdentifierAt(int64_t at_phase) const;
  int64_t SumOfFeeds() const;
  // How far `passes` feeds go from that phase; backwards for a negative number.
  int64_t Distance(int from_phase, int64_t passes) const;

  // By the index of a pass, which may lie outside the layer's range.
  int PhaseOf(int64_t pass) const;
  int64_t Position(int64_t pass) const { return start + Distance(phase, pass); }
  NozzleRange RangeOf(int64_t pass) const { return RangeAt(phase + pass); }
  Identifiers IdentifiersOf(int64_t pass) const;
  Pass PassAt(int64_t pass) const { return PassAt(pass, Position(pass)); }
  Pass PassAt(int64_t pass, int64_t position) const;

  // The number of passes whose position is not beyond `last`.
  int64_t CountPasses(int64_t last) const;

  // The passes from an index on, or from a position on, up to the first that lies beyond `last`.
  // Neither costs more for starting deep in the layer.
  PassWalk PassesFrom(int64_t pass, int64_t last) const;
  PassWalk PassesBetween(int64_t first, int64_t last) const;
};

// A range that is its own iterator.
class PassWalk {
 public:
  PassWalk(const Layer& layer, int64_t pass, int64_t last)
      : m_layer(layer), m_pass(layer.PassAt(pass)), m_last(last) {}

  PassWalk begin() const { return *this; }
  std::default_sentinel_t end() const { return {}; }

  const Pass& operator*() const { return m_pass; }
  bool operator==(std::default_sentinel_t) const {
    return m_layer.feeds.empty() || m_pass.position > m_last;
  }
  PassWalk& operator++() {
    m_budget.Spend();
    m_pass = m_layer.PassAt(m_pass.index + 1, m_pass.position + m_layer.FeedAt(m_pass.phase));
    return *this;
  }

 private:
  const Layer& m_layer;
  Pass m_pass;
  int64_t m_last;
  PassBudget m_budget;
};

// `value` within a cycle of `length`; 0 when there is no cycle.
int CyclePosition(int64_t value, size_t length);

}  // namespace kvcg::weave

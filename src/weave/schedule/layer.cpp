/*
 * Finds where a layer's passes stand and what they print with, by reading its cyclic tables at a
 * phase. Distance jumps over whole cycles, and CountPasses goes the other way, from a raster to a
 * number of passes. PassesBetween uses that count to start a walk deep in the layer.
 */
#include "weave/schedule/layer.h"

#include <numeric>

#include "platform/arithmetic.h"

namespace kvcg::weave {
namespace {

template <class T>
T Cyclic(Table<T> table, int64_t index) {
  return EntryOrZero(table, CyclePosition(index, table.size()));
}

}  // namespace

int CyclePosition(int64_t value, size_t length) {
  return length == 0 ? 0 : static_cast<int>(FloorMod(value, static_cast<int64_t>(length)));
}

int Layer::FeedAt(int64_t at_phase) const { return Cyclic(feeds, at_phase); }

NozzleRange Layer::RangeAt(int64_t at_phase) const { return Cyclic(ranges, at_phase); }

// An empty table means no mask at all, not mask 0.
std::optional<uint16_t> Layer::MaskAt(int64_t at_phase) const {
  if (masks.empty()) return std::nullopt;
  return Cyclic(masks, at_phase);
}

int Layer::IdentifierAt(int64_t at_phase) const { return Cyclic(identifiers, at_phase); }

int64_t Layer::SumOfFeeds() const { return std::accumulate(feeds.begin(), feeds.end(), int64_t{}); }

int64_t Layer::Distance(int from_phase, int64_t passes) const {
  if (feeds.empty()) return 0;
  const int rest = CyclePosition(passes, feeds.size());
  // Taking off the rest first makes the division exact for negative counts too: with feeds 3 and 5
  // from phase 0, -1 pass has a rest of 1, and -8 + 3 gives -5.
  int64_t distance = (passes - rest) / cycle_length() * cycle_feed;
  for (int i = 0; i < rest; ++i) distance += FeedAt(from_phase + i);
  return distance;
}

int Layer::PhaseOf(int64_t pass) const { return CyclePosition(phase + pass, feeds.size()); }

Identifiers Layer::IdentifiersOf(int64_t pass) const {
  return {IdentifierAt(identifier_phase + pass),
          Cyclic(second_identifiers, second_identifier_phase + pass)};
}

Pass Layer::PassAt(int64_t pass, int64_t position) const {
  const int at = PhaseOf(pass);
  return {pass, position, at, RangeAt(at), IdentifiersOf(pass), MaskAt(at)};
}

int64_t Layer::CountPasses(int64_t last) const {
  if (last < start) return 0;
  if (cycle_feed < 1 || feeds.empty()) throw kErrUnusableMode;
  // Feeds 3 and 5 from start 0 with last 9 leave a rest of 1: one pass more than a full cycle, so
  // 3 passes, at 0, 3 and 8.
  int64_t rest = (last - start) % cycle_feed;
  int passes = 0;
  for (; rest >= 0 && passes < cycle_length(); ++passes) rest -= FeedAt(phase + passes);
  const int64_t cycles = (last - start) / cycle_feed;
  // Keeps the count within 32 bits.
  if (cycles >= INT32_MAX / cycle_length()) throw kErrUnusableMode;
  return cycles * cycle_length() + passes;
}

PassWalk Layer::PassesFrom(int64_t pass, int64_t last) const { return {*this, pass, last}; }

PassWalk Layer::PassesBetween(int64_t first, int64_t last) const {
  const bool has_passes = !feeds.empty() && first <= last;
  // Pass 0 stands at start, already beyond this end, so the walk is empty.
  if (!has_passes) return PassesFrom(0, start - 1);
  return PassesFrom(CountPasses(first - 1), last);
}

}  // namespace kvcg::weave

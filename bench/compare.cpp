#include "bench/compare.h"

#include <algorithm>
#include <limits>

namespace kvcg::bench {
namespace {

double SecondsOf(const std::function<void()>& work, clockid_t clock) {
  timespec start, end;
  clock_gettime(clock, &start);
  work();
  clock_gettime(clock, &end);
  return (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
}

}  // namespace

void Compare(benchmark::State& state, const Comparison& comparison,
             const std::function<void()>& ours, const std::function<void()>& peer) {
  double our_best = std::numeric_limits<double>::infinity();
  double peer_best = our_best;
  while (state.KeepRunning()) {
    our_best = std::min(our_best, SecondsOf(ours, comparison.clock));
    peer_best = std::min(peer_best, SecondsOf(peer, comparison.clock));
  }
  state.counters["ours"] = comparison.pixels / our_best;
  state.counters["peer"] = comparison.pixels / peer_best;
  state.counters["ratio"] = peer_best / our_best;
  state.counters["reach"] = comparison.reach;
  state.SetLabel(comparison.peer);
}

}  // namespace kvcg::bench

/*
 * Times two pieces of work in alternation and reports them as benchmark counters. TimeInTurns
 * calls SecondsOf for each side and keeps the shortest times; Compare turns those into speeds,
 * while ReportCost takes figures that its caller has already worked out. Both end in Report, so a
 * ratio above 1 is a gain in Compare but a higher cost in ReportCost.
 */
#include "bench/compare.h"

#include <malloc.h>

#include <algorithm>
#include <limits>
#include <string>

namespace kvcg::bench {
namespace {

void Report(benchmark::State& state, double ours, double peer, const std::string& label) {
  state.counters["ours"] = ours;
  state.counters["peer"] = peer;
  state.counters["ratio"] = ours / peer;
  state.SetLabel(label);
}

}  // namespace

double SecondsOf(const std::function<void()>& work, clockid_t clock) {
  // A filter starts with an empty heap, so no run may find the last one's memory ready.
  malloc_trim(0);
  timespec start, end;
  clock_gettime(clock, &start);
  work();
  clock_gettime(clock, &end);
  // The nanosecond part may be negative: from 1.9 s to 3.1 s is 2 - 0.8 = 1.2.
  return (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
}

Seconds TimeInTurns(benchmark::State& state, const std::function<void()>& ours,
                    const std::function<void()>& peer, clockid_t clock) {
  // Infinity lets the first run of each side replace it.
  constexpr double kNever = std::numeric_limits<double>::infinity();
  Seconds best{kNever, kNever};
  while (state.KeepRunning()) {
    best.ours = std::min(best.ours, SecondsOf(ours, clock));
    best.peer = std::min(best.peer, SecondsOf(peer, clock));
  }
  return best;
}

void Compare(benchmark::State& state, const Comparison& comparison,
             const std::function<void()>& ours, const std::function<void()>& peer) {
  const Seconds best = TimeInTurns(state, ours, peer, comparison.clock);
  const double millions = comparison.pixels / 1e6;
  Report(state, millions / best.ours, millions / best.peer,
         std::string("Mpx/s; ") + comparison.peer);
  state.counters["reach"] = comparison.reach;
}

void ReportCost(benchmark::State& state, const Cost& cost) {
  Report(state, cost.ours, cost.peer, cost.label);
  state.counters["limit"] = cost.limit;
}

}  // namespace kvcg::bench

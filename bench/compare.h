// Times our code beside a peer. A row of the table is one function in any file of this folder:
//
//   void Rhv2Strips(benchmark::State& state, Picture picture) {
//     const tools::Image page = MakePage(picture, 4);
//     Compare(state, {.peer = "libpng", .reach = 2, .pixels = PixelsOf(page)},
//             [&] { /* ours */ }, [&] { /* the peer's */ });
//   }
//   KVCG_COMPARISON(Rhv2Strips);
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>

#include "bench/pictures.h"

namespace kvcg::bench {

struct Comparison {
  const char* peer;
  double reach;   // the ratio that the project aims at
  double pixels;  // that one run of either side works through
  // Processor time is what a busy machine disturbs least. Threads need CLOCK_MONOTONIC.
  clockid_t clock = CLOCK_PROCESS_CPUTIME_ID;
};

void Compare(benchmark::State& state, const Comparison& comparison,
             const std::function<void()>& ours, const std::function<void()>& peer);

// The parts of Compare, for a row in which less is better.

double SecondsOf(const std::function<void()>& work, clockid_t clock);

struct Seconds {
  double ours;
  double peer;
};

// The two take turns, so that both meet the same conditions, and the best run of each counts.
Seconds TimeInTurns(benchmark::State& state, const std::function<void()>& ours,
                    const std::function<void()>& peer, clockid_t clock = CLOCK_PROCESS_CPUTIME_ID);

struct Cost {
  double ours;
  double peer;
  double limit;       // of their ratio
  const char* label;  // their unit, and what the peer is
};

void ReportCost(benchmark::State& state, const Cost& cost);

inline constexpr int kRuns = 21;

}  // namespace kvcg::bench

#define KVCG_COMPARISON(function)                                                   \
  BENCHMARK_CAPTURE(function, photograph, Picture::kPhotograph)->Iterations(kRuns); \
  BENCHMARK_CAPTURE(function, drawing, Picture::kDrawing)->Iterations(kRuns)

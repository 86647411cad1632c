// What a piece of work takes of the machine.
#pragma once

#include <functional>

namespace kvcg::bench {

struct Footprint {
  double seconds;    // of all its threads on the processors
  double mebibytes;  // resident at the peak, less what was there before: heap, stacks and code
};

// Runs `work` in a process of its own, so that nothing else has raised the peak.
Footprint FootprintOf(const std::function<void()>& work);

}  // namespace kvcg::bench

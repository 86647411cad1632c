// Seeded random explorers. Each run draws its case from a seed of its own, so that a failure names
// the one seed that repeats it: KVCG_EXPLORE_SEED=S KVCG_EXPLORE_RUNS=1 runs that case alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/data.h"

namespace kvcg::test {

// Sanitized builds run each case many times slower, so they try a tenth of the cases.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kExploreShare = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr int kExploreShare = 10;
#else
inline constexpr int kExploreShare = 1;
#endif
#else
inline constexpr int kExploreShare = 1;
#endif

inline uint32_t ExploreSetting(const char* name, uint32_t otherwise) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : otherwise;
}

// Calls run(seed, random) for `runs` seeds in a row and stops at the first seed whose run fails.
template <class Run>
void Explore(int runs, Run run) {
  const uint32_t first = ExploreSetting("KVCG_EXPLORE_SEED", 1);
  const uint32_t count =
      ExploreSetting("KVCG_EXPLORE_RUNS", (runs + kExploreShare - 1) / kExploreShare);
  for (uint32_t seed = first; seed < first + count; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " (KVCG_EXPLORE_SEED=" + std::to_string(seed) +
                 " KVCG_EXPLORE_RUNS=1 repeats it)");
    Random random(seed);
    run(seed, random);
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace kvcg::test

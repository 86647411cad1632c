// These tests are worth their name only while the shared library is what answers them.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kvcg/core.h"
#include "kvcg/frontend.h"
#include "platform/cpu.h"

namespace kvcg::test {
namespace {

template <class Function>
std::string FileThatHolds(Function* function) {
  Dl_info info;
  return dladdr(reinterpret_cast<void*>(function), &info) ? info.dli_fname : "";
}

// The tools bring a static platform/ with them. Its switch would not reach the library's kernels.
TEST(SharedLibrary, HoldsTheEntryPointsAndTheSwitchToPortableCode) {
  EXPECT_THAT(
      (std::vector{FileThatHolds(kvcgStartJob), FileThatHolds(InitJob), FileThatHolds(UseAvx2)}),
      testing::Each(testing::EndsWith("/libkvcg.so.1")));
}

}  // namespace
}  // namespace kvcg::test

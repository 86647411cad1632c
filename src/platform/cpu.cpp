/*
 * Tests the processor once, on the first call, and allows vector code only while no
 * PortableCodeOnly lives; counting those scopes lets them nest or overlap.
 */
#include "platform/cpu.h"

#include <atomic>

namespace kvcg {
namespace {

std::atomic<int> g_portable_scopes;

}  // namespace

bool UseAvx2() {
  static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                                __builtin_cpu_supports("bmi2");
  return supported && g_portable_scopes.load(std::memory_order_relaxed) == 0;
}

PortableCodeOnly::PortableCodeOnly() { ++g_portable_scopes; }
PortableCodeOnly::~PortableCodeOnly() { --g_portable_scopes; }

}  // namespace kvcg

/*
 * Numbers the requests made to one chosen service and refuses those that the fault in force names,
 * while counting heap blocks in use. The linker's wrap option sends C library calls to the __wrap_
 * functions; those that can fail ask IsRefused, then fail as the C function would or go on to the
 * __real_ one. The replaced new and delete take the same way, so C and C++ allocations share one
 * numbering and one count. Outside a FaultScope nothing is numbered or refused.
 */
#include "tests/failures/faults.h"

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <new>
#include <optional>
#include <string_view>

namespace kvcg::test {
namespace {

std::optional<Fault> g_fault;
std::atomic<int64_t> g_requests;
std::atomic<int64_t> g_live_blocks;
std::array<size_t, 1 << 16> g_chains;

// Hashes the return addresses of up to 64 innermost frames, so requests that come by the same path
// get the same number. Addresses make it comparable only within one run of the program.
size_t CallChain() {
  void* callers[64];
  const int depth = backtrace(callers, std::size(callers));
  return std::hash<std::string_view>()({reinterpret_cast<char*>(callers), depth * sizeof(void*)});
}

void* Counted(void* block) {
  if (block != nullptr) ++g_live_blocks;
  return block;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
  constexpr const char* kRefusals[] = {"", ", answered with too many", ", answered with -1",
                                       ", all but its last byte taken"};
  const int refusal =
      fault.service == Service::kPrintStream ? 1 + static_cast<int>(fault.refusal) : 0;
  return out << "request " << fault.request << (fault.lasting ? " and all after it" : " alone")
             << kRefusals[refusal];
}

FaultScope::FaultScope(const Fault& fault) {
  g_requests = 0;
  g_fault = fault;
}

// Leaves the request count and the chains in place, so that CallChains can be read once the scope
// has ended.
FaultScope::~FaultScope() { g_fault.reset(); }

std::vector<size_t> CallChains() { return {g_chains.begin(), g_chains.begin() + g_requests}; }

bool IsRefused(Service service) {
  if (!g_fault || g_fault->service != service) return false;
  const int64_t request = g_requests++;
  if (g_fault->request == Fault::kNone) {
    g_chains.at(request) = CallChain();
    return false;
  }
  // With request 3, a lone fault refuses 3 and lets 4 pass; a lasting one refuses 3, 4 and so on.
  return g_fault->lasting ? request >= g_fault->request : request == g_fault->request;
}

int64_t LiveBlocks() { return g_live_blocks; }

}  // namespace kvcg::test

using namespace kvcg::test;

extern "C" {

decltype(malloc) __real_malloc;
decltype(calloc) __real_calloc;
decltype(realloc) __real_realloc;
decltype(free) __real_free;
decltype(pthread_create) __real_pthread_create;
decltype(write) __real_write;

void* __wrap_malloc(size_t size) {
  return IsRefused(Service::kMemory) ? nullptr : Counted(__real_malloc(size));
}

void* __wrap_calloc(size_t count, size_t size) {
  return IsRefused(Service::kMemory) ? nullptr : Counted(__real_calloc(count, size));
}

void* __wrap_realloc(void* block, size_t size) {
  // This makes a new block, so it has to go through the path that counts it.
  if (block == nullptr) return __wrap_malloc(size);
  // A refusal leaves the old block valid and still counted, as a failed realloc does.
  return IsRefused(Service::kMemory) ? nullptr : __real_realloc(block, size);
}

void __wrap_free(void* block) {
  if (block != nullptr) --g_live_blocks;
  __real_free(block);
}

int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                          void* (*start)(void*), void* argument) {
  // Threads report failure by the returned code, not through errno.
  if (IsRefused(Service::kThreads)) return EAGAIN;
  return __real_pthread_create(thread, attributes, start, argument);
}

ssize_t __wrap_write(int descriptor, const void* bytes, size_t count) {
  if (!IsRefused(Service::kDisk)) return __real_write(descriptor, bytes, count);
  errno = ENOSPC;
  return -1;
}

// With the clock stopped, two streams can be compared whole and a job log's name is known ahead.
time_t __wrap_time(time_t* copy) {
  constexpr time_t kNow = 1'000'000'000;
  if (copy != nullptr) *copy = kNow;
  return kNow;
}

}  // extern "C"

void* operator new(size_t size, const std::nothrow_t&) noexcept { return __wrap_malloc(size); }
void* operator new(size_t size) {
  // Goes through the nothrow form so that one `new` makes just one request.
  void* block = operator new(size, std::nothrow);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](size_t size) { return operator new(size); }

void operator delete(void* block) noexcept { __wrap_free(block); }
void operator delete(void* block, size_t) noexcept { __wrap_free(block); }
void operator delete[](void* block) noexcept { __wrap_free(block); }
void operator delete[](void* block, size_t) noexcept { __wrap_free(block); }

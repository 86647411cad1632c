// Makes the library's neighbours fail. The program replaces `new` and is linked with wrappers
// around some functions of the C library, so the library under test is the one that is shipped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <utility>
#include <vector>

namespace kvcg::test {

enum class Service {
  kMemory,  // `new` and the C heap, and through that the filter's and the engines' allocators
  kPrintStream,
  kThreads,
  kDisk,  // writes to a file
};

// How the print stream answers a write that it refuses.
enum class Refusal {
  kExcessCount,  // takes nothing and claims a byte more; the core's spool function says no
  kError,        // takes nothing and answers -1; the core's spool function says no
  kAllButOne,    // takes all but the last byte and says so; the core's spool function says no
};

struct Fault {
  static constexpr int64_t kNone = -1;

  Service service = Service::kMemory;
  int64_t request = kNone;  // the first that is refused, counted from 0
  bool lasting = false;     // so are all after it
  Refusal refusal = Refusal::kExcessCount;
};

std::ostream& operator<<(std::ostream& out, const Fault& fault);

// Holds a fault in force. One at a time.
class FaultScope {
 public:
  explicit FaultScope(const Fault& fault);
  ~FaultScope();
  FaultScope(const FaultScope&) = delete;
  FaultScope& operator=(const FaultScope&) = delete;
};

// After a fault that refused nothing: for each request to its service, a number that stands for the
// chain of calls that made it.
std::vector<size_t> CallChains();

// Counts a request. For the services that a test provides itself.
bool IsRefused(Service service);

// Blocks that have been allocated and not yet freed, in the whole program.
int64_t LiveBlocks();

// Keeps the library's warnings out of the test's output. A sanitizer's report still gets through.
class QuietErrors {
 public:
  ~QuietErrors() { std::fclose(std::exchange(stderr, m_previous)); }

 private:
  FILE* m_previous = std::exchange(stderr, std::fopen("/dev/null", "w"));
};

}  // namespace kvcg::test

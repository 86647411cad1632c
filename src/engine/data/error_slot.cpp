// The process-wide error slot.
#include "engine/data/error_slot.h"

#include <atomic>

namespace kvcg {
namespace {

// One atomic int, in which 0 means empty, serves all threads without a lock; the exchange against
// 0 keeps a later code from replacing an earlier one.
std::atomic<int> first_code{0};

}  // namespace

void DQMSetErrorInfo(int code) noexcept {
  if (code == 0) {
    first_code.store(0);
  } else {
    int empty = 0;
    first_code.compare_exchange_strong(empty, code);
  }
}

int DQMGetErrorInfo(const char** text) noexcept {
  if (text != nullptr) *text = "";
  return first_code.load();
}

void RecordAndThrow(int code) {
  DQMSetErrorInfo(code);
  throw code;
}

}  // namespace kvcg

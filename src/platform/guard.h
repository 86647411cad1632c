// Keeps exceptions from leaving an entry point.
#pragma once

#include <new>
#include <stdexcept>

namespace kvcg {

// What an entry point answers for exceptions that carry no code. A thrown `int` is its own code.
struct FailureCodes {
  int out_of_memory;
  int other;
};

// Returns the result of `body`, or the code of what it throws. That code is shown to `report`
// first, which must not throw.
template <class Body, class Report>
int Guard(const FailureCodes& codes, Body&& body, Report&& report) noexcept {
  int code;
  try {
    return static_cast<int>(body());
  } catch (int thrown) {
    code = thrown;
  } catch (const std::bad_alloc&) {
    code = codes.out_of_memory;
  } catch (const std::length_error&) {
    code = codes.out_of_memory;
  } catch (...) {
    code = codes.other;
  }
  report(code);
  return code;
}

template <class Body>
int Guard(const FailureCodes& codes, Body&& body) noexcept {
  return Guard(codes, body, [](int) {});
}

// Runs one step of a larger operation, which has one code for all that can go wrong in it.
template <class Step>
decltype(auto) FailingAs(int code, Step&& step) {
  try {
    return step();
  } catch (...) {
    throw code;
  }
}

}  // namespace kvcg

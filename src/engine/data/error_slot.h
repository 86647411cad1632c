// How the engine fails: by throwing, and by noting the first cause in a process-wide slot.
#pragma once

#include "platform/guard.h"

namespace kvcg {

// Thrown for a failure that has no code of its own.
inline constexpr int kRefused = 1;

// Keeps the first code until 0 clears it. Any thread may call it.
void DQMSetErrorInfo(int code) noexcept;

// There are no texts: `text`, if given, is set to an empty one.
int DQMGetErrorInfo(const char** text = nullptr) noexcept;

[[noreturn]] void RecordAndThrow(int code);

// Throws `code` unless the condition holds.
inline void Require(bool condition, int code = kRefused) {
  if (!condition) throw code;
}

// The same, and records the code.
inline void RequireOrRecord(bool condition, int code) {
  if (!condition) RecordAndThrow(code);
}

// Throws `code`, and records a closer description of what went wrong.
inline void RequireWithCause(bool condition, int code, int cause) {
  if (!condition) DQMSetErrorInfo(cause);
  Require(condition, code);
}

// Runs a step that knows nothing of the slot, and records the code that it throws.
template <class Step>
decltype(auto) RecordingFailure(Step&& step) {
  try {
    return step();
  } catch (int code) {
    if (code != kRefused) DQMSetErrorInfo(code);
    throw;
  }
}

}  // namespace kvcg

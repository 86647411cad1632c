// Bounded string functions.
#pragma once

#include <cstddef>

namespace kvcg {

// The longest name or path that the core takes.
inline constexpr size_t kMaxPath = 260;

// Writes the length of `text`; false when it is above `limit`.
bool String_Length(const char* text, size_t limit, size_t* length);

// Copies `source` with its terminator. When that does not fit, leaves an empty string.
bool String_Copy(char* destination, size_t capacity, const char* source);

inline bool IsEmptyText(const char* text) { return text == nullptr || *text == '\0'; }

// A string argument for a log format.
inline const char* OrNull(const char* text) { return text != nullptr ? text : "(null)"; }

}  // namespace kvcg

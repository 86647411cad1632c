/*
 * Measures and copies C strings against a limit and tells by the result whether they fitted.
 */
#include "platform/text.h"

#include <cstring>

namespace kvcg {

bool String_Length(const char* text, size_t limit, size_t* length) {
  *length = std::strlen(text);
  return *length <= limit;
}

bool String_Copy(char* destination, size_t capacity, const char* source) {
  // The search stops at `capacity`; reaching it means no room for the terminator. Three letters
  // need a capacity of 4.
  const size_t length = strnlen(source, capacity);
  if (length < capacity) {
    std::memcpy(destination, source, length + 1);
    return true;
  }
  if (capacity > 0) *destination = '\0';
  return false;
}

}  // namespace kvcg

/*
 * Splits the system clock into local calendar fields.
 */
#include "platform/local_time.h"

#include <ctime>

namespace kvcg {

LocalTime GetLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills a tm of the caller's own, so threads share no buffer.
  localtime_r(&now, &local);
  const auto word = [](int value) { return static_cast<uint16_t>(value); };
  // tm counts years from 1900 and months from 0: a tm_year of 125 becomes 2025, a tm_mon of 0
  // becomes 1.
  return {.year = word(local.tm_year + 1900),
          .month = word(local.tm_mon + 1),
          .weekday = word(local.tm_wday),
          .day = word(local.tm_mday),
          .hour = word(local.tm_hour),
          .minute = word(local.tm_min),
          .second = word(local.tm_sec),
          .milliseconds = 0};
}

}  // namespace kvcg

// The time of day, for time stamps and log names.
#pragma once

#include <cstdint>

namespace kvcg {

struct LocalTime {
  uint16_t year;
  uint16_t month;    // 1 to 12
  uint16_t weekday;  // 0 is Sunday
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t milliseconds;  // always 0
};

LocalTime GetLocalTime();

}  // namespace kvcg

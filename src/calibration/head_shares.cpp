#include "calibration/head_shares.h"

namespace kvcg::calibration {

int GroupShare(const HeadPercentages& percent, size_t heads, uint8_t mask) {
  // With two heads, any mask that does not name one of them alone means both.
  if (heads == 2 && mask > 0b10) mask = 0b11;

  int members = 0;
  int least_inside = 100;
  int greatest_outside = 0;
  for (size_t head = 0; head < heads; ++head) {
    if (mask >> head & 1) {
      ++members;
      least_inside = std::min(least_inside, percent[head]);
    } else {
      greatest_outside = std::max(greatest_outside, percent[head]);
    }
  }
  return members * std::max(0, least_inside - greatest_outside);
}

}  // namespace kvcg::calibration

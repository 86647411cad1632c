// Brightness and contrast are straight lines that ease into black and white along cubics.
#include "engine/data/tone_curve.h"

#include <algorithm>
#include <cstdint>

namespace kvcg {
namespace {

constexpr int kLogLimit = 512;

// 5000 ln p for the primes below that limit.
constexpr int LogTable[] = {
    3466,  5493,  8047,  9730,  11989, 12825, 14166, 14722, 15677, 16836, 17170, 18055, 18568,
    18806, 19251, 19851, 20388, 20554, 21023, 21313, 21452, 21847, 22094, 22443, 22874, 23076,
    23174, 23364, 23457, 23637, 24221, 24376, 24600, 24672, 25020, 25086, 25281, 25469, 25590,
    25766, 25937, 25992, 26261, 26313, 26416, 26467, 26759, 27036, 27125, 27169, 27255, 27382,
    27424, 27627, 27745, 27861, 27974, 28011, 28120, 28192, 28227, 28401, 28634, 28699, 28731,
    28795, 29011, 29100, 29247, 29275, 29332, 29417, 29527, 29608, 29688, 29740, 29818, 29920,
    29970, 30069, 30189, 30213, 30331, 30354, 30422, 30468, 30535, 30623, 30667, 30689, 30732,
    30859, 30941, 30982, 31063, 31103, 31162};

// A sieve: each power of a prime adds the prime's logarithm to all its multiples.
constexpr auto kLogs = [] {
  std::array<int, kLogLimit> logs{};
  const int* next = LogTable;
  for (int prime = 2; prime < kLogLimit; ++prime) {
    if (logs[prime] != 0) continue;
    for (int power = prime; power < kLogLimit; power *= prime) {
      for (int n = power; n < kLogLimit; n += power) logs[n] += *next;
    }
    ++next;
  }
  return logs;
}();

int ClampTone(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, 255)); }

// The line through (pivot, pivot) with a slope in percent.
int64_t Line(int64_t value, int slope, int pivot) {
  return (value * slope + (100 - slope) * pivot) / 100;
}

// The cubic that is flat at (end, end) and has the line's slope at `joint`.
int64_t Ease(int64_t value, int slope, int joint, int end) {
  const int64_t factor = slope * 65536 / (3 * (joint - end) * (joint - end));
  const int64_t distance = value - end;
  return factor * distance * distance * distance / 6553600 + end;
}

// 255 (x / 255)^exponent, the exponent in 1/2048: the last y whose lower half-step is not above it.
int Power(int x, int exponent) {
  if (x == 0 || x == 255) return x;
  const int offset = (exponent - 2048) * LogInteger(255) - 7113368;
  const int target = exponent * LogInteger(x);
  int y = 0;
  while (y < 255 && 2048 * LogInteger(2 * y + 1) + offset <= target) ++y;
  return y;
}

}  // namespace

int LogInteger(int n) { return kLogs.at(n); }

void AdjustBrightness(ToneCurve& curve, int brightness) {
  if (brightness == 0) return;
  const int slope = 10000 / (100 - std::abs(brightness));
  if (brightness < 0) {
    const int joint = (3 * slope - 300) * 256 / (2 * slope);
    for (int& v : curve) v = ClampTone(v < joint ? Ease(v, slope, joint, 0) : Line(v, slope, 256));
  } else {
    const int joint = (300 - slope) * 256 / (2 * slope);
    for (int& v : curve) v = ClampTone(v < joint ? Line(v, slope, 0) : Ease(v, slope, joint, 256));
  }
}

void AdjustContrast(ToneCurve& curve, int contrast) {
  if (contrast <= 0) {
    for (int& v : curve) v = ClampTone(Line(v, 100 + contrast, 128));
    return;
  }
  const int slope = 10000 / (100 - contrast);
  const int dark = (3 * slope - 300) * 128 / (2 * slope);
  const int light = (slope + 300) * 128 / (2 * slope);
  for (int& v : curve) {
    if (v < dark) {
      v = ClampTone(Ease(v, slope, dark, 0));
    } else {
      v = ClampTone(v < light ? Line(v, slope, 128) : Ease(v, slope, light, 256));
    }
  }
}

void AdjustStrengthAndGamma(std::array<ToneCurve, 3>& curves, const std::array<int, 3>& strengths,
                            int gamma, int lut_gamma) {
  const int exponent = 2048 * (gamma * 100 / lut_gamma) / 100;
  for (int x = 0; x < 256; ++x) {
    const int change = gamma == lut_gamma ? 0 : Power(x, exponent) - x;
    for (size_t c = 0; c < curves.size(); ++c) {
      curves[c][x] = ClampTone(curves[c][x] + strengths[c] + change);
    }
  }
}

}  // namespace kvcg

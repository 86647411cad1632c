// The coder itself, for the portable and the vector code alike. Runs are found in bit masks that
// say which bytes equal their right neighbour; a `Window` makes such a mask for kWidth bytes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/bytes.h"

namespace kvcg::weave {

constexpr size_t kLongestRepeat = 128;
constexpr size_t kLongestLiteral = 127;

struct RunLengthRule {
  size_t shortest_run;  // 1 to kLongestRepeat
  bool long_literals;
};

template <class Window, bool kWrites>
class RunLengthCoder {
 public:
  RunLengthCoder(Bytes line, uint8_t* code, RunLengthRule rule)
      : m_line(line.data()), m_count(line.size()), m_code(code), m_rule(rule) {}

  size_t Encode() {
    size_t at = 0;
    while (m_count - at >= m_rule.shortest_run) {
      const size_t limit = std::min(at + kLongestLiteral, m_count);
      Run run = NextRepeat(at, limit);
      // Unsigned, so that a run right at `at` does not count as one inside the literal.
      if (m_rule.long_literals && run.start - at - 1 < m_rule.shortest_run - 1) {
        run = NextRepeat(at + m_rule.shortest_run, limit);
      }
      PutLiteral(at, run.start - at);
      if (run.length != 0) PutRepeat(run);
      at = run.start + run.length;
    }
    if (at < m_count) PutLiteral(at, m_count - at);
    return m_size;
  }

 private:
  static constexpr size_t kWidth = Window::kWidth;
  static constexpr size_t kCopyWidth = 32;

  struct Run {
    size_t start;
    size_t length;
  };

  // Bit i: byte at + i equals the one after it. Nothing past the line is read, or equal.
  uint64_t EqualsAt(size_t at) const {
    if (at + kWidth < m_count) [[likely]] {
      return Window::Equals(m_line + at);
    }
    if (m_count > kWidth) {
      const size_t last = m_count - kWidth - 1;
      return Window::Equals(m_line + last) >> 1 >> (at - last - 1);
    }
    uint64_t equals = 0;
    for (size_t i = at; i + 1 < m_count; ++i) {
      equals |= uint64_t{m_line[i] == m_line[i + 1]} << (i - at);
    }
    return equals;
  }

  size_t RunAt(size_t start) const {
    size_t length = 1;
    for (size_t step = kWidth; step == kWidth && length < kLongestRepeat; length += step) {
      step = std::countr_one(EqualsAt(start + length - 1));
    }
    return std::min(length, kLongestRepeat);
  }

  // The first run that starts in [at, limit) and is long enough; else an empty one at `limit`.
  Run NextRepeat(size_t at, size_t limit) const {
    if (m_rule.shortest_run == 1) return {at, RunAt(at)};
    while (at < limit) {
      const uint64_t equals = EqualsAt(at);
      // Two or three equal bytes are all that is looked for; a longer rule is checked below.
      const uint64_t starts = equals & equals >> (m_rule.shortest_run > 2);
      if (starts == 0) {
        at += kWidth - 1;
        continue;
      }
      const size_t skipped = std::countr_zero(starts);
      at += skipped;
      if (at >= limit) break;
      size_t length = std::countr_one(equals >> skipped) + 1;
      if (skipped + length > kWidth) length = RunAt(at);
      if (length >= m_rule.shortest_run) return {at, length};
      at += length;
    }
    return {limit, 0};
  }

  // An empty literal leaves nothing behind; writing it all the same saves a branch that cannot be
  // predicted. So does copying in whole steps, for which twice the line's size is room enough.
  void PutLiteral(size_t start, size_t length) {
    if constexpr (kWrites) {
      uint8_t* const out = m_code + m_size + 1;
      out[-1] = static_cast<uint8_t>(length - 1);
      if (start + length + kCopyWidth <= m_count) [[likely]] {
        size_t copied = 0;
        do {
          std::memcpy(out + copied, m_line + start + copied, kCopyWidth);
        } while ((copied += kCopyWidth) < length);
      } else {
        std::memcpy(out, m_line + start, length);
      }
    }
    m_size += length + (length != 0);
  }

  void PutRepeat(const Run& run) {
    if constexpr (kWrites) {
      m_code[m_size] = static_cast<uint8_t>(1 - run.length);
      m_code[m_size + 1] = m_line[run.start];
    }
    m_size += 2;
  }

  const uint8_t* m_line;
  size_t m_count;
  uint8_t* m_code;
  RunLengthRule m_rule;
  size_t m_size = 0;
};

// Without `code`, only the size is worked out.
template <class Window>
size_t EncodeRuns(Bytes line, uint8_t* code, RunLengthRule rule) {
  return code != nullptr ? RunLengthCoder<Window, true>(line, code, rule).Encode()
                         : RunLengthCoder<Window, false>(line, code, rule).Encode();
}

size_t EncodeRunsAvx2(Bytes line, uint8_t* code, RunLengthRule rule);

}  // namespace kvcg::weave

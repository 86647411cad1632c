// Chooses the modes for one part of a line and writes them.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "imaging/rhv2/modes.h"

namespace kvcg::rhv2 {
namespace {

// Runs are found and codes stored a word at a time, which relies on the first byte being the
// lowest.
static_assert(std::endian::native == std::endian::little);

// Nearer values are cheaper as a residual than as a run of the other value.
constexpr int kMaxNearDistance = 7;

constexpr auto kModeCodes = [] {
  std::array<std::array<Code, kModeCount + 1>, std::size(kModeOrder)> codes;
  for (size_t context = 0; context < codes.size(); ++context) {
    for (int place = 0; place < kModeCount; ++place) {
      codes[context][kModeOrder[context][place]] = OnesThenZero(place);
    }
  }
  return codes;
}();

uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// How many of the first `limit` bytes agree.
size_t MatchLength(const uint8_t* one, const uint8_t* other, size_t limit) {
  size_t length = 0;
  for (; length + sizeof(uint64_t) <= limit; length += sizeof(uint64_t)) {
    const uint64_t difference = LoadWord(one + length) ^ LoadWord(other + length);
    if (difference != 0) return length + std::countr_zero(difference) / 8;
  }
  while (length < limit && one[length] == other[length]) ++length;
  return length;
}

class BitWriter {
 public:
  explicit BitWriter(MutableBytes out) : m_out(out) {}

  // Four codes may be added between two flushes.
  void Add(Code code) {
    m_bits |= uint64_t{code.code} << m_count;
    m_count += code.leng;
  }

  // The last, partial byte is stored too, and again when it has grown.
  void Flush() {
    if (m_length + sizeof m_bits <= m_out.size()) [[likely]] {
      const uint64_t word = m_bits;
      std::memcpy(&m_out[m_length], &word, sizeof word);
    } else {
      for (size_t i = m_length; i < m_out.size(); ++i) m_out[i] = m_bits >> 8 * (i - m_length);
    }
    m_length += m_count / 8;
    m_bits >>= m_count & ~7;
    m_count %= 8;
  }

  size_t length() const { return m_length + (m_count > 0); }

 private:
  MutableBytes m_out;
  size_t m_length = 0;
  uint64_t m_bits = 0;
  unsigned m_count = 0;
};

class Coder {
 public:
  Coder(Bytes part, const Above& above, const ModeState& state, MutableBytes out)
      : m_line(part.data()), m_width(part.size()), m_above(above), m_state(state), m_out(out) {}

  size_t Run() {
    while (m_x < m_width) {
      Step();
      m_out.Flush();
    }
    return m_out.length();
  }

  const ModeState& state() const { return m_state; }

 private:
  void Step() {
    const uint8_t value = m_line[m_x];
    if (value == m_above.values[m_x]) {
      AddMode(kAboveRun);
      AddRun(MatchLength(m_line + m_x, &m_above.values[m_x], m_width - m_x));
      m_state.NoteValue(m_line[m_x - 1]);
    } else if (value == m_state.last) {
      AddMode(kLastRun);
      AddCountedRun(1 + RepeatsOf(m_x));
    } else if (value == m_state.other && std::abs(value - m_state.last) > kMaxNearDistance) {
      AddMode(kOtherRun);
      AddCountedRun(1 + RepeatsOf(m_x));
      m_state.NoteValue(value);
      m_state.context = kAfterOther;
    } else if (m_x + 1 == m_width || m_line[m_x + 1] == value) {
      Single();
    } else {
      Literals();
    }
  }

  void Single() {
    const size_t run = RepeatsOf(m_x);
    const bool implied = m_state.context == kAfterSingle && run == m_state.repeated_run;
    AddMode(implied ? kSingleAgain : kSingle);
    AddResidual(m_x);
    m_state.NoteValue(m_line[m_x++]);
    m_state.context = kAfterSingle;
    if (implied) {
      m_x += run;
      m_state.last_run = run;
    } else if (run > 0) {
      AddCountedRun(run);
    }
  }

  void Literals() {
    AddMode(kLiterals);
    m_state.context = kAfterLiterals;
    const size_t end = EndOfLiterals();
    size_t x = m_x;
    for (; x + 3 <= end; x += 3) {
      for (size_t i = 0; i < 3; ++i) AddResidual(x + i);
      m_out.Flush();
    }
    for (; x < end; ++x) AddResidual(x);
    m_out.Flush();

    // No three literals in a row are equal, so the last three settle both remembered values.
    for (x = end - std::min<size_t>(3, end - m_x); x < end; ++x) m_state.NoteValue(m_line[x]);
    m_x = end;
    if (end == m_width) return;
    m_out.Add(kEscape);
    AddCountedRun(RepeatsOf(end - 1));
  }

  // Just past the first value that the next two repeat, or the line's end.
  size_t EndOfLiterals() const {
    constexpr uint64_t kLowBits = 0x0101010101010101;
    size_t x = m_x;
    for (; x + 2 + sizeof(uint64_t) <= m_width; x += sizeof(uint64_t)) {
      const uint64_t values = LoadWord(m_line + x);
      const uint64_t changes =
          (values ^ LoadWord(m_line + x + 1)) | (values ^ LoadWord(m_line + x + 2));
      const uint64_t zero_bytes = (changes - kLowBits) & ~changes & (kLowBits << 7);
      if (zero_bytes != 0) return x + std::countr_zero(zero_bytes) / 8 + 1;
    }
    for (; x + 2 < m_width; ++x) {
      if (m_line[x] == m_line[x + 1] && m_line[x] == m_line[x + 2]) return x + 1;
    }
    return m_width;
  }

  // How many pixels after `x` have its value.
  size_t RepeatsOf(size_t x) const {
    return MatchLength(m_line + x, m_line + x + 1, m_width - x - 1);
  }

  void AddMode(Mode mode) { m_out.Add(kModeCodes[m_state.context][mode]); }

  void AddResidual(size_t x) {
    m_out.Add(kResidualCodes[static_cast<uint8_t>(m_line[x] - m_above.Predict(m_line, x))]);
  }

  // Also steps over the run.
  void AddRun(size_t length) {
    m_x += length;
    size_t rest = m_x == m_width ? 0 : length;
    for (; rest >= kContinuation; rest -= kContinuation) {
      m_out.Add(kResidualCodes[codeout[kContinuation]]);
      m_out.Flush();
    }
    m_out.Add(kResidualCodes[codeout[rest]]);
  }

  void AddCountedRun(size_t length) {
    AddRun(length);
    m_state.NoteRun(length);
  }

  const uint8_t* m_line;
  size_t m_width;
  Above m_above;
  ModeState m_state;
  BitWriter m_out;
  size_t m_x = 0;
};

}  // namespace

// Flattened, so that the coder's members can live in registers.
[[gnu::flatten]] size_t CodeModes(Bytes part, const Above& above, ModeState& state,
                                  MutableBytes out) {
  Coder coder(part, above, state, out);
  const size_t length = coder.Run();
  state = coder.state();
  return length;
}

}  // namespace kvcg::rhv2

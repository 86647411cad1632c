// Reads the modes of one part of a line.
#include <algorithm>
#include <bit>

#include "imaging/rhv2/modes.h"

namespace kvcg::rhv2 {
namespace {

// The residual whose code each run of 13 bits starts with. The escape is looked for beforehand.
constexpr auto kResidualByBits = [] {
  // Codes are read from their low end, so a code fills each index whose low bits equal it: a 3-bit
  // code of value 2 would fill 2, 10, 18 and so on.
  std::array<uint8_t, 1 << kMaxCodeLength> residuals{};
  for (int residual = 0; residual < 256; ++residual) {
    const Code code = kResidualCodes[residual];
    for (size_t bits = code.code; bits < residuals.size(); bits += 1 << code.leng) {
      residuals[bits] = residual;
    }
  }
  return residuals;
}();

// The coder writes a run length as the residual codeout[length]; this is the way back.
constexpr auto kLengthByResidual = [] {
  std::array<uint8_t, 256> lengths{};
  for (int length = 0; length < 256; ++length) lengths[codeout[length]] = length;
  return lengths;
}();

// Beyond its end a segment reads as zeros, which end every loop; Run then finds it too short.
class Decoder {
 public:
  Decoder(Bytes segment, const Above& above, ModeState& state, MutableBytes part)
      : m_segment(segment), m_above(above), m_state(state), m_line(part) {}

  bool Run() {
    while (Left() > 0 && !m_damaged) Step();
    // The last bit read must lie in the last byte: after 17 bits the segment must have exactly 3
    // bytes. Surplus bytes and reading past the end both fail here.
    return !m_damaged && (m_bit + 7) / 8 == m_segment.size();
  }

 private:
  void Step() {
    switch (ReadMode()) {
      case kAboveRun:
        CopyAbove(ReadRunLength());
        break;
      case kOtherRun:
        // Exchanges the two remembered values, so that the run below repeats the new `last`: 10
        // and 200 become 200 and 10.
        m_state.NoteValue(m_state.other);
        m_state.context = kAfterOther;
        [[fallthrough]];
      case kLastRun:
        CountedRun();
        break;
      case kSingle:
        Pixel();
        m_state.context = kAfterSingle;
        // The coder leaves out the run only when the single pixel ends the line.
        if (Left() > 0) CountedRun();
        break;
      case kSingleAgain:
        Pixel();
        // No length was written. Noting it as the last run keeps the state in step with the
        // coder's.
        m_state.last_run = m_state.repeated_run;
        Repeat(m_state.repeated_run);
        break;
      case kLiterals:
        Literals();
        break;
      case kNoMode:
        m_damaged = true;
    }
  }

  // Values 5 9 7 7 7 4 coded this way begin with three literals, the escape and a run of 2.
  // Literals that reach the line's end have no escape.
  void Literals() {
    m_state.context = kAfterLiterals;
    do {
      Pixel();
    } while (Left() > 0 && !AtEscape());
    if (Left() == 0) return;
    m_bit += kEscape.leng;
    CountedRun();
  }

  void Pixel() {
    // The sum wraps at 256: a prediction of 10 and a residual of 250 give 4.
    m_line[m_x] = m_above.Predict(m_line.data(), m_x) + ReadResidual();
    m_state.NoteValue(m_line[m_x++]);
  }

  void CountedRun() {
    const size_t length = ReadRunLength();
    m_state.NoteRun(length);
    Repeat(length);
  }

  void Repeat(size_t length) {
    if (!Fits(length)) return;
    std::fill_n(&m_line[m_x], length, m_state.last);
    m_x += length;
  }

  // Only the last copied value is noted, as in the coder. Reading it back relies on a length of at
  // least 1.
  void CopyAbove(size_t length) {
    if (!Fits(length)) return;
    std::copy_n(&m_above.values[m_x], length, &m_line[m_x]);
    m_x += length;
    m_state.NoteValue(m_line[m_x - 1]);
  }

  size_t Left() const { return m_line.size() - m_x; }

  bool Fits(size_t length) {
    m_damaged |= length > Left();
    return !m_damaged;
  }

  // The next kMaxCodeLength bits.
  unsigned Peek() const {
    // Thirteen bits that start at bit 7 of a byte end within the third byte, so three bytes are
    // enough.
    const size_t first = m_bit / 8;
    unsigned bits = 0;
    for (size_t i = first; i < std::min(first + 3, m_segment.size()); ++i) {
      bits |= m_segment[i] << 8 * (i - first);
    }
    return (bits >> m_bit % 8) % (1 << kMaxCodeLength);
  }

  bool AtEscape() const { return (Peek() & kEscape.code) == kEscape.code; }

  Mode ReadMode() {
    // The number of ones is the mode's place in the order for the current context: three ones and
    // a zero take 4 bits and mean place 3.
    const int ones = std::countr_one(Peek());
    m_bit += ones + 1;
    return ones < kModeCount ? kModeOrder[m_state.context][ones] : kNoMode;
  }

  uint8_t ReadResidual() {
    m_damaged |= AtEscape();
    const uint8_t residual = kResidualByBits[Peek()];
    m_bit += kResidualCodes[residual].leng;
    return residual;
  }

  // Never 0.
  size_t ReadRunLength() {
    // Pieces of kContinuation add up until a smaller one ends the run, and that one may be 0. A
    // total of 0 means the rest of the line.
    size_t length = 0;
    size_t piece;
    do {
      piece = kLengthByResidual[ReadResidual()];
      length += piece;
    } while (piece == kContinuation);
    return length > 0 ? length : Left();
  }

  Bytes m_segment;
  const Above& m_above;
  ModeState& m_state;
  MutableBytes m_line;
  size_t m_bit = 0;
  size_t m_x = 0;
  bool m_damaged = false;
};

}  // namespace

bool DecodeModes(Bytes segment, const Above& above, ModeState& state, MutableBytes part) {
  return Decoder(segment, above, state, part).Run();
}

}  // namespace kvcg::rhv2

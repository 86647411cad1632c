/*
 * Compresses bytes with back-references and a Huffman code that adapts as it goes. PackStream asks
 * MatchFinder for a repeat and hands either a byte or a match to SymbolWriter, which keeps the
 * counts, the codes and the output bits. Pack puts a header before that stream. The codes follow
 * from earlier symbols alone, so the order of writes shapes the output.
 */
#include "tools/resource/packer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>

#include "platform/byte_writer.h"

namespace kvcg::tools {
namespace {

// Symbols below 256 are literal bytes. Matches start at 257, with 15 distance classes by 9 length
// classes, so the highest is 257 + 9 * 14 + 8 = 391.
constexpr int kSymbols = 392;
constexpr int kLongestCode = 12;
constexpr size_t kShortestMatch = 3;
constexpr size_t kLongestMatch = 257;
constexpr size_t kFarthestMatch = 16383;

struct Tally {
  int count;
  int symbol;
};

struct Code {
  uint32_t bits;
  int length;
};

// Sorts by falling count. It is not stable: the gaps decide how equal counts end up, and Rebuild
// gives out codes in that order, so another sort would change the stream.
void ShellSort(std::array<Tally, kSymbols>& tallies) {
  for (const int gap : {196, 98, 49, 24, 12, 6, 3, 1}) {
    for (int i = gap; i < kSymbols; ++i) {
      for (int j = i - gap; j >= 0 && tallies[j + gap].count > tallies[j].count; j -= gap) {
        std::swap(tallies[j], tallies[j + gap]);
      }
    }
  }
}

// A subtree, known by its weight and by how many leaves it has at each depth.
struct Subtree {
  int weight;
  std::array<int, 17> leaves;
};

// Builds a Huffman tree from two queues, each lightest first; a tie takes the leaf. Depth 16 is
// enough: the weights sum to at most 392 + 3704 = 4096, and depth 17 needs 4181.
std::array<int, 17> CodesPerLength(const std::array<Tally, kSymbols>& sorted) {
  std::deque<Subtree> leaves;
  std::deque<Subtree> nodes;
  for (const Tally& tally : sorted) leaves.push_front({tally.count, {1}});
  while (leaves.size() + nodes.size() > 1) {
    Subtree parent{};
    for (int child = 0; child < 2; ++child) {
      const bool node_is_lighter =
          leaves.empty() || (!nodes.empty() && nodes.front().weight < leaves.front().weight);
      auto& queue = node_is_lighter ? nodes : leaves;
      parent.weight += queue.front().weight;
      for (int depth = 0; depth < 16; ++depth)
        parent.leaves[depth + 1] += queue.front().leaves[depth];
      queue.pop_front();
    }
    nodes.push_back(parent);
  }

  std::array<int, 17> codes = nodes.front().leaves;
  // Shortens codes over 12 bits pair by pair, keeping the code complete. One of the pair takes
  // their common prefix, the other shares a shorter code that is split. With a donor at 10, two
  // codes of 13 bits and one of 10 become one of 12 and two of 11.
  for (int length = 16; length > kLongestCode; --length) {
    for (; codes[length] > 0; codes[length] -= 2) {
      ++codes[length - 1];
      int donor = length - 2;
      while (codes[donor] == 0) --donor;
      --codes[donor];
      codes[donor + 1] += 2;
    }
  }
  return codes;
}

// Writes symbols in the code that the decoder will have built by then.
class SymbolWriter {
 public:
  SymbolWriter() {
    // Counts start at 1 so that a symbol not yet seen still gets a code.
    m_counts.fill(1);
    Rebuild();
    m_untilRebuild = 1096;
  }

  void Symbol(int symbol) {
    // Written before it is counted, so the symbol that triggers a rebuild still goes out in the
    // old code.
    Bits(m_codes[symbol].bits, m_codes[symbol].length);
    ++m_counts[symbol];
    if (--m_untilRebuild == 0) Rebuild();
  }

  void Bits(uint32_t bits, int count) {
    for (int bit = count - 1; bit >= 0; --bit, ++m_written) {
      if (m_written % 8 == 0) m_bytes.push_back(0);
      m_bytes.back() |= (bits >> bit & 1) << (7 - m_written % 8);
    }
  }

  Block Finish() { return std::move(m_bytes); }

 private:
  void Rebuild() {
    std::array<Tally, kSymbols> tallies;
    for (int symbol = 0; symbol < kSymbols; ++symbol) tallies[symbol] = {m_counts[symbol], symbol};
    ShellSort(tallies);
    std::array<int, 17> codes_left = CodesPerLength(tallies);
    // Codes count up within a length and double when it grows: three codes of 2 bits and two of 3
    // are 00, 01, 10, 110, 111.
    Code next = {0, 1};
    for (const Tally& tally : tallies) {
      while (codes_left[next.length] == 0) next = {next.bits * 2, next.length + 1};
      --codes_left[next.length];
      m_codes[tally.symbol] = next;
      ++next.bits;
    }
    m_counts.fill(1);
    m_untilRebuild = 3704;
  }

  std::array<int, kSymbols> m_counts;
  std::array<Code, kSymbols> m_codes;
  int m_untilRebuild;
  Block m_bytes;
  size_t m_written = 0;
};

struct Match {
  size_t distance = 1;
  size_t length = kShortestMatch;
};

// Remembers where each three bytes were last seen. Greedy, which is good enough here.
class MatchFinder {
 public:
  explicit MatchFinder(Bytes content) : m_content(content), m_lastSeen(1 << 16, 0) {}

  // Shorter than kShortestMatch when there is none.
  Match At(size_t position) {
    if (position + kShortestMatch > m_content.size()) return {1, 0};
    const uint32_t triple = LoadLe<uint16_t>(&m_content[position]) | m_content[position + 2] << 16;
    // Entries start at 0 and hashes can collide, so this is just a candidate until the loop below
    // has compared the bytes. The distance may be smaller than the length, as in a run of one
    // byte.
    const size_t distance =
        position - std::exchange(m_lastSeen[triple * 2654435761u >> 16], position);
    if (distance == 0 || distance > kFarthestMatch) return {1, 0};
    const size_t limit = std::min(kLongestMatch, m_content.size() - position);
    size_t length = 0;
    while (length < limit &&
           m_content[position + length] == m_content[position + length - distance]) {
      ++length;
    }
    return {distance, length};
  }

 private:
  Bytes m_content;
  std::vector<size_t> m_lastSeen;
};

void WriteMatch(SymbolWriter& out, Match match, Match previous) {
  // Class 0 means the same as in the previous match; other classes are bit widths, and the leading
  // 1 is left out. A new distance 5 and length 10 have classes 3 and 4: symbol 257 + 27 + 4 = 288,
  // then bits 01 and 000.
  const size_t base = match.length - 2;
  const int distance_class =
      match.distance == previous.distance ? 0 : std::bit_width(match.distance);
  const int length_class = match.length == previous.length ? 0 : std::bit_width(base);
  out.Symbol(257 + 9 * distance_class + length_class);
  out.Bits(match.distance, distance_class - 1);
  out.Bits(base, length_class - 1);
}

Block Pack(Bytes content, uint8_t last_magic_byte) {
  const Block bits = PackStream(content);
  ByteWriter out;
  out.Text("\x7A\xCF\x86\x5C\x7D\x90\x3C").U8(last_magic_byte);
  out.U32(4 + bits.size()).U32(content.size()).Append(bits);
  return out.Release();
}

}  // namespace

Block PackStream(Bytes content) {
  SymbolWriter out;
  MatchFinder finder(content);
  Match previous;
  for (size_t position = 0; position < content.size();) {
    const Match match = finder.At(position);
    if (match.length < kShortestMatch) {
      out.Symbol(content[position++]);
    } else {
      WriteMatch(out, match, previous);
      previous = match;
      position += match.length;
    }
  }
  return out.Finish();
}

Block PackLiterals(Bytes content) {
  SymbolWriter out;
  for (const uint8_t byte : content) out.Symbol(byte);
  return out.Finish();
}

Block PackBlock(Bytes content) { return Pack(content, 0xB9); }

Block PackLutBlock(Bytes lut, size_t table_offset, size_t nodes, size_t node_size) {
  Block stored(lut.begin(), lut.end());
  for (size_t i = 0; i < nodes * node_size; ++i) {
    // Reads from `lut`, since moving in place would overwrite bytes still needed. With 3 nodes of
    // 2 bytes, index 2, which is node 1 and component 0, goes to 0 * 3 + 1 = 1.
    stored[table_offset + i % node_size * nodes + i / node_size] = lut[table_offset + i];
  }
  return Pack(stored, 0xBA);
}

}  // namespace kvcg::tools

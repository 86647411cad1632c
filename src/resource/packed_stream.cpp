#include "resource/packed_stream.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <span>
#include <utility>

namespace kvcg {
namespace {

constexpr int kEndMarker = 256;
constexpr int kFirstMatch = 257;
constexpr int kLengthClasses = 9;
constexpr size_t kMatchLengthBias = 2;

// The code is rebuilt whenever the counts add up to this. The first rebuild is brought forward.
constexpr int kRebuildTotal = 4096;
constexpr int kFirstTotal = 3000;

// With such counts no leaf of the tree lies deeper.
constexpr int kMaxDepth = 16;
using LengthHistogram = std::array<int, kMaxDepth + 1>;

class BitReader {
 public:
  explicit BitReader(Bytes bytes) : m_bytes(bytes) {}

  // Past the last byte it reads zeros.
  uint32_t Peek(int count) {
    for (; m_held < count; m_held += 8) {
      const bool inside = m_next < m_bytes.size();
      m_bits = m_bits << 8 | (inside ? m_bytes[m_next++] : 0);
      m_zero_bytes += !inside;
    }
    return m_bits >> (m_held - count) & ((1u << count) - 1);
  }
  void Drop(int count) { m_held -= count; }

  // Whether some of the zeros were taken, and not only looked at.
  bool UsedBitsPastEnd() const { return m_zero_bytes * 8 > static_cast<size_t>(m_held); }

  // A class from 1 up is a leading one and the bits below it. Class 0 repeats the last value.
  void ReadClassed(int value_class, size_t& value) {
    if (value_class == 0) return;
    const int extra_bits = value_class - 1;
    value = 1u << extra_bits | Peek(extra_bits);
    Drop(extra_bits);
  }

 private:
  Bytes m_bytes;
  size_t m_next = 0;
  size_t m_zero_bytes = 0;
  uint32_t m_bits = 0;
  int m_held = 0;
};

// Largest count first. The order in which this very sort leaves equal counts is part of the format.
void SortByCount(std::span<uint16_t> order, std::span<const uint16_t> count) {
  const int size = static_cast<int>(order.size());
  for (int gap = size / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < size; ++i) {
      for (int j = i - gap; j >= 0 && count[order[j + gap]] > count[order[j]]; j -= gap) {
        std::swap(order[j], order[j + gap]);
      }
    }
  }
}

// Builds the Huffman tree, in which a leaf wins a tie, and counts the leaves at each depth.
template <size_t kLeaves>
LengthHistogram CountLeafDepths(const std::array<uint16_t, kLeaves>& order,
                                const std::array<uint16_t, kLeaves>& count) {
  constexpr int kNone = std::numeric_limits<int>::max();
  struct Node {
    int weight = 0;
    int parent = 0;
    int leaves = 0;
    int depth = 0;
  };
  std::array<Node, kLeaves - 1> nodes;
  int leaves_left = kLeaves;
  int oldest = 0;
  for (int made = 0; made < std::ssize(nodes); ++made) {
    for (int child = 0; child < 2; ++child) {
      const int leaf_weight = leaves_left > 0 ? count[order[leaves_left - 1]] : kNone;
      const int node_weight = oldest < made ? nodes[oldest].weight : kNone;
      if (node_weight < leaf_weight) {
        nodes[oldest++].parent = made;
      } else {
        --leaves_left;
        ++nodes[made].leaves;
      }
      nodes[made].weight += std::min(node_weight, leaf_weight);
    }
  }

  LengthHistogram histogram{};
  for (int i = std::ssize(nodes) - 1; i >= 0; --i) {
    if (i + 1 < std::ssize(nodes)) nodes[i].depth = nodes[nodes[i].parent].depth + 1;
    histogram[nodes[i].depth + 1] += nodes[i].leaves;
  }
  return histogram;
}

// Lifts pairs of leaves that lie too deep, at the cost of the deepest leaf that has room below it.
void LimitLengths(LengthHistogram& histogram, int limit) {
  for (int length = kMaxDepth; length > limit; --length) {
    while (histogram[length] > 0) {
      int shorter = length - 2;
      while (histogram[shorter] == 0) --shorter;
      histogram[length] -= 2;
      histogram[length - 1] += 1;
      histogram[shorter] -= 1;
      histogram[shorter + 1] += 2;
    }
  }
}

}  // namespace

UnpackResult PackedStreamDecoder::Decode(Bytes bits, size_t size, MutableBytes output,
                                         PastTheEnd past_end) {
  Restart();
  BitReader in(bits);
  // Whatever the zeros decoded to, the stream was too short for it.
  const auto outcome = [&](UnpackResult result) {
    return past_end == PastTheEnd::kNothing && in.UsedBitsPastEnd() ? UnpackResult::kCutShort
                                                                    : result;
  };
  size_t distance = 1;
  size_t length_base = 1;
  for (size_t done = 0; done < size;) {
    const int symbol = m_symbol_of_prefix[in.Peek(kMaxCodeLength)];
    in.Drop(m_code_length[symbol]);
    ++m_count[symbol];
    if (++m_count_total == kRebuildTotal) makecode_r();

    if (symbol == kEndMarker) return outcome(UnpackResult::kEndMarker);
    if (symbol < kEndMarker) {
      if (done == output.size()) return outcome(UnpackResult::kOutputFull);
      output[done++] = static_cast<uint8_t>(symbol);
      continue;
    }
    in.ReadClassed((symbol - kFirstMatch) / kLengthClasses, distance);
    in.ReadClassed((symbol - kFirstMatch) % kLengthClasses, length_base);
    const size_t end = std::min(done + length_base + kMatchLengthBias, size);
    if (end > output.size()) return outcome(UnpackResult::kOutputFull);
    // The output serves as the window, which holds zeros before the first byte.
    for (; done < end; ++done) output[done] = distance <= done ? output[done - distance] : 0;
  }
  return outcome(UnpackResult::kComplete);
}

void PackedStreamDecoder::Restart() {
  m_count.fill(1);
  makecode_r();
  m_count_total = kFirstTotal;
}

void PackedStreamDecoder::makecode_r() {
  std::array<uint16_t, kSymbols> order;
  std::iota(order.begin(), order.end(), 0);
  SortByCount(order, m_count);
  LengthHistogram histogram = CountLeafDepths(order, m_count);
  LimitLengths(histogram, kMaxCodeLength);

  // Canonical codes rise in this order, so each takes the next stretch of prefixes.
  auto prefix = m_symbol_of_prefix.begin();
  int length = 1;
  for (const uint16_t symbol : order) {
    while (histogram[length] == 0) ++length;
    --histogram[length];
    m_code_length[symbol] = static_cast<uint8_t>(length);
    prefix = std::fill_n(prefix, 1 << (kMaxCodeLength - length), symbol);
  }

  m_count.fill(1);
  m_count_total = kSymbols;
}

}  // namespace kvcg

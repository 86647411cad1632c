// What one reading of a stream leaves for the next, where a page is drawn a band at a time.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>

namespace kvcg::tools {

// A page whose pieces go far back up the sheet is drawn a band at a time, the stream read once for
// each band. A piece that reaches below a band is decoded only as far as the band's end and kept
// here as it stopped, with its decoder and the bytes of its data that it took, so that the next
// reading decodes it on from there instead of from its start: each piece is decoded about once,
// however many bands it crosses.
class HeldPieces {
 public:
  // The row below the rows that a reading wants, where it draws no band.
  static constexpr int64_t kNoBandEnd = std::numeric_limits<int64_t>::max();

  // A piece under way, as a reader left it.
  class Piece {
   public:
    virtual ~Piece() = default;
    // What it holds, about, in bytes.
    virtual size_t held() const = 0;
  };

  // Pieces are kept while they hold no more than `budget` bytes together; one beyond that is
  // decoded from its start again by the next reading, so that many pieces open at once cost time
  // and not memory.
  explicit HeldPieces(size_t budget) : m_budget(budget) {}

  // Before each reading: what the last one kept is offered to this one, and the rest goes.
  void Next() {
    m_offered = std::move(m_kept);
    m_kept.clear();
    m_held = 0;
  }

  // Keeps `piece`, that of the command at `offset`, for the next reading, where the budget allows.
  void Keep(size_t offset, std::unique_ptr<Piece> piece) {
    const size_t bytes = piece->held();
    if (bytes > m_budget - m_held) return;
    m_held += bytes;
    m_kept[offset] = std::move(piece);
  }

  // The piece of the command at `offset` that the reading before kept, if any, and of that kind.
  template <class Kind>
  std::unique_ptr<Kind> Take(size_t offset) {
    const auto found = m_offered.find(offset);
    if (found == m_offered.end() || !dynamic_cast<Kind*>(found->second.get())) return nullptr;
    std::unique_ptr<Kind> piece(static_cast<Kind*>(found->second.release()));
    m_offered.erase(found);
    return piece;
  }

 private:
  size_t m_budget;
  size_t m_held = 0;  // by the pieces kept
  std::map<size_t, std::unique_ptr<Piece>> m_kept;
  std::map<size_t, std::unique_ptr<Piece>> m_offered;
};

}  // namespace kvcg::tools

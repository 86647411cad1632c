// A word of named bits.
#pragma once

#include <concepts>
#include <type_traits>

namespace kvcg {

// `Bit` is an enum class whose values are masks.
template <class Bit>
class Flags {
 public:
  using Word = std::underlying_type_t<Bit>;

  constexpr Flags() = default;
  constexpr explicit Flags(Word word) : m_word(word) {}

  // A mask with several bits counts as present when one of them is set: with mask 6, the word 2
  // gives true.
  constexpr bool Has(Bit bit) const { return (m_word & static_cast<Word>(bit)) != 0; }
  // With no arguments this gives false, while HasAll gives true.
  constexpr bool HasAny(std::same_as<Bit> auto... bits) const { return (Has(bits) || ...); }
  constexpr bool HasAll(std::same_as<Bit> auto... bits) const { return (Has(bits) && ...); }

  constexpr Flags& Set(Bit bit, bool on = true) {
    // Switching off keeps the other bits: the word 7 with mask 2 becomes 7 & ~2 = 5.
    m_word = on ? m_word | static_cast<Word>(bit) : m_word & ~static_cast<Word>(bit);
    return *this;
  }

  constexpr Word word() const { return m_word; }
  constexpr bool operator==(const Flags&) const = default;

 private:
  Word m_word = 0;
};

}  // namespace kvcg

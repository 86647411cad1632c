// Page sizes that the user spells out, such as "custom.210x297mm".
#include "frontend/custom_size.h"

#include <charconv>

#include "frontend/ascii.h"
#include "frontend/paper_table.h"
#include "platform/arithmetic.h"

namespace kvcg::frontend {
namespace {

// Each keeps its own precision: it decides the last dot of a size.
double unit_convert_inch_to_dot(float inches) { return inches * kPaperDpi; }
double unit_convert_cm_to_dot(float centimetres) { return centimetres * 0.3937 * kPaperDpi; }
double unit_convert_mm_to_dot(float millimetres) { return millimetres * 0.03937 * kPaperDpi; }
double unit_convert_72dpi_to_dot(float points) { return points * kPaperDpi / 72; }

struct Unit {
  std::string_view mark;
  double (*to_dots)(float);
};

// The first unit whose mark occurs anywhere in the text holds; every text has the empty one.
constexpr Unit kUnits[] = {
    {"in", unit_convert_inch_to_dot},
    {"cm", unit_convert_cm_to_dot},
    {"mm", unit_convert_mm_to_dot},
    {"", unit_convert_72dpi_to_dot},
};

bool TakeWord(std::string_view& text, std::string_view word) {
  if (!EqualsIgnoringCase(text.substr(0, word.size()), word)) return false;
  text.remove_prefix(word.size());
  return true;
}

bool TakeNumber(std::string_view& text, float& number) {
  text = SkipBlanks(text);
  TakeWord(text, "+");
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  text.remove_prefix(end - text.data());
  return error == std::errc();
}

}  // namespace

std::optional<POINT> convert_custom_pagesize_to_300dpi(std::string_view choice) {
  if (!TakeWord(choice, "custom.")) return std::nullopt;
  const Unit& unit = *std::ranges::find_if(
      kUnits, [&](const Unit& known) { return ContainsIgnoringCase(choice, known.mark); });

  float width;
  float height;
  if (!TakeNumber(choice, width) || !TakeWord(choice, "x") || !TakeNumber(choice, height)) {
    return std::nullopt;
  }
  return POINT{Saturate<LONG>(unit.to_dots(width) + 0.5),
               Saturate<LONG>(unit.to_dots(height) + 0.5)};
}

}  // namespace kvcg::frontend

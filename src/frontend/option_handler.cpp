// The options of the K4100 and the K6100: their choices, and the record of what the user chose.
#include "frontend/option_handler.h"

#include "frontend/custom_size.h"
#include "frontend/media_table.h"
#include "frontend/option_conversion.h"
#include "frontend/paper_table.h"
#include "kvcg/frontend.h"

namespace kvcg::frontend {
namespace {

// Lists the print options with their choices, and turns the names that the user picks into
// numbers. Setting an option finds its Settings member through ww_ParamDepOrders and its name
// lookup through ww_KeywordHandlers, then stores the result in `recorded`. Converting applies what
// is stored at that moment to the print parameters, so the choices have to be set first. Callers
// reach these functions through the table that wwEnableOptionHander fills.
constexpr Choice kColorModelChoices[] = {{"RGB", kColorModelRgb}, {"Gray", kColorModelGray}};
constexpr Choice kHighSpeedChoices[] = {{"Off", kHighSpeedOff}, {"On", kHighSpeedOn}};
constexpr Choice kModeChoices[] = {
    {"Standard", kModeStandard}, {"Adobe", kModeAdobe}, {"NoCMM", kModeNoCmm}};
constexpr Choice kAutoCutChoices[] = {{"Off", kAutoCutOff},
                                      {"SingleCut", kAutoCutSingle},
                                      {"DoubleCut", kAutoCutDouble},
                                      {"NormalCut", kAutoCutNormal}};
constexpr auto kInkDensityChoices = [] {
  // Runs from 50 to 150 per cent in steps of 5: the 21st entry is 50 + 20 * 5 = 150, so a new
  // range or step needs a new array size.
  std::array<Choice, 21> choices;
  int percent = 50;
  for (Choice& choice : choices) {
    choice = {ChoiceName().Append(percent), percent};
    percent += 5;
  }
  return choices;
}();

constexpr size_t kLongestPageSizeName = 250;
constexpr POINT kSmallestCustomSize{1261, 1800};
constexpr POINT kLargestCustomSize{12960, 255118};

// Nothing here resets it, so a choice stays in force for later conversions until the same option
// is set again.
Settings recorded;

// The table is a template argument, so each instance is a plain function that fits
// Keyword::value_of.
template <const auto& kChoices>
int32_t ValueOf(std::string_view name) {
  return ww_find_symbol_value(kChoices, name);
}
constexpr auto ww_get_value_MediaType = ValueOf<kMediaChoices>;
constexpr auto ww_get_value_ColorModel = ValueOf<kColorModelChoices>;
constexpr auto ww_get_value_HighSpeed = ValueOf<kHighSpeedChoices>;
constexpr auto ww_get_value_Mode = ValueOf<kModeChoices>;
constexpr auto ww_get_value_AutoCut = ValueOf<kAutoCutChoices>;
constexpr auto ww_get_value_InkDensity = ValueOf<kInkDensityChoices>;

int32_t NamedPageSize(std::string_view name) {
  // A name with an underscore must match a full choice, as A4_Sheet gives 92. A bare paper name
  // means the roll, so A4 gives 9 * 10 + 0 = 90.
  if (name.find('_') != name.npos) return ValueOf<kPageSizeChoices>(name);
  const PaperRow* paper = std::ranges::find_if(TablePaperSize, [&](const PaperRow& row) {
    // The key is tested first because the custom row's name is null.
    return row.key != kCustomPaper && EqualsIgnoringCase(row.name, name);
  });
  if (paper == std::end(TablePaperSize)) return kNoChoice;
  return PageSizeValue(paper->key, PaperVariant::kRoll);
}

int32_t ww_get_value_PageSize(std::string_view name) {
  if (name.size() > kLongestPageSizeName) return kNoChoice;
  if (const int32_t value = NamedPageSize(name); value != kNoChoice) return value;

  const std::optional<POINT> size = convert_custom_pagesize_to_300dpi(name);
  if (!size) return kNoChoice;
  // Stored ahead of the range test, so custom_size has a meaning only while page_size is
  // kCustomPaper. The bounds are inclusive: a width of 1261 dots passes and 1260 does not.
  recorded.custom_size = *size;
  const bool fits = size->x >= kSmallestCustomSize.x && size->x <= kLargestCustomSize.x &&
                    size->y >= kSmallestCustomSize.y && size->y <= kLargestCustomSize.y;
  return fits ? kCustomPaper : kNoChoice;
}

struct Keyword {
  const char* option;
  std::span<const Choice> choices;
  int32_t (*value_of)(std::string_view choice);
};

constexpr Keyword ww_KeywordHandlers[] = {
    {"MediaType", kMediaChoices, ww_get_value_MediaType},
    {"ColorModel", kColorModelChoices, ww_get_value_ColorModel},
    {"HighSpeed", kHighSpeedChoices, ww_get_value_HighSpeed},
    {"Mode", kModeChoices, ww_get_value_Mode},
    {"PageSize", kPageSizeChoices, ww_get_value_PageSize},
    {"AutoCut", kAutoCutChoices, ww_get_value_AutoCut},
    {"InkDensity", kInkDensityChoices, ww_get_value_InkDensity},
    {"media", kPageSizeChoices, ww_get_value_PageSize},
};

// The options that can be set, and where each is recorded.
struct Order {
  const char* option;
  int32_t Settings::*value;
};

constexpr Order ww_ParamDepOrders[] = {
    {"MediaType", &Settings::media_type},   {"ColorModel", &Settings::color_model},
    {"HighSpeed", &Settings::high_speed},   {"Mode", &Settings::mode},
    {"PageSize", &Settings::page_size},     {"AutoCut", &Settings::auto_cut},
    {"InkDensity", &Settings::ink_density},
};

template <class Row, size_t kRows>
const Row* FindOption(const Row (&table)[kRows], std::string_view option) {
  const Row* row = std::ranges::find_if(
      table, [&](const Row& known) { return EqualsIgnoringCase(known.option, option); });
  return row != std::end(table) ? row : nullptr;
}

// This model's keyword table is complete at compile time.
void ww_InitOptionHander() {}

int ww_ConvertPrintParam(PrintParameters& parameters) {
  return ApplySettings(recorded, parameters) ? KVCG_OK : KVCG_ERR_FAILED;
}

int ww_GetOptionList(int* count, const char** names) {
  if (count == nullptr) return KVCG_ERR_ARGUMENT;
  // Meant for two calls: null names ask for the count, then an array with room for that many
  // pointers is filled and *count is left alone.
  if (names == nullptr) {
    *count = std::ssize(ww_ParamDepOrders);
  } else {
    for (const Order& order : ww_ParamDepOrders) *names++ = order.option;
  }
  return KVCG_OK;
}

int ww_GetChoiceList(const char* option, int* count, const char** choices) {
  if (option == nullptr || count == nullptr) return KVCG_ERR_ARGUMENT;
  const Keyword* keyword = FindOption(ww_KeywordHandlers, option);
  if (keyword == nullptr) return KVCG_ERR_ARGUMENT;
  if (choices == nullptr) {
    *count = static_cast<int>(keyword->choices.size());
  } else {
    // The pointers lead into the constant tables, so they stay valid and must not be freed.
    for (const Choice& choice : keyword->choices) *choices++ = choice.name.c_str();
  }
  return KVCG_OK;
}

int ww_SetOptionChoiceByOrder(const char* option, const char* choice) {
  // An option without a row in this table, such as "media", changes nothing and still gives
  // KVCG_OK.
  if (const Order* order = FindOption(ww_ParamDepOrders, option)) {
    // Dereferenced without a test, so every option in ww_ParamDepOrders needs a row in
    // ww_KeywordHandlers too.
    const Keyword& keyword = *FindOption(ww_KeywordHandlers, option);
    recorded.*order->value = choice != nullptr ? keyword.value_of(choice) : kNoChoice;
  }
  return KVCG_OK;
}

}  // namespace

// The initialisers go by position. init_print_param and free_print_param have the same type, so
// swapping those two would still compile.
void wwEnableOptionHander(OptionHandler* table) {
  if (table == nullptr) return;
  *table = {ww_InitOptionHander, ww_InitPrintParam, ww_FreePrintParam,        ww_ConvertPrintParam,
            ww_GetOptionList,    ww_GetChoiceList,  ww_SetOptionChoiceByOrder};
}

}  // namespace kvcg::frontend

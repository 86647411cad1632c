/*
 * Checks how print options given as text become the numeric records of a job. Convert sets the
 * options on a handler, resets the parameters and converts them, and the tests then read the
 * result through prt and the page information. Large tables cover paper sizes, margins,
 * resolutions, custom sizes, colour and cutting. The page attributes, worked out from a few flags,
 * are tested without a handler.
 */
#include "frontend/option_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "frontend/custom_size.h"
#include "kvcg/frontend.h"

namespace kvcg::frontend {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

using Chosen = std::vector<std::pair<const char*, const char*>>;

class OptionHandlerTest : public testing::Test {
 protected:
  // Fills in the functions of the handler, which the tests call through its members, so it has to
  // come first.
  OptionHandlerTest() { wwEnableOptionHander(&handler); }

  std::vector<std::string> Choices(const char* option) const {
    int count = 0;
    // The list is fetched in two calls: with a null array for the count, then with an array of
    // that size for the names.
    EXPECT_EQ(handler.get_choice_list(option, &count, nullptr), KVCG_OK);
    std::vector<const char*> names(count);
    EXPECT_EQ(handler.get_choice_list(option, &count, names.data()), KVCG_OK);
    return {names.begin(), names.end()};
  }

  // On top of the first medium and A4, with every other option unset.
  bool Convert(const Chosen& chosen) {
    // Chosen options last from one conversion to the next, so they are cleared to keep the cases
    // of a loop independent.
    for (const char* option : {"ColorModel", "HighSpeed", "Mode", "AutoCut", "InkDensity"}) {
      handler.set_option_choice(option, nullptr);
    }
    handler.set_option_choice("MediaType", "M360_Speed");
    handler.set_option_choice("PageSize", "A4");
    // Applied last, so a choice in the list replaces the default medium or page size set above.
    for (const auto& [option, choice] : chosen) handler.set_option_choice(option, choice);
    // The same parameters serve for many conversions; they are set up afresh so that nothing stays
    // from the last one.
    handler.init_print_param(parameters);
    return handler.convert_print_param(parameters) == KVCG_OK;
  }

  OptionHandler handler;
  PrintParameters parameters;
  // Refers into parameters, so it shows the latest conversion without being fetched again.
  const PRTSTRUCT3& prt = parameters.prt;
};

TEST_F(OptionHandlerTest, ListsOptionsAndChoices) {
  int count = 0;
  ASSERT_EQ(handler.get_option_list(&count, nullptr), KVCG_OK);
  std::vector<const char*> names(count);
  ASSERT_EQ(handler.get_option_list(&count, names.data()), KVCG_OK);
  EXPECT_THAT(std::vector<std::string>(names.begin(), names.end()),
              ElementsAre("MediaType", "ColorModel", "HighSpeed", "Mode", "PageSize", "AutoCut",
                          "InkDensity"));

  // "MEDIA" is another name for PageSize, and option names ignore case.
  EXPECT_EQ(Choices("MEDIA"), Choices("pagesize"));
  EXPECT_THAT(Choices("PageSize"), testing::Contains("A1Plus_A1_RollNMgn"));
  EXPECT_EQ(Choices("MediaType").back(), "M430_MaxQuality");
  // A medium's name is its type and its quality word, which is the last digit of its value.
  const std::string_view qualities[] = {"Draft", "Speed", "Quality", "HighQuality", "MaxQuality"};
  std::string values;
  for (const std::string& name : Choices("MediaType")) {
    const size_t type_end = name.find('_');
    const auto quality = std::ranges::find(qualities, name.substr(type_end + 1));
    // For M360_Speed the type is 360 and the word is second in the list, giving 3602; M1_Draft
    // gives 11. An unknown word would give a 6, which no expected value ends in.
    values += name.substr(1, type_end - 1) + std::to_string(quality - qualities + 1) + ' ';
  }
  EXPECT_EQ(values,
            "3602 3603 3605 3072 3073 3075 3082 3083 3085 3772 3773 3775 3632 3633 3635 3642 3643 "
            "3645 2812 2813 2815 2752 2753 2755 2842 2843 2845 3512 3513 3515 4113 4114 4115 3732 "
            "3733 3735 3742 3743 3745 3144 3145 2764 3503 3505 4353 4355 4343 4344 4345 4333 4334 "
            "4335 2791 2792 2794 3301 3302 3304 3182 3183 3184 3063 3064 3065 2743 2744 2745 4052 "
            "4053 4072 4073 11 12 13 4291 4293 4281 4283 4271 4273 3123 3124 3125 4264 4265 4304 "
            "4305 ");
  EXPECT_EQ(Choices("InkDensity").back(), "150");
  EXPECT_EQ(handler.get_choice_list("Duplex", &count, nullptr), KVCG_ERR_ARGUMENT);
}

TEST_F(OptionHandlerTest, EveryMediumAndPageSizeIsDistinctAndConverts) {
  // Each paper, in all its variants, has a paper id of its own.
  std::map<std::string, std::set<int>> ids_of_paper;
  std::set<int> ids;
  for (const auto& [option, count] : {std::pair("MediaType", 87u), std::pair("PageSize", 247u)}) {
    const std::vector<std::string> choices = Choices(option);
    // A set drops duplicates, so reaching the count shows that no name is listed twice.
    EXPECT_EQ(std::set(choices.begin(), choices.end()).size(), count);
    for (const std::string& choice : choices) {
      ASSERT_TRUE(Convert({{option, choice.c_str()}})) << choice;
      EXPECT_GT(prt.src_print_area_ex.x, 2000) << choice;
      EXPECT_GT(prt.src_print_area_ex.y, 3000) << choice;
      if (option == std::string_view("PageSize")) {
        // The paper is the part before the first underscore, so A1Plus_A1_RollNMgn belongs to
        // a1plus. A name without one is taken whole, as find then returns npos.
        std::string paper = choice.substr(0, choice.find('_'));
        std::ranges::transform(paper, paper.begin(), [](char c) { return std::tolower(c); });
        ids_of_paper[paper].insert(prt.paper_ID);
        ids.insert(prt.paper_ID);
      }
    }
  }
  for (const auto& [paper, its_ids] : ids_of_paper) EXPECT_EQ(its_ids.size(), 1u) << paper;
  // Together with one id per paper, equal totals mean that no two papers share an id: 10 papers
  // with one id in common would give 9.
  EXPECT_EQ(ids.size(), ids_of_paper.size());
}

TEST_F(OptionHandlerTest, LaysOutEachKindOfPage) {
  struct Case {
    const char* medium;
    const char* size;
    int bin;
    std::array<int, 2> area, page, raster;
    int top_margin, top_skip;
    uint32_t ex_option;
  };
  constexpr uint32_t kTb = KVCG_EX_TB;
  // The two media differ in resolution, and the A4 area doubles from 2410 by 3438 to 4820 by 6876.
  // The borderless additions do not grow with it: A1_RollNMgn has 70 page rows more than its area
  // and skips 35 at both.
  const char* at300 = "M360_Speed";
  const char* at600 = "M373_Quality";
  // clang-format off
  const Case cases[] = {
      {at300, "A4",                530, {2410, 3438},   {2410, 3438},   {2410, 3438},   35, 0,  0},
      {at600, "A4_Banner",         256, {4820, 6876},   {4820, 6876},   {4820, 6876},   70, 0,  0},
      {at300, "a4_sheet",          4,   {2410, 3308},   {2410, 3308},   {2410, 3308},   35, 0,  0},
      {at300, "A1Plus_Sheet",      279, {7130, 10600},  {7130, 10600},  {7130, 10600},  35, 0,  0},
      {at300, "A1_RollNMgn",       531, {7085, 9933},   {7085, 10003},  {7113, 10059},  0,  35, kTb},
      {at600, "A1_RollNMgn",       531, {14100, 19866}, {14100, 19936}, {14128, 19992}, 0,  35, kTb},
      {at300, "A1_SheetNMgn",      264, {7085, 9733},   {7085, 10003},  {7113, 9793},   35, 70, kTb},
      {at300, "B1L_BannerNMgn",    257, {12235, 8598},  {12235, 8668},  {12211, 8656},  0,  0,  kTb | KVCG_EX_BR},
      {at300, "A0Plus_RollNMgn",   279, {10725, 15059}, {10725, 15059}, {10725, 15059}, 35, 0,  0},
      {at300, "A0Plus_BannerNMgn", 531, {10865, 15259}, {10865, 15329}, {10893, 15409}, 0,  35, kTb},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ASSERT_TRUE(Convert({{"MediaType", c.medium}, {"PageSize", c.size}}));
    RasterInfo raster;
    // The raster's size is worked out from the converted record, so this has to follow Convert.
    converter_set_rasterinfo_from_parameter_1(raster, prt);
    EXPECT_EQ(prt.bin_ID, c.bin);
    EXPECT_THAT(c.area, ElementsAre(prt.src_print_area.x, prt.src_print_area.y));
    EXPECT_THAT(c.area, ElementsAre(prt.src_print_area_ex.x, prt.src_print_area_ex.y));
    EXPECT_THAT(c.page, ElementsAre(parameters.page.page_width, parameters.page.page_height));
    EXPECT_THAT(c.raster, ElementsAre(raster.width, raster.height));
    EXPECT_EQ(prt.src_margin.y, c.top_margin);
    EXPECT_EQ(parameters.page.top_skip, c.top_skip);
    // Two flags are there for each page; the table lists what a borderless one adds.
    EXPECT_EQ(prt.ex_option, KVCG_EX_DM | KVCG_EX_BS | c.ex_option);
    // Cases with flags of their own have trim information and the others a null pointer, so the
    // pointer is tested before it is followed.
    ASSERT_EQ(prt.lpTrimInfo != nullptr, c.ex_option != 0);
    if (prt.lpTrimInfo != nullptr) {
      // The trim area is 24 dots wider than the print area at either resolution, so 7085 becomes
      // 7109, while its height stays the same.
      EXPECT_THAT(prt.lpTrimInfo->src_t4base_parea_ex, FieldsAre(c.area[0] + 24, c.area[1]));
    }
  }
}

TEST_F(OptionHandlerTest, ReadsCustomSizes) {
  // Sizes come out in dots at 300 dpi, rounded to the nearest: 210 mm are 2480.3 and give 2480,
  // and 302.6 give 1260.8 and so 1261. Numbers without a unit are points of 1/72 inch, so 595 make
  // 2479.
  const std::pair<const char*, POINT> sizes[] = {
      {"custom.210x297mm", {2480, 3508}}, {"Custom.8.5X11IN", {2550, 3300}},
      {"custom.21x29.7cm", {2480, 3508}}, {"custom.595x842", {2479, 3508}},
      {"custom.43.2x6in", {12960, 1800}}, {"custom.+302.6x 61228.3", {1261, 255118}},
  };
  for (const auto& [choice, size] : sizes) {
    ASSERT_TRUE(Convert({{"PageSize", choice}})) << choice;
    EXPECT_THAT(prt.src_paper_size, FieldsAre(size.x, size.y)) << choice;
    EXPECT_EQ(prt.paper_ID, 256);
  }
  // Refused are sizes out of range, text that is no plain pair of positive numbers, a missing
  // prefix, and names not on offer. 100 mm make 1181 dots, below the 1261 accepted above, and
  // 43.21 inches lie just over the accepted 43.2.
  for (const char* choice : {"custom.100x100mm", "custom.43.21x6in", "custom.8,5x11in",
                             "custom.1e30x1e30", "custom.nanxinf", "custom.-9x-9in", "custom.210mm",
                             "custom.", "210x297mm", "A4_RollNMgn", "A5", ""}) {
    EXPECT_FALSE(Convert({{"PageSize", choice}})) << choice;
  }
  // A size is read from its own text alone, whatever lies after it.
  EXPECT_THAT(convert_custom_pagesize_to_300dpi(std::string_view("custom.595x8421").substr(0, 14)),
              testing::Optional(FieldsAre(2479, 3508)));
}

TEST_F(OptionHandlerTest, ColourModelAndModeChooseFormatsAndCorrection) {
  struct Case {
    const char* model;
    const char* mode;
    int source, printer, correction;
  };
  // Gray gets correction 4 even in Adobe mode, where RGB gets 6. CMYK converts with the formats of
  // RGB, but with correction 0 in that same mode.
  for (const Case& c : {Case{"RGB", "Standard", 1, 101, 0}, Case{"RGB", "Adobe", 1, 101, 6},
                        Case{"RGB", "NoCMM", 1, 101, 4}, Case{"Gray", "Adobe", 0, 0, 4},
                        Case{"CMYK", "Adobe", 1, 101, 0}}) {
    ASSERT_TRUE(Convert({{"Mode", c.mode}, {"ColorModel", c.model}}));
    EXPECT_EQ(
        std::tuple(prt.src_format, prt.prt_format, prt.lut_format, parameters.ht.color_correction),
        std::tuple(c.source, c.printer, c.printer, c.correction))
        << c.model << " " << c.mode;
  }
}

TEST_F(OptionHandlerTest, AppliesSpeedCutAndDensity) {
  ASSERT_TRUE(Convert({{"HighSpeed", "On"}, {"AutoCut", "DoubleCut"}, {"InkDensity", "55"}}));
  // Differs from the 0x803 below by the bit 0x4, which comes with HighSpeed.
  EXPECT_EQ(prt.mw_type, 0x807u);
  EXPECT_TRUE(prt.ex_option & KVCG_EX_AC);
  EXPECT_THAT(*prt.lpCutCmdData, FieldsAre(1, CUTCMD_TWOCUT, 0, 0));
  // The duty is on a scale where 1024 stands for full density: 55 percent are 563.2, cut to 563.
  // Without a choice it stays at 1024.
  EXPECT_EQ(prt.lpMediaOpt->duty, 563);

  // "media" sets the page size here too, and the unknown option Staple does not fail the
  // conversion, whereas an unknown medium does.
  ASSERT_TRUE(Convert({{"AutoCut", "NormalCut"}, {"media", "A0"}, {"Staple", "On"}}));
  EXPECT_EQ(prt.mw_type, 0x803u);
  EXPECT_TRUE(prt.ex_option & KVCG_EX_AC);
  // A normal cut sets the same flag as a double one but needs no cut record, so this pointer may
  // be null while the flag is on.
  EXPECT_EQ(prt.lpCutCmdData, nullptr);
  EXPECT_EQ(prt.lpMediaOpt->duty, 1024);
  EXPECT_EQ(prt.paper_ID, 9);

  EXPECT_FALSE(Convert({{"MediaType", "Papyrus"}}));
}

TEST(PageAttributes, FollowTheFlagsOfThePageInformation) {
  struct Case {
    bool empty_job, parity;
    int32_t page_counter, second, third;
    int attribute_2, attribute_3;
  };
  // Without empty_job, a nonzero second_attribute, 5 for instance, sets the second flag. With it,
  // that field is ignored, even at 9, and page_counter decides: 2 sets the flag and 3 does not,
  // while parity makes 2 give 0. The third flag is set along with the second, or by a
  // third_attribute of exactly 1; 2 does nothing.
  constexpr Case kCases[] = {
      {false, false, 1, 0, 0, 0, 0}, {false, false, 1, 5, 0, 1, 1}, {false, false, 2, 0, 1, 0, 1},
      {false, false, 1, 0, 2, 0, 0}, {true, false, 2, 0, 0, 1, 1},  {true, false, 3, 9, 0, 0, 0},
      {true, true, 2, 0, 0, 0, 0},   {true, true, 4, 0, 1, 0, 1},
  };
  for (const Case& c : kCases) {
    PageInfo page{.page_width = 7,
                  .page_height = 8,
                  .empty_job = c.empty_job,
                  .parity = c.parity,
                  .page_counter = c.page_counter,
                  .second_attribute = c.second,
                  .third_attribute = c.third};
    // The pointer difference prints the row's index if a check fails.
    EXPECT_EQ(converter_get_page_attribute(page, KVCG_PAGE_FLAG_2), c.attribute_2) << &c - kCases;
    EXPECT_EQ(converter_get_page_attribute(page, KVCG_PAGE_FLAG_3), c.attribute_3) << &c - kCases;
    EXPECT_EQ(converter_get_page_attribute(page, KVCG_PAGE_WIDTH), 7);
    EXPECT_EQ(converter_get_page_attribute(page, KVCG_PAGE_HEIGHT), 8);
    // The kinds end at 3, so 4 yields no value instead of a number that could pass for an
    // attribute.
    EXPECT_EQ(converter_get_page_attribute(page, 4), std::nullopt);
  }
}

}  // namespace
}  // namespace kvcg::frontend

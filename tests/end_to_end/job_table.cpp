// The jobs that are printed from end to end.
//
// A checksum changes only with the bytes that a printer gets, or with the sample resource file.
// Work on speed must leave every one of them as it is.
#include "tests/end_to_end/job.h"

namespace kvcg::test {
namespace {

using enum tools::PrinterLanguage;
using enum tools::StripEncoding;

// A grey job reaches the library as ColorModel "Gray" through the front end, or with records
// passed through MakeMonochrome through the core.
constexpr int kGray = 1;
// Four channels make PictureOf invert its picture and RecordsOf select the four-component source
// format. Give such a job a language: Choose would announce it to the front end as "RGB".
constexpr int kCmyk = 4;

// Wide but low. Through the core interface its 67 lines go as a full band of 42 and a short one of
// 25.
constexpr JobPage kA4Top{{2410, 67}};
// The same size as the default page of a Job. It divides evenly: 192 lines are 24 strips of 8, and
// the coverage check gets 5 by 3 full tiles of 64 pixels.
constexpr JobPage kPlain{{320, 192}};
// One line and three pixels short of kPlain, so that nothing divides evenly. 191 lines leave 7
// over after 23 strips of 8, and the last coverage tile is only 61 by 63 pixels.
constexpr JobPage kOdd{{317, 191}};
// Only 95 of its 191 lines are sent before the page is ended as aborted, and no sheet is expected
// from it.
constexpr JobPage kAborted{kOdd.size, /*aborted=*/true};

// Ink amounts are collected only on the core path, so a job with this sample needs a language.
// With kRhv2, language 3 pages are also compared pixel for pixel, not by a noise limit.
constexpr tools::SampleOptions kCounting{.encoding = kRhv2, .count_dots = true};

// clang-format off
const std::vector<Job> kJobs = {
    // Through the front end.
    {.name = "Jpeg12Color", .checksum = 0x2E53B44A, .sample = {kJpeg12}, .pages = {kA4Top}},
    {.name = "Jpeg12Gray", .checksum = 0xE1786927, .sample = {kJpeg12}, .channels = kGray,
     .pages = {kA4Top}},
    {.name = "Jpeg8Color", .checksum = 0x19ACB7EF, .sample = {kJpeg8}, .pages = {kA4Top}},
    {.name = "Jpeg8Gray", .checksum = 0x94713DEA, .sample = {kJpeg8}, .channels = kGray,
     .pages = {kA4Top}},
    {.name = "Rhv2Color", .checksum = 0x027B8AE3, .sample = {kRhv2}, .pages = {kA4Top}},
    {.name = "Rhv2Gray", .checksum = 0xF7B58831, .sample = {kRhv2}, .channels = kGray,
     .pages = {kA4Top}},
    {.name = "WholePageOfOddHeight", .checksum = 0x64EC9B04, .sample = {kRhv2},
     .choices = {{"PageSize", "custom.302.6x432.3"}}, .pages = {{{1191, 1731}}}},
    {.name = "Borderless", .checksum = 0xD07B3B94, .sample = {kRhv2},
     .choices = {{"PageSize", "10x12in_RollNMgn"}}, .pages = {{{3070, 80}}}, .dropped_lines = 34},
    {.name = "EveryOption", .checksum = 0x1FD5DECF,
     .choices = {{"MediaType", "M373_Quality"}, {"HighSpeed", "On"}, {"Mode", "Adobe"},
                 {"AutoCut", "DoubleCut"}, {"InkDensity", "70"}}},
    {.name = "SeveralPages", .checksum = 0x520A0E78, .pages = {kOdd, kA4Top, kPlain}},
    {.name = "AbortedPage", .checksum = 0x729AC7FC, .pages = {kAborted, kPlain}},

    // Language 3 through the core interface.
    {.name = "Language3Framed", .checksum = 0x6D1D601F, .language = kLanguage3,
     .ex_option = KVCG_EX_PK, .pages = {kA4Top, kA4Top}},
    {.name = "Language3Banner", .checksum = 0x3D62C008, .sample = {kRhv2}, .language = kLanguage3,
     .ex_option2 = KVCG_EX2_PAGE_GAP, .pages = {kOdd, kOdd, kOdd}},
    {.name = "Language3Reset", .checksum = 0x35232906, .language = kLanguage3, .resets = true,
     .pages = {kPlain, kPlain, kOdd}},
    {.name = "Language3Cmyk", .checksum = 0x085EED2A, .sample = {kRhv2}, .channels = kCmyk,
     .language = kLanguage3},
    {.name = "Language3Counted", .checksum = 0x691A9011, .sample = kCounting,
     .language = kLanguage3, .resolution = {1200, 1200}, .pages = {kPlain, kPlain}},

    // Language 2.
    {.name = "Dither", .checksum = 0x08F05A84, .language = kLanguage2, .pages = {kOdd, kOdd}},
    {.name = "DitherGray", .checksum = 0x32E63E2C, .channels = kGray, .language = kLanguage2},
    {.name = "DitherCmyk", .checksum = 0xF243CBF9, .channels = kCmyk, .language = kLanguage2},
    {.name = "DitherOneDotSize", .checksum = 0xB431DB13, .language = kLanguage2, .bits = 1,
     .resolution = {2400, 1200}},
    {.name = "DitherAtSourceResolution", .checksum = 0xA4882692, .language = kLanguage2,
     .resolution = {300, 300}},
    {.name = "Halftone5", .checksum = 0xA56CF6DF, .language = kLanguage2, .halftone_type = 5},
    {.name = "Halftone6", .checksum = 0xC0CF700B, .language = kLanguage2, .halftone_type = 6,
     .pages = {kOdd, kOdd}},
    {.name = "Language2Framed", .checksum = 0x346D1FCA, .language = kLanguage2,
     .ex_option = KVCG_EX_PK},
    {.name = "Language2Banner", .checksum = 0x9FB239CF, .language = kLanguage2,
     .ex_option2 = KVCG_EX2_PAGE_GAP, .pages = {kPlain, kPlain, kPlain}},
    {.name = "Language2Reset", .checksum = 0x05F44BB1, .language = kLanguage2, .resets = true,
     .pages = {kPlain, kPlain, kOdd}},
    {.name = "Language2Counted", .checksum = 0x6015403F, .sample = kCounting,
     .language = kLanguage2, .resolution = {1200, 1200}, .pages = {kPlain, kPlain}},

    // The other two languages.
    {.name = "Raster", .checksum = 0x8BF7B151, .language = kRaster, .pages = {kOdd, kOdd}},
    {.name = "PageLanguage", .checksum = 0x52A3F3FB, .language = kPage, .pages = {kPlain, kPlain}},
};
// clang-format on

}  // namespace

// The table is built during static initialisation, whose order between source files is not fixed,
// so don't call this from another file's static initialiser. GoogleTest asks for the parameters
// only once main has begun to set it up.
const std::vector<Job>& AllJobs() { return kJobs; }

}  // namespace kvcg::test

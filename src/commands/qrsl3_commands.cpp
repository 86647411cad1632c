#include "commands/qrsl3_commands.h"

#include <algorithm>
#include <utility>

#include "platform/byte_writer.h"
#include "printmode/media_options.h"
#include "printmode/print_info.h"
#include "resource/page_codes.h"

namespace kvcg {
namespace {

constexpr int kMaxDuty = 4096;
constexpr int kNoUserLut = 0xFFFF;

constexpr int kFourComponentInput = 4;

// The values of the black-and-white field.
enum BlackAndWhite : uint8_t { kColor, kNeutral, kMonochromePhoto, kBlackInkOnly };

}  // namespace

void CQRSL3V1::Build(FieldCommand quality, FieldCommand make_image, POINT source_resolution,
                     POINT printer_resolution, POINT sheet, POINT print_area, POINT margins) {
  const int denominator = std::max(source_resolution.x, source_resolution.y);
  m_qlty = std::move(quality);
  m_make = {'p',
            "make",
            {{'D', 2, denominator},
             {'M', 4, sheet.x},
             {'N', 4, sheet.y},
             {'T', 4, margins.y},
             {'L', 4, margins.x},
             {'W', 4, print_area.x},
             {'H', 4, print_area.y},
             {'A', 1, 2}}};
  m_proc = {'p', "proc", {}};
  m_endp = {'p', "endp", {{'E', 1, 1}}};
  m_term = {'p', "term", {{'E', 1, 1}}};
  m_mkim = std::move(make_image);
  m_dsnd = {'d', "dsnd", {{'#', 2}, {'S', 2, 1}, {'+', 4}}};

  vSetqltyHorizontalResolution(printer_resolution.x);
  vSetqltyVerticalResolution(printer_resolution.y);
  vSetqltyHorizontalDevelopmentResolution(denominator);
  vSetmkimDenominator(denominator);
}

void CQRSL3V1::vSetqltyPhoto(int gamma, int brightness, int contrast, int saturation, int red,
                             int green, int blue, int ink_count, std::span<const int> duties) {
  ByteWriter photo;
  photo.U16Be(std::clamp(gamma, 100, 300));
  for (const int adjustment : {brightness, contrast, saturation, red, green, blue}) {
    photo.U8(std::clamp(adjustment, -50, 50));
  }
  const size_t inks = std::clamp<int>(ink_count, 0, CMediaOpt::kMaxInks);
  photo.U16Be(inks);
  for (size_t ink = 0; ink < inks; ++ink) {
    photo.U16Be(ink < duties.size() ? std::clamp(duties[ink], 0, kMaxDuty) : kFullDuty);
  }
  m_qlty.SetLast('P', photo.bytes());
}

std::optional<uint8_t> CQRSL3V1::bSelectHalftone(int, int) const { return std::nullopt; }

std::optional<uint8_t> CQRSL3V1::bSelectBlackAndWhitePrinting(int, bool, bool) const {
  return std::nullopt;
}

CQRSL3V1_1::CQRSL3V1_1(POINT source_resolution, POINT printer_resolution, POINT sheet,
                       POINT print_area, POINT margins) {
  // clang-format off
  Build({'m', "qlty", {{'B', 1}, {'W', 1}, {'D', 1}, {'Z', 1}, {'H', 2}, {'V', 2}, {'F', 1, 1},
                       {'S', 1}, {'L', 2}, {'X', 2}, {'E', 2}, {'J', 1, 1}, {'G', 4}}},
        {'o', "mkim", {{'#', 2}, {'D', 2}, {'X', 4}, {'Y', 4}, {'W', 4}, {'H', 4}, {'J', 4}}},
        source_resolution, printer_resolution, sheet, print_area, margins);
  // clang-format on
  m_slut = {'m', "slut", {{'I', 2}, {'+', 4}}};
}

std::optional<uint8_t> CQRSL3V1_1::bSelectHalftone(int input_mode, int halftone_type) const {
  const bool four_components = input_mode == kFourComponentInput;
  if (halftone_type == kErrorDiffusion) return four_components ? 5 : 4;
  if (halftone_type == kDispersedDither) return four_components ? 2 : 0;
  return std::nullopt;
}

std::optional<uint8_t> CQRSL3V1_1::bSelectBlackAndWhitePrinting(int print_format,
                                                                bool composite_black,
                                                                bool monochrome_photo) const {
  if (print_format == kPrtFormatMono || composite_black) return kNeutral;
  return monochrome_photo ? kMonochromePhoto : kColor;
}

CQRSL3V1_2::CQRSL3V1_2(POINT source_resolution, POINT printer_resolution, POINT sheet,
                       POINT print_area, POINT margins) {
  // clang-format off
  Build({'m', "qlty", {{'B', 1}, {'W', 1}, {'D', 1}, {'Z', 1}, {'H', 2}, {'V', 2}, {'F', 1, 1},
                       {'L', 2, kNoUserLut}, {'X', 2}, {'I', 4}, {'G', 4}, {'U', 4}, {'P', 10}}},
        {'o', "mkim", {{'#', 2}, {'D', 2}, {'X', 4}, {'Y', 4}, {'W', 4}, {'H', 4}, {'J', 4},
                       {'F', 1, 1}}},
        source_resolution, printer_resolution, sheet, print_area, margins);
  // clang-format on
}

std::optional<uint8_t> CQRSL3V1_2::bSelectHalftone(int, int halftone_type) const {
  if (halftone_type == kDispersedDither) return 0;
  return std::nullopt;
}

std::optional<uint8_t> CQRSL3V1_2::bSelectBlackAndWhitePrinting(int print_format,
                                                                bool composite_black,
                                                                bool monochrome_photo) const {
  if (composite_black) return kNeutral;
  if (monochrome_photo) return kMonochromePhoto;
  return print_format == kPrtFormatMono ? kBlackInkOnly : kColor;
}

}  // namespace kvcg

#include "commands/qrsl3_commands.h"

#include <algorithm>
#include <utility>

#include "platform/byte_writer.h"

namespace kvcg {
namespace {

constexpr int kMaxInks = 16;
constexpr int kFullDuty = 1024;
constexpr int kMaxDuty = 4096;
constexpr int kNoUserLut = 0xFFFF;

// What the page and the print mode ask for.
constexpr int kErrorDiffusion = 1;
constexpr int kDispersedDither = 3;
constexpr int kFourComponentInput = 4;
constexpr int kMonochromeFormat = 0;

// The values of the black-and-white field.
enum BlackAndWhite : uint8_t { kColor, kNeutral, kMonochromePhoto, kBlackInkOnly };

}  // namespace

void CQRSL3V1::Build(FieldCommand quality, FieldCommand makeImage, POINT sourceResolution,
                     POINT printerResolution, POINT sheet, POINT printArea, POINT margins) {
  const int denominator = std::max(sourceResolution.x, sourceResolution.y);
  m_qlty = std::move(quality);
  m_make = {'p',
            "make",
            {{'D', 2, denominator},
             {'M', 4, sheet.x},
             {'N', 4, sheet.y},
             {'T', 4, margins.y},
             {'L', 4, margins.x},
             {'W', 4, printArea.x},
             {'H', 4, printArea.y},
             {'A', 1, 2}}};
  m_proc = {'p', "proc", {}};
  m_endp = {'p', "endp", {{'E', 1, 1}}};
  m_term = {'p', "term", {{'E', 1, 1}}};
  m_mkim = std::move(makeImage);
  m_dsnd = {'d', "dsnd", {{'#', 2}, {'S', 2, 1}, {'+', 4}}};

  vSetqltyHorizontalResolution(printerResolution.x);
  vSetqltyVerticalResolution(printerResolution.y);
  vSetqltyHorizontalDevelopmentResolution(denominator);
  vSetmkimDenominator(denominator);
}

void CQRSL3V1::vSetqltyPhoto(int gamma, int brightness, int contrast, int saturation, int red,
                             int green, int blue, int inkCount, std::span<const int> duties) {
  ByteWriter photo;
  photo.U16Be(std::clamp(gamma, 100, 300));
  for (const int adjustment : {brightness, contrast, saturation, red, green, blue}) {
    photo.U8(std::clamp(adjustment, -50, 50));
  }
  const size_t inks = std::clamp(inkCount, 0, kMaxInks);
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

CQRSL3V1_1::CQRSL3V1_1(POINT sourceResolution, POINT printerResolution, POINT sheet,
                       POINT printArea, POINT margins) {
  // clang-format off
  Build({'m', "qlty", {{'B', 1}, {'W', 1}, {'D', 1}, {'Z', 1}, {'H', 2}, {'V', 2}, {'F', 1, 1},
                       {'S', 1}, {'L', 2}, {'X', 2}, {'E', 2}, {'J', 1, 1}, {'G', 4}}},
        {'o', "mkim", {{'#', 2}, {'D', 2}, {'X', 4}, {'Y', 4}, {'W', 4}, {'H', 4}, {'J', 4}}},
        sourceResolution, printerResolution, sheet, printArea, margins);
  // clang-format on
  m_slut = {'m', "slut", {{'I', 2}, {'+', 4}}};
}

std::optional<uint8_t> CQRSL3V1_1::bSelectHalftone(int inputMode, int halftoneType) const {
  const bool fourComponents = inputMode == kFourComponentInput;
  if (halftoneType == kErrorDiffusion) return fourComponents ? 5 : 4;
  if (halftoneType == kDispersedDither) return fourComponents ? 2 : 0;
  return std::nullopt;
}

std::optional<uint8_t> CQRSL3V1_1::bSelectBlackAndWhitePrinting(int printFormat,
                                                                bool compositeBlack,
                                                                bool monochromePhoto) const {
  if (printFormat == kMonochromeFormat || compositeBlack) return kNeutral;
  return monochromePhoto ? kMonochromePhoto : kColor;
}

CQRSL3V1_2::CQRSL3V1_2(POINT sourceResolution, POINT printerResolution, POINT sheet,
                       POINT printArea, POINT margins) {
  // clang-format off
  Build({'m', "qlty", {{'B', 1}, {'W', 1}, {'D', 1}, {'Z', 1}, {'H', 2}, {'V', 2}, {'F', 1, 1},
                       {'L', 2, kNoUserLut}, {'X', 2}, {'I', 4}, {'G', 4}, {'U', 4}, {'P', 10}}},
        {'o', "mkim", {{'#', 2}, {'D', 2}, {'X', 4}, {'Y', 4}, {'W', 4}, {'H', 4}, {'J', 4},
                       {'F', 1, 1}}},
        sourceResolution, printerResolution, sheet, printArea, margins);
  // clang-format on
}

std::optional<uint8_t> CQRSL3V1_2::bSelectHalftone(int, int halftoneType) const {
  if (halftoneType == kDispersedDither) return 0;
  return std::nullopt;
}

std::optional<uint8_t> CQRSL3V1_2::bSelectBlackAndWhitePrinting(int printFormat,
                                                                bool compositeBlack,
                                                                bool monochromePhoto) const {
  if (compositeBlack) return kNeutral;
  if (monochromePhoto) return kMonochromePhoto;
  return printFormat == kMonochromeFormat ? kBlackInkOnly : kColor;
}

}  // namespace kvcg

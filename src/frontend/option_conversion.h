// Turns the values of the user's choices into print parameters.
#pragma once

#include "frontend/choice.h"
#include "frontend/print_parameters.h"

namespace kvcg::frontend {

enum : int32_t { kColorModelRgb = 1, kColorModelGray };
enum : int32_t { kHighSpeedOff = 1, kHighSpeedOn };
enum : int32_t { kModeNoCmm, kModeStandard, kModeAdobe };
enum : int32_t { kAutoCutOff = 1, kAutoCutSingle, kAutoCutDouble, kAutoCutNormal };

struct Settings {
  int32_t media_type = kNoChoice;
  int32_t color_model = kNoChoice;
  int32_t high_speed = kNoChoice;
  int32_t mode = kNoChoice;
  int32_t page_size = kNoChoice;
  int32_t auto_cut = kNoChoice;
  int32_t ink_density = kNoChoice;  // per cent
  POINT custom_size{};              // at 300 dpi
};

void ww_InitPrintParam(PrintParameters& parameters);
void ww_FreePrintParam(PrintParameters& parameters);

// False without a known media type and page size. Throws std::bad_alloc.
bool ApplySettings(const Settings& settings, PrintParameters& parameters);

}  // namespace kvcg::frontend

// The part of the front end that knows a printer model's print options.
#pragma once

#include "frontend/print_parameters.h"

namespace kvcg::frontend {

// The functions that return an int give a front-end code. Recorded choices are process-wide.
struct OptionHandler {
  void (*init)();
  // Leaves the media options out when there is no memory for them.
  void (*init_print_param)(PrintParameters& parameters);
  void (*free_print_param)(PrintParameters& parameters);
  // Applies the recorded choices to the defaults. Throws std::bad_alloc.
  int (*convert_print_param)(PrintParameters& parameters);
  int (*get_option_list)(int* count, const char** names);
  int (*get_choice_list)(const char* option, int* count, const char** choices);
  int (*set_option_choice)(const char* option, const char* choice);
};

// The handler of the K4100 and the K6100.
void wwEnableOptionHander(OptionHandler* table);

}  // namespace kvcg::frontend

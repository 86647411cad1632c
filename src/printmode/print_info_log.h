// The print mode as the debug log shows it.
#pragma once

#include "printmode/print_info.h"

namespace kvcg {

void LogPrintInfo(const char* caption, const tagPRTINFOSTRUCT& info);

}  // namespace kvcg

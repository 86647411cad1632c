// Page sizes that the user spells out, such as "custom.210x297mm".
#pragma once

#include <optional>
#include <string_view>

#include "kvcg/types.h"

namespace kvcg::frontend {

// The size in dots, or nothing when `choice` is no custom size.
std::optional<POINT> convert_custom_pagesize_to_300dpi(std::string_view choice);

}  // namespace kvcg::frontend

// What the filter says of the library's failures: what its codes mean, and where it logs more.
#pragma once

#include <kvcg/types.h>

#include <string>

namespace kvcg::tools {

// "a link table is missing or damaged (core code 1004; ...)", from the list in the core's header.
std::string CoreFailure(ERR_CODE code);
// The front end has a single code for all that fails, so this says little more than where to look.
std::string DriverFailure(int code);

}  // namespace kvcg::tools

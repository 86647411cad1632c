// A command stream as text.
#pragma once

#include <ostream>

#include "tools/printer/stream.h"

namespace kvcg::tools {

// One line for each command: its offset, its name, its parameters and the size of its data.
void List(const Stream& stream, std::ostream& out);

}  // namespace kvcg::tools

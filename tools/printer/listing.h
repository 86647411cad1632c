// A command stream as text.
#pragma once

#include <ostream>

#include "tools/printer/stream.h"

namespace kvcg::tools {

// One line for each command: its offset, its name, its parameters and the size of its data.
void List(const Stream& stream, std::ostream& out);
// The same, as the reader reads, so that the listing holds no more of the stream than the reader.
void ListAsRead(CommandReader& reader, std::ostream& out);

}  // namespace kvcg::tools

// What the tools share on their command lines: how they end, and what they say when they fail.
#pragma once

#include <functional>
#include <stdexcept>

namespace kvcg::tools {

// A command line that makes no sense. Its text says what is wrong and where help is.
struct UsageError : std::runtime_error {
  using runtime_error::runtime_error;
};

// Runs a tool's work and gives its exit status. A failure is one line on standard error, "name:
// what", and status 1, or 2 for a usage error. Output that standard output could not take is a
// failure too.
int RunTool(const char* name, const std::function<void()>& work);

}  // namespace kvcg::tools

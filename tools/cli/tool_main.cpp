/*
 * Calls a tool's work within one try block and turns how it ends into an exit status.
 */
#include "tools/cli/tool_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kvcg::tools {

int RunTool(const char* name, const std::function<void()>& work) {
  try {
    work();
    // Buffered text may fail only here, and ferror also recalls an earlier failed write.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      throw std::runtime_error(std::string("standard output: ") + std::strerror(errno));
    }
    return 0;
  } catch (const UsageError& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
    return 1;
  }
}

}  // namespace kvcg::tools

// kvcg-filter: a print filter that knows the library by its public headers alone.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/filter/driver.h"
#include "tools/filter/print.h"

namespace {

using namespace kvcg::tools;

void ListOptions(const Driver& driver) {
  constexpr size_t kShown = 4;
  for (const char* option : driver.Options()) {
    const std::vector<const char*> choices = driver.Choices(option);
    std::printf("%-11s", option);
    for (size_t i = 0; i < std::min(choices.size(), kShown); ++i) std::printf(" %s", choices[i]);
    if (choices.size() > kShown) std::printf(" ... (%zu in all)", choices.size());
    std::printf("\n");
  }
}

void List(const Request& request) {
  const Driver driver;
  if (request.operands.empty()) ListOptions(driver);
  for (const std::string& option : request.operands) {
    for (const char* choice : driver.Choices(option)) std::puts(choice);
  }
  if (std::fflush(stdout) != 0)
    throw std::runtime_error(std::string("standard output: ") + std::strerror(errno));
}

// The library would say so too, but in several lines of its own.
void RequireReadableFile(const std::string& path) {
  if (access(path.c_str(), R_OK) != 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  if (!std::filesystem::is_regular_file(path))
    throw std::runtime_error(path + ": not a regular file");
}

void Print(const Request& request) {
  Driver driver;
  driver.Set({"MediaType", driver.Choices("MediaType").front()});
  driver.Set({"PageSize", "A4"});
  driver.Set({"ColorModel", "RGB"});
  for (const OptionChoice& wanted : request.choices) driver.Set(wanted);
  RequireReadableFile(request.resource_path);

  OutputFile output(request.output_path);
  (request.core_language ? PrintThroughCore : PrintThroughFrontEnd)(request, output);
  output.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Request request = ParseRequest({argv + 1, argv + argc});
    switch (request.action) {
      case Request::Action::kHelp:
        std::fputs(kFilterUsage, stdout);
        break;
      case Request::Action::kList:
        List(request);
        break;
      case Request::Action::kPrint:
        Print(request);
        break;
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kvcg-filter: %s\n", error.what());
    return dynamic_cast<const UsageError*>(&error) != nullptr ? 2 : 1;
  }
}

// kvcg-filter: a print filter that knows the library by its public headers alone.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
}

void Print(const Request& request) {
  Driver driver;
  driver.Set({"MediaType", driver.Choices("MediaType").front()});
  driver.Set({"PageSize", "A4"});
  driver.Set({"ColorModel", "RGB"});
  for (const OptionChoice& wanted : request.choices) driver.Set(wanted);
  if (access(request.resource_path.c_str(), R_OK) != 0) {
    throw std::runtime_error(request.resource_path + ": " + std::strerror(errno));
  }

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

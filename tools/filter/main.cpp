// kvcg-filter: a print filter that knows the library by its public headers alone.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/cli/tool_main.h"
#include "tools/filter/driver.h"
#include "tools/filter/failure.h"
#include "tools/filter/print.h"

namespace {

using namespace kvcg::tools;

void ListOptions(const Driver& driver) {
  constexpr size_t kShown = 4;
  for (const char* option : driver.Options()) {
    const std::vector<std::string> choices = driver.Choices(option);
    std::printf("%-11s", option);
    for (size_t i = 0; i < std::min(choices.size(), kShown); ++i) {
      std::printf(" %s", choices[i].c_str());
    }
    if (choices.size() > kShown) std::printf(" ... (%zu in all)", choices.size());
    std::printf("\n");
  }
}

// One list alone is bare, for scripts; several go under headings, as ls shows folders.
void List(const Request& request) {
  const Driver driver;
  if (request.operands.empty()) ListOptions(driver);
  const bool headed = request.operands.size() > 1;
  for (const std::string& option : request.operands) {
    const std::vector<std::string> choices = driver.Choices(option);
    if (headed)
      std::printf("%s%s:\n", &option == &request.operands.front() ? "" : "\n", option.c_str());
    for (const std::string& choice : choices) std::puts(choice.c_str());
  }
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

  std::vector<std::string> inputs = request.operands;
  inputs.push_back(request.resource_path);
  OutputFile output(request.output_path, inputs);
  NoteDebugLog();
  (request.core_language ? PrintThroughCore : PrintThroughFrontEnd)(request, output);
  output.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  return RunTool("kvcg-filter", [&] {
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
  });
}

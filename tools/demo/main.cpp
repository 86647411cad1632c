// kvcg-testpage: writes the demo's page as a PNG file.
#include <cstdio>
#include <string>

#include "tools/cli/tool_main.h"
#include "tools/demo/test_page.h"
#include "tools/printer/png.h"

namespace {

constexpr char kUsage[] = R"(Usage: kvcg-testpage FILE

Draws the demo's test page into the PNG file FILE, or with - as FILE to standard output. It is as
large as the print area of A4 at 300 dpi. `./dev demo` prints it.

  --help   show this text
)";

}  // namespace

int main(int argc, char** argv) {
  using namespace kvcg::tools;
  return RunTool("kvcg-testpage", [&] {
    const std::string argument = argc > 1 ? argv[1] : "";
    // Help is looked for before the arguments are counted, so --help wins even with more after it.
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return;
    }
    if (argc != 2 || (argument.starts_with('-') && argument != "-")) {
      throw UsageError("expected one FILE (try --help)");
    }
    // Opened before the page is drawn, so a path that cannot be opened fails early. If WritePng
    // throws, the destructor removes the partial file.
    OutputFile file(argument);
    WritePng(TestPage(), file);
    file.Commit();
  });
}

// kvcg-testpage: writes the demo's page as a PNG file.
#include <cstdio>

#include "tools/demo/test_page.h"
#include "tools/printer/png.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs("usage: kvcg-testpage FILE.png\n", stderr);
    return 2;
  }
  try {
    WritePng(argv[1], kvcg::tools::TestPage());
    return 0;
  } catch (const std::exception& problem) {
    std::fprintf(stderr, "kvcg-testpage: %s\n", problem.what());
    return 1;
  }
}

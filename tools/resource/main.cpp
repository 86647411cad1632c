// kvcg-resource: writes the sample resource file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "tools/resource/sample.h"

namespace {

using kvcg::tools::StripEncoding;

constexpr const char* kUsage =
    R"(Usage: kvcg-resource [--encoding NAME] [--count-dots] FILE

Writes a sample resource file. Its data is made up; a real printer needs its own.

  --encoding NAME  how language 3 codes its strips: jpeg12 (default), jpeg8 or rhv2
  --count-dots     make jobs count their dots and report them
  --help           show this text
)";

int Fail(const std::string& problem, int status) {
  std::fprintf(stderr, "kvcg-resource: %s\n", problem.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string, StripEncoding> encodings = {{"jpeg12", StripEncoding::kJpeg12},
                                                          {"jpeg8", StripEncoding::kJpeg8},
                                                          {"rhv2", StripEncoding::kRhv2}};
  kvcg::tools::SampleOptions options;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (argument == "--count-dots") {
      options.count_dots = true;
    } else if (argument == "--encoding") {
      const auto encoding = ++i < argc ? encodings.find(argv[i]) : encodings.end();
      if (encoding == encodings.end()) return Fail("--encoding takes jpeg12, jpeg8 or rhv2", 2);
      options.encoding = encoding->second;
    } else if (argument.starts_with('-') || !path.empty()) {
      return Fail("unexpected argument " + argument + " (try --help)", 2);
    } else {
      path = argument;
    }
  }
  if (path.empty()) return Fail("no file named (try --help)", 2);

  const kvcg::tools::Block content = SampleResources(options).Finish();
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(content.data()), content.size());
  file.close();
  return file ? 0 : Fail(path + ": " + std::strerror(errno), 1);
}

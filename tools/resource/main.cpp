// kvcg-resource: writes the sample resource file.
#include <cstdio>
#include <map>
#include <string>

#include "tools/cli/output_file.h"
#include "tools/cli/tool_main.h"
#include "tools/resource/sample.h"

namespace {

using namespace kvcg::tools;

constexpr const char* kUsage =
    R"(Usage: kvcg-resource [--encoding NAME] [--count-dots] FILE

Writes a sample resource file, or with - as FILE to standard output. Its data is made up; a real
printer needs its own.

  --encoding NAME  how language 3 codes its strips: jpeg12 (default), jpeg8 or rhv2
  --count-dots     make jobs count their dots and report them
  --help           show this text
)";

// Options may stand before or after the file name. Arguments are taken from left to right, so
// --help ends the run at once, but a wrong argument in front of it throws first.
void Run(int argc, char** argv) {
  const std::map<std::string, StripEncoding> encodings = {{"jpeg12", StripEncoding::kJpeg12},
                                                          {"jpeg8", StripEncoding::kJpeg8},
                                                          {"rhv2", StripEncoding::kRhv2}};
  SampleOptions options;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return;
    } else if (argument == "--count-dots") {
      options.count_dots = true;
    } else if (argument == "--encoding") {
      // Steps on to the option's value, so the loop does not take it for a file name. If
      // --encoding comes last, end() leads to the same error as an unknown name.
      const auto encoding = ++i < argc ? encodings.find(argv[i]) : encodings.end();
      if (encoding == encodings.end()) throw UsageError("--encoding takes jpeg12, jpeg8 or rhv2");
      options.encoding = encoding->second;
    } else if ((argument.starts_with('-') && argument != "-") || !path.empty()) {
      // Reached by an unknown option or a second file name; a lone - counts as a file name.
      throw UsageError("unexpected argument " + argument + " (try --help)");
    } else {
      path = argument;
    }
  }
  if (path.empty()) throw UsageError("no file named (try --help)");

  // Built in full before the OutputFile exists, so an exception on the way comes before any output
  // is begun.
  const Block content = SampleResources(options).Finish();
  OutputFile file(path);
  file.Write(content);
  file.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  return RunTool("kvcg-resource", [&] { Run(argc, argv); });
}

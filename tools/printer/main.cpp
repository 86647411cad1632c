// kvcg-printer: stands in for the printer. Lists a command stream, or draws its pages.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "tools/cli/tool_main.h"
#include "tools/printer/dot_page.h"
#include "tools/printer/listing.h"
#include "tools/printer/pages.h"
#include "tools/printer/png.h"

namespace kvcg::tools {
namespace {

constexpr char kUsage[] = R"(Usage: kvcg-printer [--png FILE] STREAM

Reads a printer command stream, plain or framed, and lists its commands. STREAM may be - for
standard input.

  --png FILE   draw the pages instead: the first to FILE, the others to FILE with -2, -3, ...
               before its extension. FILE may be - for standard output, which takes one page.
               The dots of language 2 are drawn as ink on paper.
  --help       show this text

A malformed stream is reported with the offset of the command at fault, and exit status 1.
)";

constexpr char kStandard[] = "-";

struct Arguments {
  std::string stream;
  std::optional<std::string> png;
  bool help = false;
};

Arguments Parse(std::span<char*> words) {
  Arguments arguments;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string word = words[i];
    if (word == "--help" || word == "-h") return Arguments{"", {}, true};
    if (word == "--png") {
      if (i + 1 == words.size()) throw UsageError("--png needs a FILE (try --help)");
      arguments.png = words[++i];
    } else if (word.starts_with('-') && word != kStandard) {
      throw UsageError("unknown flag " + word + " (try --help)");
    } else if (!arguments.stream.empty()) {
      throw UsageError("one STREAM at a time, not " + arguments.stream + " and " + word);
    } else {
      arguments.stream = word;
    }
  }
  if (arguments.stream.empty()) throw UsageError("no STREAM named (try --help)");
  return arguments;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path == kStandard ? "/dev/stdin" : path, std::ios::binary);
  std::vector<uint8_t> bytes;
  for (char block[1 << 16]; in.read(block, sizeof block) || in.gcount() > 0;) {
    bytes.insert(bytes.end(), block, block + in.gcount());
  }
  if (!in.eof()) throw std::runtime_error(std::strerror(errno));
  return bytes;
}

// Four channels are the inks C, M, Y and K.
Image AsLight(Image image) {
  if (image.channels != 4) return image;
  Image rgb = Image::Filled(image.width, image.height, 3, 0);
  for (size_t i = 0; i < rgb.pixels.size(); ++i) {
    const uint8_t* inks = &image.pixels[i / 3 * 4];
    rgb.pixels[i] = (255 - inks[i % 3]) * (255 - inks[3]) / 255;
  }
  return rgb;
}

class PageFiles {
 public:
  // None of them may be the stream that they come from.
  PageFiles(std::filesystem::path first, std::string stream)
      : m_first(std::move(first)), m_stream(std::move(stream)) {}

  void Add(Image image) {
    // A blank page of unknown size still gets a file, so that the numbers stay those of the pages.
    if (image.pixels.empty()) image = Image::Filled(1, 1, 1, 0xFF);
    std::filesystem::path path = m_first;
    if (++m_count > 1) {
      path.replace_filename(m_first.stem().string() + '-' + std::to_string(m_count) +
                            m_first.extension().string());
    }
    const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
    OutputFile output(path, std::span(&m_stream, 1));
    WritePng(AsLight(std::move(image)), output);
    output.Commit();
    // Standard output has a picture to carry.
    (path == kStandard ? std::cerr : std::cout)
        << "page " << m_count << ": " << size << " pixels "
        << (path == kStandard ? "to standard output" : "in " + path.string()) << '\n';
  }

 private:
  std::filesystem::path m_first;
  std::string m_stream;
  int m_count = 0;
};

std::string StreamName(const std::string& path) {
  return path == kStandard ? "standard input" : path;
}

// What is wrong with the stream is said with its name.
template <class Reading>
auto Read(const std::string& path, Reading reading) {
  try {
    return reading();
  } catch (const std::exception& problem) {
    throw std::runtime_error(StreamName(path) + ": " + problem.what());
  }
}

void Run(const Arguments& arguments) {
  const Stream stream = Read(arguments.stream, [&] {
    Stream read(ReadAll(arguments.stream));
    if (read.commands().empty()) throw MalformedStream(0, "the stream holds no command");
    return read;
  });
  if (!arguments.png) List(stream, std::cout);
  // Read in either case: a listing is no reason to pass damaged pages.
  const std::vector<Page> pages = Read(arguments.stream, [&] { return ReadPages(stream); });
  const std::vector<DotPage> dot_pages =
      Read(arguments.stream, [&] { return ReadDotPages(stream); });
  if (!arguments.png) return;

  const size_t count = dot_pages.size() + std::ranges::count_if(pages, [](const Page& page) {
                         return page.end != PageEnd::kSkipped;
                       });
  if (count == 0) {
    throw std::runtime_error(StreamName(arguments.stream) + ": " +
                             (stream.All("PAGE").empty()
                                  ? "no page to draw"
                                  : "the page language carries no image to draw"));
  }
  if (*arguments.png == kStandard && count > 1) {
    throw std::runtime_error("standard output takes one page, and the stream has " +
                             std::to_string(count) + " (--png FILE writes them all)");
  }
  PageFiles files(*arguments.png, arguments.stream);
  for (const Page& page : pages) {
    if (page.end != PageEnd::kSkipped) files.Add(Render(page));
  }
  for (const DotPage& page : dot_pages) files.Add(Render(page));
}

}  // namespace
}  // namespace kvcg::tools

int main(int argc, char** argv) {
  using namespace kvcg::tools;
  return RunTool("kvcg-printer", [&] {
    const Arguments arguments = Parse(std::span(argv, argc).subspan(1));
    if (arguments.help) {
      std::cout << kUsage;
    } else {
      Run(arguments);
    }
  });
}

// kvcg-printer: stands in for the printer. Lists a command stream, or draws its pages.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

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
               before its extension. The dots of language 2 are drawn as ink on paper.
  --help       show this text

A malformed stream is reported with the offset of the command at fault, and exit status 1.
)";

struct Arguments {
  std::string stream;
  std::optional<std::string> png;
  bool help = false;
};

// Nothing when they make no sense.
std::optional<Arguments> Parse(std::span<char*> words) {
  Arguments arguments;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word == "--help" || word == "-h") return Arguments{"", {}, true};
    if (word == "--png" && i + 1 < words.size()) {
      arguments.png = words[++i];
    } else if (arguments.stream.empty() && (word == "-" || !word.starts_with('-'))) {
      arguments.stream = word;
    } else {
      return std::nullopt;
    }
  }
  if (arguments.stream.empty()) return std::nullopt;
  return arguments;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path == "-" ? "/dev/stdin" : path, std::ios::binary);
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
  explicit PageFiles(std::filesystem::path first) : m_first(std::move(first)) {}

  int count() const { return m_count; }

  void Add(Image image) {
    // A blank page of unknown size still gets a file, so that the numbers stay those of the pages.
    if (image.pixels.empty()) image = Image::Filled(1, 1, 1, 0xFF);
    std::filesystem::path path = m_first;
    if (++m_count > 1) {
      path.replace_filename(m_first.stem().string() + '-' + std::to_string(m_count) +
                            m_first.extension().string());
    }
    const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
    WritePng(path, AsLight(std::move(image)));
    std::cout << "page " << m_count << ": " << size << " pixels in " << path.string() << '\n';
  }

 private:
  std::filesystem::path m_first;
  int m_count = 0;
};

void Run(const Arguments& arguments) {
  const Stream stream(ReadAll(arguments.stream));
  if (stream.commands().empty()) throw MalformedStream(0, "the stream holds no command");
  if (!arguments.png) List(stream, std::cout);
  // Read in either case: a listing is no reason to pass damaged pages.
  const std::vector<Page> pages = ReadPages(stream);
  const std::vector<DotPage> dot_pages = ReadDotPages(stream);
  if (!arguments.png) return;

  PageFiles files(*arguments.png);
  for (const Page& page : pages) {
    if (page.end != PageEnd::kSkipped) files.Add(Render(page));
  }
  for (const DotPage& page : dot_pages) files.Add(Render(page));
  if (files.count() > 0) return;
  throw std::runtime_error(stream.All("PAGE").empty()
                               ? "no page to draw"
                               : "the page language carries no image to draw");
}

}  // namespace
}  // namespace kvcg::tools

int main(int argc, char** argv) {
  using namespace kvcg::tools;
  const std::optional<Arguments> arguments = Parse(std::span(argv, argc).subspan(1));
  if (!arguments) {
    std::cerr << "kvcg-printer: expected [--png FILE] STREAM (try --help)\n";
    return 2;
  }
  if (arguments->help) {
    std::cout << kUsage;
    return 0;
  }
  try {
    Run(*arguments);
    return std::cout.flush() ? 0 : 1;
  } catch (const std::exception& problem) {
    std::cerr << "kvcg-printer: " << arguments->stream << ": " << problem.what() << '\n';
    return 1;
  }
}

// kvcg-printer: stands in for the printer. Lists a command stream, or draws its pages.
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "tools/cli/tool_main.h"
#include "tools/printer/drawing.h"
#include "tools/printer/listing.h"

namespace kvcg::tools {
namespace {

constexpr char kUsage[] = R"(Usage: kvcg-printer [--png FILE] STREAM

Reads a printer command stream, plain or framed, and lists its commands. STREAM may be - for
standard input.

  --png FILE   draw the pages instead: the first to FILE, the others to FILE with -2, -3, ...
               before its extension. FILE may be - for standard output, or a device or a pipe,
               which take one page.
               The dots of language 2 are drawn as ink on paper. A stream from a pipe is read
               twice for that, from a copy in TMPDIR (or /tmp).
  --help       show this text

A malformed stream is reported with the offset of the command at fault, and exit status 1.
Status and progress go to standard error.
)";

constexpr char kStandard[] = "-";

struct Arguments {
  std::string stream;
  std::optional<std::string> png;
  bool help = false;
};

// A request for help ends the parsing at once, so a fault in later words goes unreported, while
// one in earlier words is thrown first. Flags may stand before or after STREAM, and a repeated
// --png keeps the last FILE.
Arguments Parse(std::span<char*> words) {
  Arguments arguments;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string word = words[i];
    if (word == "--help" || word == "-h") return Arguments{"", {}, true};
    if (word == "--png") {
      if (i + 1 == words.size()) throw UsageError("--png needs a FILE (try --help)");
      // The next word is taken whatever it starts with, which lets "--png -" name standard output.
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

// The stream, read from its start as often as needed. Standard input that cannot be read twice is
// kept in a temporary file when it must be.
class Input {
 public:
  Input(const std::string& path, bool twice)
      : m_file(path == kStandard ? stdin : std::fopen(path.c_str(), "rb"), Close) {
    if (!m_file) Fail();
    // The seek tells a redirected file, which can be rewound and is then read in place, from input
    // such as a pipe, where it fails and the copy takes over.
    if (path != kStandard || !twice || std::fseek(stdin, 0, SEEK_SET) == 0) return;
    m_file.reset(CopyOfStandardInput());
  }

  CommandReader::Source Open() { return FileSource(m_file.get()); }

 private:
  [[noreturn]] static void Fail() { throw std::runtime_error(std::strerror(errno)); }
  // Standard input is left open, also when the copy takes its place in m_file.
  static int Close(FILE* file) { return file == stdin ? 0 : std::fclose(file); }

  // In TMPDIR, as other tools keep theirs, and gone from the folder at once.
  static FILE* CopyOfStandardInput() {
    const char* set = std::getenv("TMPDIR");
    const std::string folder = set != nullptr && *set != '\0' ? set : "/tmp";
    std::string name = folder + "/kvcg-printer-XXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) FailToCopy(folder);
    // The open descriptor keeps the data alive without a name, so the file vanishes once that is
    // closed, however the program ends.
    unlink(name.c_str());
    FILE* copy = fdopen(descriptor, "w+b");
    if (copy == nullptr) {
      close(descriptor);
      FailToCopy(folder);
    }
    char block[1 << 16];
    for (size_t count; (count = std::fread(block, 1, sizeof block, stdin)) > 0;) {
      if (std::fwrite(block, 1, count, copy) != count) {
        // fclose may set errno anew, so the write's error is put back for the message.
        const int error = errno;
        std::fclose(copy);
        errno = error;
        FailToCopy(folder);
      }
    }
    // fread returns 0 at the end and on an error alike, so ferror has to tell them apart. The
    // flush brings out a failure, such as a full disk, that buffered writes have not shown yet.
    if (std::ferror(stdin) || std::fflush(copy) != 0) {
      const int error = errno;
      const bool reading = std::ferror(stdin);
      std::fclose(copy);
      errno = error;
      if (reading) Fail();
      FailToCopy(folder);
    }
    return copy;
  }

  [[noreturn]] static void FailToCopy(const std::string& folder) {
    throw std::runtime_error("cannot keep a copy for drawing in " + folder +
                             " (TMPDIR): " + std::strerror(errno));
  }

  std::unique_ptr<FILE, int (*)(FILE*)> m_file;
};

class PageFiles {
 public:
  explicit PageFiles(std::filesystem::path first) : m_first(std::move(first)) {}

  // The file of page `number`, from 1.
  std::string Name(int number) const {
    // From out/job.png, page 1 is out/job.png and page 3 is out/job-3.png. Only the last extension
    // goes behind the number: a.b.png gives a.b-2.png.
    std::filesystem::path path = m_first;
    if (number > 1) {
      path.replace_filename(m_first.stem().string() + '-' + std::to_string(number) +
                            m_first.extension().string());
    }
    return path.string();
  }

 private:
  std::filesystem::path m_first;
};

std::string StreamName(const std::string& path) {
  return path == kStandard ? "standard input" : path;
}

// What is wrong with the stream is said with its name.
template <class Reading>
auto Read(const std::string& path, Reading reading) {
  try {
    return reading();
  } catch (const OutputFailure&) {
    throw;  // it names its file
  } catch (const std::exception& problem) {
    // The problem's own type is lost here and only its text is kept, so code outside cannot catch
    // it by that type.
    throw std::runtime_error(StreamName(path) + ": " + problem.what());
  }
}

void Run(const Arguments& arguments) {
  // Only drawing reads the stream again, so a listing from a pipe needs no copy.
  Input input = Read(arguments.stream, [&] { return Input(arguments.stream, !!arguments.png); });
  // Listed as it is read, and read whole in either case: a listing is no reason to pass damaged
  // pages.
  const Layout layout = Read(arguments.stream, [&] {
    CommandReader reader(input.Open());
    // The callbacks must be in place before Measure, which does the reading.
    if (!arguments.png) ListAsRead(reader, std::cout);
    Layout read = Measure(reader);
    if (read.commands == 0) throw MalformedStream(0, "the stream holds no command");
    return read;
  });
  if (!arguments.png) return;

  const size_t count = PagesToDraw(layout);
  if (count == 0) {
    throw std::runtime_error(
        StreamName(arguments.stream) + ": " +
        (layout.page_language ? "the page language carries no image to draw" : "no page to draw"));
  }
  // The other pages go to files named after the first, which a device or a pipe has no room for.
  std::error_code unknown;
  // The overload with an error code does not throw; a FILE that does not exist yet gives not_found
  // and counts as an ordinary one.
  const auto kind = std::filesystem::status(*arguments.png, unknown).type();
  const bool special =
      *arguments.png == kStandard ||
      (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::none &&
       kind != std::filesystem::file_type::regular);
  // Settled before drawing starts, so that a stream of two pages is refused without a first page
  // being written.
  if (special && count > 1) {
    throw std::runtime_error((*arguments.png == kStandard ? "standard output" : *arguments.png) +
                             " takes one page, and the stream has " + std::to_string(count) +
                             " (--png FILE writes them all)");
  }
  const std::string extension = std::filesystem::path(*arguments.png).extension();
  // Upper case passes too, and any other extension only earns a warning: the drawing goes on.
  if (!special && strcasecmp(extension.c_str(), ".png") != 0) {
    std::cerr << "kvcg-printer: " << *arguments.png
              << ": the pages are PNG files, whatever their names say\n";
  }
  const PageFiles files(*arguments.png);
  // Draw gets the means to open the stream, not an open source, since the reader above has already
  // gone through it and Draw may have to read it from the start more than once.
  Read(arguments.stream, [&] {
    return Draw([&] { return input.Open(); }, layout,
                [&](int number) { return files.Name(number); }, std::span(&arguments.stream, 1),
                std::cerr);
  });
}

}  // namespace
}  // namespace kvcg::tools

int main(int argc, char** argv) {
  using namespace kvcg::tools;
  return RunTool("kvcg-printer", [&] {
    // The first entry of argv is the program's own name, so it is left out.
    const Arguments arguments = Parse(std::span(argv, argc).subspan(1));
    if (arguments.help) {
      std::cout << kUsage;
    } else {
      Run(arguments);
    }
  });
}

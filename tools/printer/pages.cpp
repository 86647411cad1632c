#include "tools/printer/pages.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "tools/printer/command_syntax.h"
#include "tools/printer/strip_decoder.h"

namespace kvcg::tools {
namespace {

constexpr uint32_t kOpenLength = 0xFFFFFFFF;

void Require(bool holds, const char* problem) {
  if (!holds) throw std::runtime_error(problem);
}

// Gives each command of `language` to `take`, and blames it for what that throws.
template <class Take>
void ForEachCommand(const Stream& stream, Language language, Take take) {
  for (const Command& command : stream.commands()) {
    if (command.language != language) continue;
    try {
      take(command);
    } catch (const Truncated&) {
      throw MalformedStream(command.offset, "the image data ends early");
    } catch (const std::runtime_error& problem) {
      throw MalformedStream(command.offset, problem.what());
    }
  }
}

// Follows "mkim", "proc" and the "dsnd" commands of one object after another.
class ObjectReader {
 public:
  // Returns the object that `command` completes, if any.
  std::optional<ImageObject> Take(const Command& command) {
    if (!m_header) {
      Require(command.name != "proc" && command.name != "dsnd", "image data without \"mkim\"");
      if (command.name == "mkim") m_header = &command;
      return std::nullopt;
    }
    Require(command.name == (m_proceeding ? "dsnd" : "proc"), "an image object is cut short");
    if (!std::exchange(m_proceeding, true)) return std::nullopt;

    Require(command.fields.at('#') == m_header->fields.at('#'), "data of another image object");
    Require(command.fields.at('S') <= 1, "unknown status of image data");
    m_data.insert(m_data.end(), command.data.begin(), command.data.end());
    if (command.fields.at('S') == 0) return std::nullopt;
    ImageObject object = Decode();
    *this = {};
    return object;
  }

  void ExpectEnd() const {
    if (m_header) throw MalformedStream(m_header->offset, "this image object is never finished");
  }

 private:
  // The coded rows start at page row J; those from Y on, H of them, are printed.
  ImageObject Decode() const {
    const auto field = [&](char letter) -> int64_t { return m_header->fields.at(letter); };
    Require(field('W') <= Image::kMaxSide, "an image object is too wide");
    Image image = DecodeStrip(m_data, field('W'));
    const int64_t hidden = field('Y') - field('J');
    Require(hidden >= 0 && hidden + field('H') <= image.height,
            "an image object has fewer rows than it declares");
    image.height = field('H');
    image.pixels.erase(image.pixels.begin(), image.pixels.begin() + hidden * image.pitch());
    image.pixels.resize(image.height * image.pitch());
    return {m_header->offset, field('X'), field('Y'), std::move(image)};
  }

  const Command* m_header = nullptr;
  bool m_proceeding = false;
  std::vector<uint8_t> m_data;
};

// The pages so far, of which the last may still be open.
class Document {
 public:
  void Open(int64_t width, int64_t height) {
    Require(!m_open || m_pages.back().objects.empty(), "a page starts inside another");
    m_pages.push_back({width, height, PageEnd::kSkipped, {}});
    m_open = true;
  }

  void Add(ImageObject object) {
    Require(m_open, "image data outside a page");
    if (object.image.pixels.empty()) return;
    std::vector<ImageObject>& objects = m_pages.back().objects;
    Require(objects.empty() || objects[0].image.channels == object.image.channels,
            "the pixel layout changes within a page");
    objects.push_back(std::move(object));
  }

  void Close(PageEnd end) {
    Require(std::exchange(m_open, false), "the end of a page that never started");
    m_pages.back().end = end;
  }

  std::vector<Page> Finish() {
    if (m_open && !m_pages.back().objects.empty()) {
      throw MalformedStream(m_pages.back().objects.back().offset, "this page never ends");
    }
    return std::move(m_pages);
  }

 private:
  std::vector<Page> m_pages;
  bool m_open = false;
};

void ReadQrsl3Pages(const Stream& stream, Document& document) {
  ObjectReader objects;
  ForEachCommand(stream, Language::kQrsl3, [&](const Command& command) {
    const auto& fields = command.fields;
    if (auto object = objects.Take(command)) {
      document.Add(std::move(*object));
    } else if (command.name == "make") {
      document.Open(fields.at('W'), fields.at('H') == kOpenLength ? 0 : fields.at('H'));
    } else if (command.name == "endp") {
      document.Close(fields.at('E') ? PageEnd::kEjected : PageEnd::kKept);
    } else if (command.name == "term") {
      document.Close(PageEnd::kAborted);
    }
  });
  objects.ExpectEnd();
}

// "setq" comes in two forms, for the job and for a page, each with a code for the pixel layout.
int RasterPixelSize(Bytes quality) {
  constexpr size_t kJobForm = 9;
  static const std::map<int, int> kSizes = {{0, 3}, {2, 1}, {3, 4}, {4, 2}, {5, 4}, {6, 2}};
  const auto size = kSizes.find(quality[quality.size() == kJobForm ? 6 : 1]);
  Require(size != kSizes.end(), "unknown pixel layout");
  return size->second;
}

ImageObject ReadRasterLine(const Command& command, int pixel_size) {
  Require(pixel_size > 0, "image data before \"setq\"");
  ByteReader header(command.parameters);
  const bool long_range = command.name == "dsn2";
  const int64_t x = long_range ? header.U32Be() : header.U16Be();
  const int64_t y = long_range ? header.U32Be() : header.U16Be();
  const int compression = header.U8();
  Require(compression <= 1, "unknown compression of a line");
  std::vector<uint8_t> pixels = compression ? ExpandRuns(command.data, pixel_size)
                                            : std::vector(command.data.begin(), command.data.end());
  Require(pixels.size() % pixel_size == 0, "a line ends inside a pixel");
  const int width = pixels.size() / pixel_size;
  return {command.offset, x, y, {width, 1, pixel_size, std::move(pixels)}};
}

void ReadRasterPages(const Stream& stream, Document& document) {
  constexpr size_t kPrintAreaAt = 12;
  int64_t width = 0;
  int64_t height = 0;
  int pixel_size = 0;
  ForEachCommand(stream, Language::kRaster, [&](const Command& command) {
    if (command.name == "setj") {
      width = LoadBe<uint32_t>(&command.parameters[kPrintAreaAt]);
      height = LoadBe<uint32_t>(&command.parameters[kPrintAreaAt + 4]);
    } else if (command.name == "setq") {
      pixel_size = RasterPixelSize(command.parameters);
    } else if (command.name == "sttp") {
      document.Open(width, height);
    } else if (command.name == "dsnd" || command.name == "dsn2") {
      document.Add(ReadRasterLine(command, pixel_size));
    } else if (command.name == "endp") {
      document.Close(PageEnd::kEjected);
    } else {
      Require(command.data.empty(), "blocks of pixels cannot be shown");
    }
  });
}

}  // namespace

std::vector<Page> ReadPages(const Stream& stream) {
  Document document;
  ReadQrsl3Pages(stream, document);
  ReadRasterPages(stream, document);
  return document.Finish();
}

std::vector<ImageObject> ReadImageObjects(const Stream& stream) {
  std::vector<ImageObject> found;
  ObjectReader objects;
  ForEachCommand(stream, Language::kQrsl3, [&](const Command& command) {
    if (auto object = objects.Take(command)) found.push_back(std::move(*object));
  });
  objects.ExpectEnd();
  return found;
}

Image Render(const Page& page) {
  int64_t width = page.width;
  int64_t height = page.height;
  for (const ImageObject& object : page.objects) {
    width = std::max(width, object.x + object.image.width);
    height = std::max(height, object.y + object.image.height);
  }
  const int channels = page.objects.empty() ? 3 : page.objects[0].image.channels;
  Image sheet = Image::Filled(width, height, channels, channels == 4 ? 0 : 0xFF);
  for (const ImageObject& object : page.objects) {
    for (int row = 0; row < object.image.height; ++row) {
      std::ranges::copy(object.image.Row(row), &sheet.Row(object.y + row)[object.x * channels]);
    }
  }
  return sheet;
}

}  // namespace kvcg::tools

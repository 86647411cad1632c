#include "tools/printer/pages.h"

#include <algorithm>
#include <array>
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

// Follows "mkim", "proc" and the "dsnd" commands of one object after another.
class ObjectReader {
 public:
  // Returns the object that `command` completes, if any.
  std::optional<ImageObject> Take(const Command& command, const PageSink* sink = nullptr) {
    if (!m_header) {
      Require(command.name != "proc" && command.name != "dsnd", "image data without \"mkim\"");
      if (command.name == "mkim") m_header = Header{command.offset, command.fields};
      return std::nullopt;
    }
    Require(command.name == (m_proceeding ? "dsnd" : "proc"), "an image object is cut short");
    if (!std::exchange(m_proceeding, true)) return std::nullopt;

    Require(command.fields.at('#') == m_header->fields.at('#'), "data of another image object");
    Require(command.fields.at('S') <= 1, "unknown status of image data");
    m_data.insert(m_data.end(), command.data.begin(), command.data.end());
    if (command.fields.at('S') == 0) return std::nullopt;
    ImageObject object = Decode(sink);
    *this = {};
    return object;
  }

  void ExpectEnd() const {
    if (m_header) throw MalformedStream(m_header->offset, "this image object is never finished");
  }

 private:
  // The coded rows start at page row J; those from Y on, H of them, are printed.
  ImageObject Decode(const PageSink* sink) const {
    const auto field = [&](char letter) -> int64_t { return m_header->fields.at(letter); };
    if (sink && !sink->Wants(field('Y'), field('H'))) {
      return {m_header->offset, field('X'), field('Y'), {}};
    }
    Require(field('W') <= Image::kMaxSide, "an image object is too wide");
    const bool keep_pixels = !sink || sink->WantsPixels();
    Image image = DecodeStrip(m_data, field('W'), keep_pixels);
    const int64_t hidden = field('Y') - field('J');
    Require(hidden >= 0 && hidden + field('H') <= image.height,
            "an image object has fewer rows than it declares");
    image.height = field('H');
    if (!keep_pixels) return {m_header->offset, field('X'), field('Y'), std::move(image)};
    image.pixels.erase(image.pixels.begin(), image.pixels.begin() + hidden * image.pitch());
    image.pixels.resize(image.height * image.pitch());
    return {m_header->offset, field('X'), field('Y'), std::move(image)};
  }

  // Of "mkim": the reader of a stream keeps no command but the last.
  struct Header {
    size_t offset;
    std::map<char, uint32_t> fields;
  };
  std::optional<Header> m_header;
  bool m_proceeding = false;
  std::vector<uint8_t> m_data;
};

// Holds the pages to the rules of their order, and hands them on.
class Document {
 public:
  explicit Document(PageSink& sink) : m_sink(sink) {}

  // `dpi` across and down is the page's resolution, 0 where the stream gives none.
  void Open(int64_t width, int64_t height, int64_t across_dpi, int64_t down_dpi) {
    Require(!m_open || !m_last_object, "a page starts inside another");
    m_across_dpi = across_dpi;
    m_down_dpi = down_dpi;
    RequireWithinLargestPage(width, height, m_across_dpi, m_down_dpi);
    m_sink.Open(width, height);
    m_open = true;
    m_last_object.reset();
    m_channels = 0;
  }

  void Add(ImageObject object) {
    Require(m_open, "image data outside a page");
    // Not wanted, or no pixels at all.
    if (object.image.pitch() * object.image.height == 0) return;
    Require(m_channels == 0 || m_channels == object.image.channels,
            "the pixel layout changes within a page");
    RequireWithinLargestPage(object.x + object.image.width, object.y + object.image.height,
                             m_across_dpi, m_down_dpi);
    m_channels = object.image.channels;
    m_last_object = object.offset;
    m_sink.Add(std::move(object));
  }

  // An object announces its place and size before its data, which need not be read to refuse it.
  void Announce(int64_t right, int64_t bottom) const {
    if (m_open) RequireWithinLargestPage(right, bottom, m_across_dpi, m_down_dpi);
  }

  void Close(PageEnd end) {
    Require(std::exchange(m_open, false), "the end of a page that never started");
    m_last_object.reset();
    m_sink.Close(end);
  }

  void Finish() const {
    if (m_open && m_last_object) throw MalformedStream(*m_last_object, "this page never ends");
  }

 private:
  PageSink& m_sink;
  bool m_open = false;
  std::optional<size_t> m_last_object;  // the offset of the last object on the open page
  int m_channels = 0;
  int64_t m_across_dpi = 0;
  int64_t m_down_dpi = 0;
};

// The commands of language 3 that make pages.
void TakeQrsl3(const Command& command, ObjectReader& objects, Document& document,
               const PageSink& sink) {
  const auto& fields = command.fields;
  if (command.name == "mkim") {
    document.Announce(int64_t{fields.at('X')} + fields.at('W'),
                      int64_t{fields.at('Y')} + fields.at('H'));
  }
  if (auto object = objects.Take(command, &sink)) {
    document.Add(std::move(*object));
  } else if (command.name == "make") {
    // Its sizes count in 1/D inch.
    const int64_t dpi = fields.contains('D') ? fields.at('D') : 0;
    document.Open(fields.at('W'), fields.at('H') == kOpenLength ? 0 : fields.at('H'), dpi, dpi);
  } else if (command.name == "endp") {
    document.Close(fields.at('E') ? PageEnd::kEjected : PageEnd::kKept);
  } else if (command.name == "term") {
    document.Close(PageEnd::kAborted);
  }
}

// "setq" comes in two forms, for the job and for a page, each with a code for the pixel layout.
int RasterPixelSize(Bytes quality) {
  constexpr size_t kJobForm = 9;
  static const std::map<int, int> kSizes = {{0, 3}, {2, 1}, {3, 4}, {4, 2}, {5, 4}, {6, 2}};
  const auto size = kSizes.find(quality[quality.size() == kJobForm ? 6 : 1]);
  Require(size != kSizes.end(), "unknown pixel layout");
  return size->second;
}

ImageObject ReadRasterLine(const Command& command, int pixel_size, const PageSink& sink) {
  Require(pixel_size > 0, "image data before \"setq\"");
  ByteReader header(command.parameters);
  const bool long_range = command.name == "dsn2";
  const int64_t x = long_range ? header.U32Be() : header.U16Be();
  const int64_t y = long_range ? header.U32Be() : header.U16Be();
  if (!sink.Wants(y, 1)) return {command.offset, x, y, {}};
  const int compression = header.U8();
  Require(compression <= 1, "unknown compression of a line");
  std::vector<uint8_t> pixels = compression ? ExpandRuns(command.data, pixel_size)
                                            : std::vector(command.data.begin(), command.data.end());
  Require(pixels.size() % pixel_size == 0, "a line ends inside a pixel");
  const int width = pixels.size() / pixel_size;
  return {command.offset, x, y, {width, 1, pixel_size, std::move(pixels)}};
}

// The commands of the raster language, which set up a page before they open it.
class RasterPages {
 public:
  void Take(const Command& command, Document& document, const PageSink& sink) {
    constexpr size_t kPrintAreaAt = 12;
    constexpr size_t kResolutionAt = 20;
    // The resolution is a code for one of these, the same across and down.
    constexpr std::array kResolutions = {360, 720, 300, 600, 180};
    if (command.name == "setj") {
      m_width = LoadBe<uint32_t>(&command.parameters[kPrintAreaAt]);
      m_height = LoadBe<uint32_t>(&command.parameters[kPrintAreaAt + 4]);
      const size_t code = command.parameters[kResolutionAt];
      m_dpi = code < kResolutions.size() ? kResolutions[code] : 0;
    } else if (command.name == "setq") {
      m_pixel_size = RasterPixelSize(command.parameters);
    } else if (command.name == "sttp") {
      document.Open(m_width, m_height, m_dpi, m_dpi);
    } else if (command.name == "dsnd" || command.name == "dsn2") {
      document.Add(ReadRasterLine(command, m_pixel_size, sink));
    } else if (command.name == "endp") {
      document.Close(PageEnd::kEjected);
    } else {
      Require(command.data.empty(), "blocks of pixels cannot be shown");
    }
  }

 private:
  int64_t m_width = 0;
  int64_t m_height = 0;
  int64_t m_dpi = 0;
  int m_pixel_size = 0;
};

// Keeps the pages whole.
class PageCollector : public PageSink {
 public:
  void Open(int64_t width, int64_t height) override {
    pages.push_back({width, height, PageEnd::kSkipped, {}});
  }
  void Add(ImageObject object) override { pages.back().objects.push_back(std::move(object)); }
  void Close(PageEnd end) override { pages.back().end = end; }

  std::vector<Page> pages;
};

}  // namespace

struct PageReader::State {
  explicit State(PageSink& sink) : sink(sink), document(sink) {}

  PageSink& sink;
  Document document;
  ObjectReader objects;
  RasterPages raster;
};

PageReader::PageReader(PageSink& sink) : m_state(std::make_unique<State>(sink)) {}
PageReader::~PageReader() = default;

void PageReader::Take(const Command& command) {
  if (command.language != Language::kQrsl3 && command.language != Language::kRaster) return;
  BlameCommand(command, "the image data ends early", [&] {
    if (command.language == Language::kQrsl3) {
      TakeQrsl3(command, m_state->objects, m_state->document, m_state->sink);
    } else {
      m_state->raster.Take(command, m_state->document, m_state->sink);
    }
  });
}

void PageReader::Finish() {
  m_state->objects.ExpectEnd();
  m_state->document.Finish();
}

std::vector<Page> ReadPages(const Stream& stream) {
  PageCollector collector;
  PageReader reader(collector);
  for (const Command& command : stream.commands()) reader.Take(command);
  reader.Finish();
  return std::move(collector.pages);
}

std::vector<ImageObject> ReadImageObjects(const Stream& stream) {
  std::vector<ImageObject> found;
  ObjectReader objects;
  for (const Command& command : stream.commands()) {
    if (command.language != Language::kQrsl3) continue;
    BlameCommand(command, "the image data ends early", [&] {
      if (auto object = objects.Take(command)) found.push_back(std::move(*object));
    });
  }
  objects.ExpectEnd();
  return found;
}

void PageSize::Fit(const ImageObject& object) {
  width = std::max(width, object.x + object.image.width);
  height = std::max(height, object.y + object.image.height);
  channels = object.image.channels;
}

Sheet BlankSheet(const PageSize& size, RowSink sink) {
  return {size.width, size.height, size.channels, size.channels == 4 ? uint8_t{0} : uint8_t{0xFF},
          std::move(sink)};
}

void Draw(const ImageObject& object, Sheet& sheet) {
  const auto [first, end] = sheet.Reach(object.y, object.image.height);
  for (int64_t y = first; y < end; ++y) {
    std::ranges::copy(object.image.Row(static_cast<int>(y - object.y)),
                      &sheet.Row(y)[object.x * sheet.channels()]);
  }
}

Image Render(const Page& page) {
  PageSize size{page.width, page.height};
  PieceOrder order;
  for (const ImageObject& object : page.objects) {
    size.Fit(object);
    order.Fit(object.y);
  }
  Image drawn = Image::Filled(size.width, 0, size.channels, 0);
  Sheet sheet = BlankSheet(size, [&](const Image& rows) {
    drawn.pixels.insert(drawn.pixels.end(), rows.pixels.begin(), rows.pixels.end());
    drawn.height += rows.height;
  });
  sheet.KeepOpen(order.back);
  for (const ImageObject& object : page.objects) Draw(object, sheet);
  sheet.Finish();
  return drawn;
}

}  // namespace kvcg::tools

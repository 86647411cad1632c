#include "tools/printer/pages.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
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

// Adds an object to those before it, or a strip of the last one to it.
void Collect(std::vector<ImageObject>& objects, ImageObject object) {
  if (objects.empty() || objects.back().offset != object.offset) {
    objects.push_back(std::move(object));
    return;
  }
  Image& joined = objects.back().image;
  joined.pixels.insert(joined.pixels.end(), object.image.pixels.begin(), object.image.pixels.end());
  joined.height += object.image.height;
}

// Follows "mkim", "proc" and the "dsnd" commands of one object after another, and hands each
// object on in strips of kPieceStripRows rows as its data is decoded.
class ObjectReader {
 public:
  using Add = std::function<void(ImageObject)>;

  // `sink` says which objects are wanted, and with their pixels or not; without one, all are.
  ObjectReader(Add add, const PageSink* sink) : m_add(std::move(add)), m_sink(sink) {}

  void Take(const Command& command) {
    if (!m_object) {
      Require(command.name != "proc" && command.name != "dsnd", "image data without \"mkim\"");
      if (command.name == "mkim")
        m_object = std::make_unique<Object>(command.offset, command.fields);
      return;
    }
    Require(command.name == (m_object->proceeding ? "dsnd" : "proc"),
            "an image object is cut short");
    if (!std::exchange(m_object->proceeding, true)) return;

    Require(command.fields.at('#') == m_object->fields.at('#'), "data of another image object");
    Require(command.fields.at('S') <= 1, "unknown status of image data");
    if (!m_object->decoder && !m_object->unwanted) Start();
    if (m_object->decoder) m_object->Feed(command.data);
    // Only the last part of a "dsnd" in parts ends the object.
    if (command.fields.at('S') == 1 && !command.more) End();
  }

  void ExpectEnd() const {
    if (m_object) throw MalformedStream(m_object->offset, "this image object is never finished");
  }

 private:
  // Of "mkim": the reader of a stream keeps no command but the last. The coded rows start at page
  // row J; those from Y on, H of them, are printed.
  struct Object : HeldPieces::Piece {
    Object(size_t offset, const std::map<char, uint32_t>& fields)
        : offset(offset), fields(fields) {}
    int64_t field(char letter) const { return fields.at(letter); }
    int64_t hidden() const { return field('Y') - field('J'); }

    size_t held() const override { return decoder->held() + strip.pixels.size(); }

    // Gives the decoder the bytes of a "dsnd" that it has not taken yet, and those that it took
    // in an earlier reading again, to recall.
    void Feed(Bytes data) {
      const size_t skipped = std::min<size_t>(data.size(), taken - std::min(taken, seen));
      if (skipped > 0) decoder->Recall(seen, data.first(skipped));
      seen += data.size();
      if (skipped < data.size() && !decoder->stopped())
        taken += decoder->Take(data.subspan(skipped));
    }

    // Keeps the printed rows among those decoded, and hands on each strip that they fill. Rows
    // from the decoder's stop on are left for the next reading, and those kept already are not
    // kept again.
    void Keep(int64_t first, const Image& rows) {
      decoded = std::max(decoded, first + rows.height);
      strip.channels = rows.channels;
      if (hidden() < 0) return;  // refused at the end, as too few rows are printed
      const int64_t from = std::max(first, hidden() + strip_top + strip.height);
      const int64_t to = std::min({first + rows.height, hidden() + field('H'), stop});
      for (int64_t row = from; row < to;) {
        const int64_t count = std::min(to - row, int64_t{kPieceStripRows} - strip.height);
        if (!rows.pixels.empty()) {
          const auto begin = rows.pixels.begin() + (row - first) * rows.pitch();
          strip.pixels.insert(strip.pixels.end(), begin, begin + count * rows.pitch());
        }
        strip.height += count;
        row += count;
        if (strip.height == kPieceStripRows) HandOn();
      }
    }

    // With `even_empty`, a strip of no rows goes on too.
    void HandOn(bool even_empty = false) {
      if (strip.height == 0 && !even_empty) return;
      const int64_t top = field('Y') + strip_top;
      strip_top += strip.height;
      Image rows{strip.width, strip.height, strip.channels, {}};
      rows.pixels.swap(strip.pixels);
      strip.height = 0;
      (*add)({offset, field('X'), top, std::move(rows)});
    }

    size_t offset;
    std::map<char, uint32_t> fields;
    bool proceeding = false;
    bool unwanted = false;
    const Add* add = nullptr;  // of the reading under way
    size_t seen = 0;           // bytes of data in this reading so far
    // Kept from one reading to the next, for an object that goes on below a band.
    std::unique_ptr<StripDecoder> decoder;
    size_t taken = 0;                       // bytes of data that the decoder took
    int64_t stop = HeldPieces::kNoBandEnd;  // the coded row from which none are wanted
    int64_t decoded = 0;                    // coded rows, from J down
    Image strip;                            // printed rows not yet handed on
    int64_t strip_top = 0;                  // of `strip`, from Y down
  };

  // A reading that draws a band of a page goes on with an object that the reading before kept, or
  // decodes it from its start.
  void Start() {
    if (m_sink && !m_sink->Wants(m_object->field('Y'), m_object->field('H'))) {
      m_object->unwanted = true;
      return;
    }
    HeldPieces* held = m_sink ? m_sink->Held() : nullptr;
    if (std::unique_ptr<Object> kept = held ? held->Take<Object>(m_object->offset) : nullptr) {
      kept->seen = 0;
      m_object = std::move(kept);
    } else {
      Require(m_object->field('W') <= Image::kMaxSide, "an image object is too wide");
      Object& object = *m_object;
      object.strip.width = object.field('W');
      object.decoder = ImageObjectDecoder(
          object.field('W'), !m_sink || m_sink->WantsPixels(),
          [&object](int64_t first, const Image& rows) { object.Keep(first, rows); });
    }
    Object& object = *m_object;
    object.add = &m_add;
    // Only an object that reaches past the band stops, before its rows there.
    const int64_t band_end = m_sink ? m_sink->BandEnd() : HeldPieces::kNoBandEnd;
    object.stop = object.field('Y') + object.field('H') > band_end ? band_end - object.field('J')
                                                                   : HeldPieces::kNoBandEnd;
    object.decoder->StopAt(object.stop);
    // Bytes that an earlier reading gave it may hold rows that this one wants.
    if (object.taken > 0) object.decoder->Take({});
  }

  // An object that is not wanted is handed on without pixels, undecoded. One that has fewer rows
  // than it declares is found only here, after its first strips went on. That harms no page: the
  // drawing reads a stream only after a first reading (Measure) found every object whole, and
  // the other readers (ReadPages, ReadImageObjects) throw away what they collected. One that
  // stopped at a band's end hands on its rows above it, and is kept for the next reading.
  void End() {
    Object& object = *m_object;
    if (object.decoder && object.decoder->stopped()) {
      object.HandOn();
      if (HeldPieces* held = m_sink->Held()) held->Keep(object.offset, std::move(m_object));
    } else if (object.decoder) {
      object.decoder->Finish();
      Require(object.hidden() >= 0 && object.hidden() + object.field('H') <= object.decoded,
              "an image object has fewer rows than it declares");
      // An object that prints no rows is still one of the stream's.
      object.strip.channels = object.decoder->channels();
      object.HandOn(object.strip_top == 0);
    } else {
      m_add({object.offset, object.field('X'), object.field('Y'), {}});
    }
    m_object.reset();
  }

  Add m_add;
  const PageSink* m_sink;
  std::unique_ptr<Object> m_object;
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
void TakeQrsl3(const Command& command, ObjectReader& objects, Document& document) {
  const auto& fields = command.fields;
  if (command.name == "mkim") {
    document.Announce(int64_t{fields.at('X')} + fields.at('W'),
                      int64_t{fields.at('Y')} + fields.at('H'));
  }
  objects.Take(command);
  if (command.name == "make") {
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

// A line has at most 65535 bytes of data, which its header states twice, so it comes whole, never
// in parts.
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
  // The strips of an object are joined again, as the stream sent it.
  void Add(ImageObject object) override { Collect(pages.back().objects, std::move(object)); }
  void Close(PageEnd end) override { pages.back().end = end; }

  std::vector<Page> pages;
};

}  // namespace

struct PageReader::State {
  explicit State(PageSink& sink)
      : sink(sink),
        document(sink),
        objects([this](ImageObject object) { document.Add(std::move(object)); }, &sink) {}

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
      TakeQrsl3(command, m_state->objects, m_state->document);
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
  ObjectReader objects([&](ImageObject object) { Collect(found, std::move(object)); }, nullptr);
  for (const Command& command : stream.commands()) {
    if (command.language != Language::kQrsl3) continue;
    BlameCommand(command, "the image data ends early", [&] { objects.Take(command); });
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

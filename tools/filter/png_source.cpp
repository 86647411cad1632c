// PNG files of every kind, with transparency laid on white paper.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/filter/image_source.h"

namespace kvcg::tools {
namespace {

struct PngHandles {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngHandles() { png_destroy_read_struct(&png, &info, nullptr); }
};

class PngSource final : public ImageSource {
 public:
  PngSource(std::string path, File opened) : ImageSource(std::move(path), std::move(opened)) {
    m_handles.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
    m_handles.info = png_create_info_struct(m_handles.png);
    if (m_handles.info == nullptr) throw std::bad_alloc();

    Call([&](png_structp png) {
      png_set_read_fn(png, this, ReadBytes);
      png_read_info(png, m_handles.info);
      png_set_expand(png);
      png_set_scale_16(png);
      png_set_gray_to_rgb(png);
      png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
      m_passes = png_set_interlace_handling(png);
      png_read_update_info(png, m_handles.info);
    });
    SetSize(png_get_image_width(m_handles.png, m_handles.info),
            png_get_image_height(m_handles.png, m_handles.info));

    // No line of an interlaced file is complete before its last pass, so it is read whole.
    m_rgba.resize(RowBytes() * (interlaced() ? height() : 1));
    if (!interlaced()) return;
    for (int pass = 0; pass < m_passes; ++pass) {
      for (int y = 0; y < height(); ++y) ReadRow(y);
    }
  }

 private:
  static void OnWarning(png_structp, png_const_charp) {}
  // As libpng's own reader, but a short file is told in the words of the other formats.
  static void ReadBytes(png_structp png, png_bytep bytes, size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (std::fread(bytes, 1, count, source->file()) == count) return;
    source->m_short = std::feof(source->file()) ? "the file ends early" : std::strerror(errno);
    png_error(png, "short read");
  }
  static void OnError(png_structp png, png_const_charp message) {
    static_cast<PngSource*>(png_get_error_ptr(png))->m_error = message;
    png_longjmp(png, 1);
  }

  // libpng reports failure by a long jump, so `calls` must own nothing.
  template <class Calls>
  void Call(Calls calls) {
    if (setjmp(png_jmpbuf(m_handles.png)) != 0) {
      Fail(m_short.empty() ? "bad PNG file (" + m_error + ")" : m_short);
    }
    calls(m_handles.png);
  }

  bool interlaced() const { return m_passes > 1; }
  size_t RowBytes() const { return size_t{4} * width(); }

  void ReadRow(int slot) {
    Call([&](png_structp png) { png_read_row(png, &m_rgba[slot * RowBytes()], nullptr); });
  }

  void ReadRgb(std::span<uint8_t> line) override {
    if (!interlaced()) ReadRow(0);
    const uint8_t* pixel = &m_rgba[interlaced() ? m_next_row++ * RowBytes() : 0];
    for (size_t i = 0; i < line.size(); pixel += 4) {
      for (int c = 0; c < 3; ++c) line[i++] = 255 - ((255 - pixel[c]) * pixel[3] + 127) / 255;
    }
  }

  std::string m_error;
  std::string m_short;  // why a read came short
  PngHandles m_handles;
  int m_passes = 1;
  int m_next_row = 0;
  std::vector<uint8_t> m_rgba;
};

}  // namespace

std::unique_ptr<ImageSource> ImageSource::OpenPng(std::string path, File file) {
  return std::make_unique<PngSource>(std::move(path), std::move(file));
}

}  // namespace kvcg::tools

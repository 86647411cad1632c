/*
 * Encodes 8-bit grey or RGB rows through libpng into an OutputFile. An error inside libpng reaches
 * Complain, which stores the message in m_problem and jumps to the setjmp of the PngWriter method
 * under way, where Fail throws it as OutputFailure. The constructor already writes the header, so
 * the image's size is fixed before the first row.
 */
#include "tools/printer/png.h"

#include <csetjmp>

namespace kvcg::tools {
namespace {

constexpr png_uint_32 kLargestSide = 0x7FFFFFFF;

void Complain(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

// Through the output, which keeps the reason a write failed.
void WriteBytes(png_structp png, png_bytep bytes, size_t count) {
  if (!static_cast<OutputFile*>(png_get_io_ptr(png))->Write({bytes, count})) {
    png_error(png, "cannot write");
  }
}

// Must exist though it does nothing: given null, libpng would use its own flush, which takes the
// output for a FILE*.
void Flush(png_structp) {}

}  // namespace

PngWriter::PngWriter(OutputFile& output, int64_t width, int64_t height, int channels)
    : m_output(output) {
  if (channels != 1 && channels != 3) Fail("the pixels are neither grey nor RGB");
  // Checked before libpng narrows the sides to 32 bits, where 4294967301 would become 5.
  if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) {
    Fail("a PNG file cannot hold " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels");
  }
  try {
    Start(width, height, channels);
  } catch (...) {
    // No destructor runs for a constructor that throws. Either pointer may still be null here.
    png_destroy_write_struct(&m_png, &m_info);
    throw;
  }
}

PngWriter::~PngWriter() { png_destroy_write_struct(&m_png, &m_info); }

void PngWriter::Start(int64_t width, int64_t height, int channels) {
  m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &m_problem, Complain, Ignore);
  if (m_png) m_info = png_create_info_struct(m_png);
  if (!m_info) Fail("out of memory");
  if (setjmp(png_jmpbuf(m_png))) Fail(m_problem);
  png_set_write_fn(m_png, &m_output, WriteBytes, Flush);
  // By default libpng refuses sides above 1000000.
  png_set_user_limits(m_png, kLargestSide, kLargestSide);
  // Fast rather than small: a drawing is looked at, not kept.
  png_set_filter(m_png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(m_png, 3);
  const int type = channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(m_png, m_info, width, height, 8, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(m_png, m_info);
}

void PngWriter::Write(const Image& rows) {
  // A jump point dies with the function that set it, so Start's cannot serve here.
  if (setjmp(png_jmpbuf(m_png))) Fail(m_problem);
  for (int y = 0; y < rows.height; ++y) png_write_row(m_png, rows.Row(y).data());
}

void PngWriter::Finish() {
  if (setjmp(png_jmpbuf(m_png))) Fail(m_problem);
  png_write_end(m_png, m_info);
}

void PngWriter::Fail(const std::string& problem) const {
  try {
    // The output's own reason goes before libpng's, which would be just "cannot write".
    m_output.ThrowIfFailed();
  } catch (const std::runtime_error& failure) {
    throw OutputFailure(failure.what());
  }
  throw OutputFailure(m_output.name() + ": " + problem);
}

// An image without rows fails in the constructor.
void WritePng(const Image& image, OutputFile& output) {
  PngWriter png(output, image.width, image.height, image.channels);
  png.Write(image);
  png.Finish();
}

}  // namespace kvcg::tools

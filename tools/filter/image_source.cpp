// What the image formats share.
#include "tools/filter/image_source.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kvcg::tools {
namespace {

constexpr uint32_t kLargestSide = 1'000'000;

}  // namespace

std::unique_ptr<ImageSource> ImageSource::Open(const std::string& path) {
  File file(std::fopen(path == "-" ? "/dev/stdin" : path.c_str(), "rb"), std::fclose);
  const int first = file ? std::ungetc(std::getc(file.get()), file.get()) : EOF;
  if (!file || std::ferror(file.get()))
    throw std::runtime_error(path + ": " + std::strerror(errno));
  switch (first) {
    case 0x89:
      return OpenPng(path, std::move(file));
    case 'P':
      return OpenPnm(path, std::move(file));
    default:
      throw std::runtime_error(path + ": neither a PNG nor a binary PNM file");
  }
}

std::span<const uint8_t> ImageSource::NextLine(bool gray) {
  ReadRgb(m_line);
  if (!gray) return m_line;
  for (int x = 0; x < m_width; ++x) {
    const uint8_t* pixel = &m_line[3 * x];
    m_line[x] = (30 * pixel[0] + 59 * pixel[1] + 11 * pixel[2] + 50) / 100;
  }
  return std::span(m_line).first(m_width);
}

void ImageSource::SetSize(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) Fail("the image is empty");
  if (width > kLargestSide || height > kLargestSide) Fail("the image is too large");
  m_width = width;
  m_height = height;
  m_line.resize(3 * width);
}

void ImageSource::Fail(const std::string& reason) const {
  throw std::runtime_error(m_path + ": " + reason);
}

}  // namespace kvcg::tools

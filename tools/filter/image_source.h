// Reads a PNG or binary PNM file line by line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kvcg::tools {

// Every failure is thrown as a std::runtime_error that names the file.
class ImageSource {
 public:
  static std::unique_ptr<ImageSource> Open(const std::string& path);
  virtual ~ImageSource() = default;

  int width() const { return m_width; }
  int height() const { return m_height; }

  // The next line as R, G, B or as one grey byte a pixel; it lasts until the next call.
  std::span<const uint8_t> NextLine(bool gray);

 protected:
  using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

  ImageSource(std::string path, File file) : m_path(std::move(path)), m_file(std::move(file)) {}

  std::FILE* file() const { return m_file.get(); }
  void SetSize(uint32_t width, uint32_t height);
  [[noreturn]] void Fail(const std::string& reason) const;

 private:
  static std::unique_ptr<ImageSource> OpenPng(std::string path, File file);
  static std::unique_ptr<ImageSource> OpenPnm(std::string path, File file);

  virtual void ReadRgb(std::span<uint8_t> line) = 0;

  std::string m_path;
  File m_file;
  int m_width = 0;
  int m_height = 0;
  std::vector<uint8_t> m_line;
};

}  // namespace kvcg::tools

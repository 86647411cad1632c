// Saves pictures.
#pragma once

#include <png.h>

#include <string>

#include "tools/cli/output_file.h"
#include "tools/printer/sheet.h"

namespace kvcg::tools {

// Writes a picture to `output` a strip of rows at a time, so that it is never whole in memory.
// For one or three channels. Throws OutputFailure; the output is then not to be committed.
class PngWriter {
 public:
  PngWriter(OutputFile& output, int64_t width, int64_t height, int channels);
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // The next rows, of the width and channels given.
  void Write(const Image& rows);
  // After all rows, before the output is committed.
  void Finish();

 private:
  void Start(int64_t width, int64_t height, int channels);
  [[noreturn]] void Fail(const std::string& problem) const;

  OutputFile& m_output;
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
  std::string m_problem;  // libpng's last complaint
};

// For one or three channels. Throws std::runtime_error; the output is then not to be committed.
void WritePng(const Image& image, OutputFile& output);

}  // namespace kvcg::tools

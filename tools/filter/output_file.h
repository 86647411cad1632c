// Where the command stream goes. A regular file appears only once it is whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace kvcg::tools {

class OutputFile {
 public:
  // An empty path is standard output. Throws std::runtime_error.
  explicit OutputFile(const std::string& path);
  // Removes what was not committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Called from inside the library, so it keeps its failure for ThrowIfFailed.
  bool Write(std::span<const uint8_t> bytes) noexcept;
  void ThrowIfFailed() const;

  void Commit();

 private:
  std::string m_path;
  std::string m_partial_path;  // empty when writing straight to a device or pipe
  std::FILE* m_file;
  int m_error = 0;
};

}  // namespace kvcg::tools

// Where a tool's output goes. A regular file appears only once it is whole, in one step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace kvcg::tools {

class OutputFile {
 public:
  // "-" is standard output, which must not be a terminal. An output that is one of `inputs` ("-"
  // being standard input), under any name, is refused. Throws std::runtime_error.
  explicit OutputFile(const std::string& path, std::span<const std::string> inputs = {});
  // Removes what was not committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // "standard output", or the path as given.
  const std::string& name() const { return m_name; }
  // Whether the output is a file that appears only once committed, rather than a pipe or device.
  bool appears_whole() const { return !m_partial_path.empty(); }
  // For writers that take a stream; their failures are seen by Commit.
  std::FILE* file() const { return m_file; }

  // Called from inside the library, so it keeps its failure for ThrowIfFailed.
  bool Write(std::span<const uint8_t> bytes) noexcept;
  void ThrowIfFailed() const;
  // Passes on what is buffered, so that a full disk shows before more work is begun.
  void FlushOrThrow();

  // Puts the file in place of the old one.
  void Commit();

 private:
  std::string m_name;
  std::string m_path;          // of the file to replace, a link's target in place of the link
  std::string m_partial_path;  // empty when writing straight to a device or pipe
  std::FILE* m_file = nullptr;
  int m_error = 0;
};

}  // namespace kvcg::tools

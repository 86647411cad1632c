// Files for the length of a test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace kvcg::test {

// A new directory, removed with its content at the end.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::string operator/(std::string_view name) const { return m_path / name; }

  // Returns the new file's path.
  std::string Write(std::string_view name, Bytes content) const;

 private:
  std::filesystem::path m_path;
};

// Empty when the file is missing.
std::string ReadText(const std::filesystem::path& file);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);

}  // namespace kvcg::test

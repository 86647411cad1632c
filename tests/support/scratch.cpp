/*
 * Makes a uniquely named directory under the system's temporary path, copies whole files in and
 * out in binary, and removes the tree when the object dies.
 */
#include "tests/support/scratch.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kvcg::test {

ScratchDirectory::ScratchDirectory() {
  std::string name = std::filesystem::temp_directory_path() / "kvcg-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot create " + name);
  m_path = name;
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code to fill, a failed removal cannot throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchDirectory::Write(std::string_view name, Bytes content) const {
  std::string file = *this / name;
  std::ofstream(file, std::ios::binary) << AsText(content);
  return file;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ostringstream text;
  // A missing file inserts nothing and sets the fail bit of `text`, so the result is empty.
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  const std::string text = ReadText(file);
  return {text.begin(), text.end()};
}

}  // namespace kvcg::test

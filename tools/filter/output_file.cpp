// Where the command stream goes.
#include "tools/filter/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace kvcg::tools {

OutputFile::OutputFile(const std::string& path) : m_path(path), m_file(stdout) {
  if (path.empty()) {
    m_path = "standard output";
    if (isatty(STDOUT_FILENO)) throw std::runtime_error("refusing to print to a terminal");
    return;
  }
  std::error_code unknown;
  // A link stays a link: it is the file behind it that is replaced.
  if (std::filesystem::is_symlink(path, unknown) &&
      std::filesystem::is_regular_file(path, unknown)) {
    m_path = std::filesystem::canonical(path);
  }
  const auto status = std::filesystem::symlink_status(m_path, unknown);
  if (exists(status) && !is_regular_file(status)) {
    m_file = std::fopen(path.c_str(), "wb");
  } else {
    m_partial_path = m_path + ".partial-" + std::to_string(getpid());
    m_file = std::fopen(m_partial_path.c_str(), "wbx");
  }
  if (m_file == nullptr) m_error = errno;
  ThrowIfFailed();
}

OutputFile::~OutputFile() {
  if (m_file != nullptr) std::fclose(m_file);
  if (!m_partial_path.empty()) std::remove(m_partial_path.c_str());
}

bool OutputFile::Write(std::span<const uint8_t> bytes) noexcept {
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) m_error = errno;
  return m_error == 0;
}

void OutputFile::ThrowIfFailed() const {
  if (m_error != 0) throw std::runtime_error(m_path + ": " + std::strerror(m_error));
}

void OutputFile::Commit() {
  if (std::fclose(std::exchange(m_file, nullptr)) != 0) m_error = errno;
  ThrowIfFailed();
  if (m_partial_path.empty()) return;
  if (std::rename(m_partial_path.c_str(), m_path.c_str()) != 0) m_error = errno;
  ThrowIfFailed();
  m_partial_path.clear();
}

}  // namespace kvcg::tools

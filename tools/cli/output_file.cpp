// Where a tool's output goes.
#include "tools/cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kvcg::tools {
namespace {

constexpr char kStandard[] = "-";

// A run that a signal ends takes its partial file with it. One output is open at a time.
std::atomic<const char*> g_partial_path{nullptr};

extern "C" void RemovePartialAndStop(int signal) {
  if (const char* path = g_partial_path.load()) unlink(path);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void WatchSignals() {
  static const bool watching = [] {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
      struct sigaction action {};
      sigaction(signal, nullptr, &action);
      // What the caller chose to ignore stays ignored.
      if (action.sa_handler == SIG_IGN) continue;
      action.sa_handler = RemovePartialAndStop;
      sigaction(signal, &action, nullptr);
    }
    return true;
  }();
  (void)watching;
}

// Only a regular file can be lost by writing over it. Nothing when it does not exist.
std::optional<struct stat> RegularFile(const std::string& path, int standard_descriptor) {
  struct stat status {};
  const int result =
      path == kStandard ? fstat(standard_descriptor, &status) : stat(path.c_str(), &status);
  if (result != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return status;
}

void RefuseInputs(const std::string& path, std::span<const std::string> inputs) {
  const std::optional<struct stat> output = RegularFile(path, STDOUT_FILENO);
  if (!output) return;
  for (const std::string& input : inputs) {
    const std::optional<struct stat> read = RegularFile(input, STDIN_FILENO);
    if (read && read->st_dev == output->st_dev && read->st_ino == output->st_ino) {
      const std::string name = path == kStandard ? "standard output" : path;
      throw std::runtime_error(name + ": refusing to overwrite the input " +
                               (input == kStandard ? "standard input" : input));
    }
  }
}

[[noreturn]] void Fail(const std::string& name, int error) {
  throw std::runtime_error(name + ": " + std::strerror(error));
}

}  // namespace

OutputFile::OutputFile(const std::string& path, std::span<const std::string> inputs)
    : m_name(path), m_path(path) {
  RefuseInputs(path, inputs);
  if (path == kStandard) {
    m_name = "standard output";
    if (isatty(STDOUT_FILENO)) throw std::runtime_error("refusing to write to a terminal");
    m_file = stdout;
    return;
  }
  std::error_code unknown;
  // A link stays a link: it is the file behind it that is replaced.
  if (std::filesystem::is_symlink(path, unknown) &&
      std::filesystem::is_regular_file(path, unknown)) {
    m_path = std::filesystem::canonical(path);
  }
  struct stat old {};
  const bool exists = lstat(m_path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    m_file = std::fopen(m_path.c_str(), "wb");
    if (m_file == nullptr) Fail(m_name, errno);
    return;
  }
  // The new file takes the place of the old one, so it must be as writable and keeps its mode.
  if (exists && access(m_path.c_str(), W_OK) != 0) Fail(m_name, errno);
  m_partial_path = m_path + ".partial-" + std::to_string(getpid());
  const int descriptor =
      open(m_partial_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    const int error = errno;
    m_partial_path.clear();
    Fail(m_name, error);
  }
  WatchSignals();
  g_partial_path = m_partial_path.c_str();
  if (exists) fchmod(descriptor, old.st_mode & 07777);
  m_file = fdopen(descriptor, "wb");
  if (m_file == nullptr) {
    close(descriptor);
    Fail(m_name, errno);
  }
}

OutputFile::~OutputFile() {
  if (m_file != nullptr && m_file != stdout) std::fclose(m_file);
  if (m_partial_path.empty()) return;
  std::remove(m_partial_path.c_str());
  g_partial_path = nullptr;
}

bool OutputFile::Write(std::span<const uint8_t> bytes) noexcept {
  if (m_error == 0 && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
    m_error = errno != 0 ? errno : EIO;
  }
  return m_error == 0;
}

void OutputFile::ThrowIfFailed() const {
  if (m_error != 0) Fail(m_name, m_error);
}

void OutputFile::FlushOrThrow() {
  if (m_error == 0 && std::fflush(m_file) != 0) m_error = errno != 0 ? errno : EIO;
  ThrowIfFailed();
}

void OutputFile::Commit() {
  std::FILE* file = std::exchange(m_file, nullptr);
  // Standard output stays open for what the tool says after its output.
  bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
  if (file != stdout) failed = std::fclose(file) != 0 || failed;
  if (failed && m_error == 0) m_error = errno != 0 ? errno : EIO;
  ThrowIfFailed();
  if (m_partial_path.empty()) return;
  if (std::rename(m_partial_path.c_str(), m_path.c_str()) != 0) Fail(m_name, errno);
  g_partial_path = nullptr;
  m_partial_path.clear();
}

}  // namespace kvcg::tools

#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>

namespace kvcg {
namespace {

// A FIFO or a terminal planted at a path must neither block us nor become ours.
constexpr int kAlways = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0664;

bool IsLoneRegularFile(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

std::pair<dev_t, ino_t> IdentityOf(const struct stat& status) {
  return {status.st_dev, status.st_ino};
}

struct PathParts {
  std::array<char, PATH_MAX> folder;
  const char* name;  // within the path
};

// Nothing for a path that names no file, or whose folder is too long.
std::optional<PathParts> SplitPath(const char* path) {
  const std::string_view whole(path);
  const size_t slash = whole.rfind('/');
  PathParts parts{{}, path + (slash == whole.npos ? 0 : slash + 1)};
  if (*parts.name == '\0') return std::nullopt;
  const std::string_view folder = slash == whole.npos ? "."
                                  : slash == 0        ? "/"
                                                      : whole.substr(0, slash);
  if (folder.size() >= parts.folder.size()) return std::nullopt;
  folder.copy(parts.folder.data(), folder.size());
  return parts;
}

// Repeats `step`, which is given the bytes done so far, until `size` are done or it fails.
template <class Step>
size_t Transfer(size_t size, Step step) {
  size_t done = 0;
  while (done < size) {
    const ssize_t count = step(done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    done += count;
  }
  return done;
}

}  // namespace

File::~File() {
  if (*this) close(m_descriptor);
}

File File::OpenForReading(const char* path) {
  File file(open(path, O_RDONLY | kAlways));
  struct stat status;
  if (!file || fstat(file.m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return {};
  file.m_identity = IdentityOf(status);
  return file;
}

File File::OpenSafely(const char* path, Folder folder) {
  const std::optional<PathParts> parts = SplitPath(path);
  if (!parts) return {};
  // Only a path to the folder, which asks for the right to search it and not to list it: a folder
  // that one may create files in but not read gets them too.
  const int no_link = folder == Folder::kNoLink ? O_NOFOLLOW : 0;
  const File directory(open(parts->folder.data(), O_PATH | O_DIRECTORY | no_link | O_CLOEXEC));
  if (!directory) return {};
  File file(openat(directory.m_descriptor, parts->name,
                   O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | kAlways, kNewFileMode));
  struct stat opened;
  if (!file || fstat(file.m_descriptor, &opened) != 0 || !IsLoneRegularFile(opened)) return {};
  file.m_identity = IdentityOf(opened);
  return file.IsSafelyAt(path, folder) ? std::move(file) : File();
}

bool File::IsAt(const char* path) const {
  struct stat named;
  return *this && stat(path, &named) == 0 && IdentityOf(named) == m_identity;
}

bool File::IsSafelyAt(const char* path, Folder folder) const {
  if (!*this) return false;
  if (folder == Folder::kNoLink) {
    const std::optional<PathParts> parts = SplitPath(path);
    struct stat directory;
    if (!parts || lstat(parts->folder.data(), &directory) != 0 || !S_ISDIR(directory.st_mode)) {
      return false;
    }
  }
  struct stat named;
  return lstat(path, &named) == 0 && IsLoneRegularFile(named) && IdentityOf(named) == m_identity;
}

uint64_t File::Size() const {
  struct stat status;
  return fstat(m_descriptor, &status) == 0 ? status.st_size : 0;
}

size_t File::ReadAt(uint64_t offset, MutableBytes destination) const {
  return Transfer(destination.size(), [&](size_t done) {
    return pread(m_descriptor, &destination[done], destination.size() - done, offset + done);
  });
}

bool File::Append(Bytes bytes) const {
  return bytes.size() == Transfer(bytes.size(), [&](size_t done) {
           return write(m_descriptor, &bytes[done], bytes.size() - done);
         });
}

bool File::Truncate() const { return ftruncate(m_descriptor, 0) == 0; }

}  // namespace kvcg

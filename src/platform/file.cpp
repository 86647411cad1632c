#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kvcg {
namespace {

// A FIFO or a terminal planted at a path must neither block us nor become ours.
constexpr int kAlways = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0664;

bool IsLoneRegularFile(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_nlink == 1;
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
  return file;
}

File File::OpenSafely(const char* path) {
  File file(open(path, O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | kAlways, kNewFileMode));
  struct stat opened;
  struct stat named;
  if (!file || fstat(file.m_descriptor, &opened) != 0 || lstat(path, &named) != 0) return {};
  if (!IsLoneRegularFile(opened) || !IsLoneRegularFile(named)) return {};
  if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) return {};
  return file;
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

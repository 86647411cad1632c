// Open files.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <utility>

#include "platform/bytes.h"

namespace kvcg {

// Closed when it could not be opened. Opening never waits, whatever lies at the path.
class File {
 public:
  File() = default;
  File(File&& other) noexcept
      : m_descriptor(std::exchange(other.m_descriptor, kClosed)), m_identity(other.m_identity) {}
  File& operator=(File other) noexcept {
    std::swap(m_descriptor, other.m_descriptor);
    m_identity = other.m_identity;
    return *this;
  }
  ~File();

  // Only a regular file.
  static File OpenForReading(const char* path);

  // Whether the folder that holds a file may be a symbolic link. Where others could have made the
  // folder, it may not: a file would then be created wherever the link points.
  enum class Folder : bool { kMayBeLink, kNoLink };

  // For directories that others can write to: creates the file when it is missing, and accepts
  // only a regular file with one name that is no symbolic link. Writes go to its end. It is opened
  // for writing alone, so that a file one may write to but not read takes what is written too.
  static File OpenSafely(const char* path, Folder folder);

  explicit operator bool() const { return m_descriptor != kClosed; }
  uint64_t Size() const;
  // Whether `path` still leads to this file; for the second, as its one name and through no link.
  bool IsAt(const char* path) const;
  bool IsSafelyAt(const char* path, Folder folder) const;

  // Returns how many bytes there were.
  size_t ReadAt(uint64_t offset, MutableBytes destination) const;
  bool Append(Bytes bytes) const;
  bool Truncate() const;

 private:
  static constexpr int kClosed = -1;

  explicit File(int descriptor) : m_descriptor(descriptor) {}

  int m_descriptor = kClosed;
  std::pair<dev_t, ino_t> m_identity;
};

}  // namespace kvcg

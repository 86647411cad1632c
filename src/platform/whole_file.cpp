/*
 * Reads a whole file into one owned block and keeps it until Close.
 */
#include "platform/whole_file.h"

#include "platform/file.h"

namespace kvcg {

bool CFILECTRL::Open(const char* path) {
  if (m_image || path == nullptr) return false;
  m_image = CopyToMemoryFromFile(path);
  return static_cast<bool>(m_image);
}

MemBlock CFILECTRL::CopyToMemoryFromFile(const char* path) {
  const File file = File::OpenForReading(path);
  if (!file) return {};
  MemBlock image(file.Size());
  // A file that has shrunk since Size was asked reads short and gives an empty block, not a partly
  // filled one.
  if (file.ReadAt(0, image.bytes()) != image.size()) return {};
  return image;
}

}  // namespace kvcg

// A file read whole into memory.
#pragma once

#include "platform/memory.h"

namespace kvcg {

class CFILECTRL {
 public:
  // False when the file is missing, empty or unreadable, or when one is open already.
  bool Open(const char* path);
  void Close() { m_image = {}; }

  // An empty block on failure.
  static MemBlock CopyToMemoryFromFile(const char* path);

  uint8_t* GetFilePointer() const { return m_image.data(); }
  size_t size() const { return m_image.size(); }
  Bytes bytes() const { return m_image.bytes(); }

 private:
  MemBlock m_image;
};

}  // namespace kvcg

// Reads resources, by numeric type and id, from the one compiled resource file of a job.
// The index is process-wide; failures are reported on standard error.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/bytes.h"
#include "platform/file.h"
#include "platform/log_file.h"

namespace kvcg {

inline constexpr uint16_t kEngineResourceType = 2000;
inline constexpr uint16_t kLinkResourceType = 3000;
inline constexpr uint16_t kWeaveResourceType = 4000;

// Block n of the colour engine or the calibration generator is the resource with id n + 100.
inline constexpr uint16_t kEngineResourceIdBase = 100;

inline constexpr int kResourceFileUnreadable = -1;
inline constexpr int kResourceFileLowMemory = -2;
// An entry's header or data passes the end of the file.
inline constexpr int kResourceFileDamaged = -3;

// Indexes a file in place of the last one. Returns 0 or one of the codes above; after a failure
// the index is empty.
int kvs_resLoadFile(const char* path);
int kvs_resUnLoadFile();

// While anyone holds this, one open file serves all reads. Each still checks that the path leads to
// it.
std::shared_ptr<File> HoldResourceFile();

// A new block for kvs_FreeResource, with its length noted (see block_length.h); null when the
// resource is missing. Lack of memory throws, so that it cannot pass for an absent optional table.
void* kvs_FindResource(uint16_t id, uint16_t type);
void* kvs_GetResource(uint16_t id, uint16_t type, uint32_t* size);
int kvs_FreeResource(void* block);

// A block that has been read is loaded and locked already.
void* kvs_LoadResource(void* handle, void* block);
void* kvs_LockResource(void* block);

File kvs_FileOpen(const char* path);
size_t kvs_FileRead(const File& file, uint64_t offset, MutableBytes destination);

void err_msg(const char* format, ...) KVCG_PRINTF(1);

// An owned resource; false when it is missing.
class Resource {
 public:
  Resource(uint16_t id, uint16_t type) : m_block(kvs_GetResource(id, type, &m_size)) {}

  explicit operator bool() const { return m_block != nullptr; }
  Bytes bytes() const { return {static_cast<const uint8_t*>(m_block.get()), m_size}; }

 private:
  struct Deleter {
    void operator()(void* block) const { kvs_FreeResource(block); }
  };

  uint32_t m_size = 0;
  std::unique_ptr<void, Deleter> m_block;
};

}  // namespace kvcg

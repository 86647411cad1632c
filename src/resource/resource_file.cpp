/*
 * Keeps an index of where each numbered resource lies in the file, and reads the data from disk on
 * request. kvs_resLoadFile walks the entry headers once and closes the file again; kvs_GetResource
 * then finds the extent in the index and reads it through a shared File, opened from the
 * remembered path. Loading therefore has to come before any lookup. Blocks pass to the caller, who
 * returns them through kvs_FreeResource.
 */
#include "resource/resource_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <new>
#include <utility>

#include "platform/block_length.h"
#include "platform/byte_reader.h"
#include "platform/memory.h"
#include "platform/text.h"

namespace kvcg {
namespace {

constexpr size_t kHeaderSize = 32;

struct Extent {
  uint64_t offset;
  uint32_t size;
};

struct ResourceIndex {
  char path[255] = "";
  std::map<std::pair<uint16_t, uint16_t>, Extent> entries;  // by id and type
  // Weak, so that the index does not keep the file open once the last holder is gone.
  std::weak_ptr<File> held;
};

ResourceIndex _KVS_gResInfo;

// Whether the entries tile the file. One that a cut or a wrong size leaves partial loses the
// entries behind it, so the file is refused rather than read without them.
bool IndexEntries(const File& file) {
  const uint64_t file_size = file.Size();
  // The file opens with an empty entry.
  if (file_size < kHeaderSize) return false;
  uint64_t offset = kHeaderSize;
  std::array<uint8_t, kHeaderSize> header;
  while (offset < file_size) {
    if (kvs_FileRead(file, offset, header) != kHeaderSize) return false;
    ByteReader in(header);
    const uint32_t data_size = in.U32();
    const uint32_t header_size = in.U32();
    // An entry without both markers is left out of the index, but its size still counts towards
    // the position of the next one.
    const bool has_type = in.U16() != 0;
    const uint16_t type = in.U16();
    const bool has_name = in.U16() != 0;
    const uint16_t id = in.U16();
    offset += kHeaderSize;
    // The full header was just read, so the offset is within the file and the subtraction cannot
    // wrap.
    if (data_size > file_size - offset) return false;
    // Of two entries with the same numbers, the first counts.
    if (has_type && has_name) _KVS_gResInfo.entries.insert({{id, type}, {offset, data_size}});
    // Pads header and data to a multiple of four: 32 and 5 bytes make 37, so the fill is 3.
    const uint32_t fill = -(header_size + data_size) & 3;
    // The last entry's fill may be missing.
    offset += uint64_t{data_size} + fill;
  }
  return true;
}

void ReportShortRead(uint16_t id, uint16_t type, uint32_t wanted, uint64_t found) {
  err_msg("RES MGR : FR - Could not read %d bytes (%d bytes read) [%d], [%d]\n",
          static_cast<int>(wanted), static_cast<int>(found), static_cast<int16_t>(type),
          static_cast<int16_t>(id));
}

MemBlock ReadEntry(const File& file, uint16_t id, uint16_t type, const Extent& entry) {
  const uint64_t file_size = file.Size();
  // The file is measured anew because it may have changed since it was indexed. The minimum keeps
  // the difference at zero when the entry now starts past the end.
  const uint64_t available = file_size - std::min(entry.offset, file_size);
  if (entry.size > available) {
    ReportShortRead(id, type, entry.size, available);
    return {};
  }
  // An empty resource is still a block.
  MemBlock block(std::max(entry.size, 1u));
  if (!block) throw std::bad_alloc();
  const size_t found = kvs_FileRead(file, entry.offset, block.bytes().first(entry.size));
  if (found != entry.size) {
    ReportShortRead(id, type, entry.size, found);
    return {};
  }
  return block;
}

}  // namespace

int kvs_resLoadFile(const char* path) {
  // Clearing first means that a file that cannot be opened leaves an empty index, not the entries
  // of the last file.
  kvs_resUnLoadFile();
  const bool fits =
      path != nullptr && String_Copy(_KVS_gResInfo.path, sizeof _KVS_gResInfo.path, path);
  const File file = fits ? kvs_FileOpen(path) : File();
  if (!file) {
    err_msg("RES MGR : Failed to open Res File %s\n", OrNull(path));
    return kResourceFileUnreadable;
  }
  try {
    // With no message of its own: the job start names the damage, and a filter keeps its one line.
    if (!IndexEntries(file)) {
      // The scan may have indexed some entries before it met the damage.
      kvs_resUnLoadFile();
      return kResourceFileDamaged;
    }
  } catch (const std::bad_alloc&) {
    err_msg("RES MGR : Low Mem...Bailing out");
    kvs_resUnLoadFile();
    return kResourceFileLowMemory;
  }
  return 0;
}

int kvs_resUnLoadFile() {
  _KVS_gResInfo.entries.clear();
  return 0;
}

std::shared_ptr<File> HoldResourceFile() {
  std::shared_ptr<File> file = _KVS_gResInfo.held.lock();
  // The new File is not open yet; kvs_GetResource opens it on first use. The local pointer is set
  // before the weak one, so the object has an owner throughout.
  if (!file) _KVS_gResInfo.held = file = std::make_shared<File>();
  return file;
}

void* kvs_FindResource(uint16_t id, uint16_t type) { return kvs_GetResource(id, type, nullptr); }

void* kvs_GetResource(uint16_t id, uint16_t type, uint32_t* size) {
  const std::shared_ptr<File> file = HoldResourceFile();
  // Assigning to the shared object, not to the pointer, gives the reopened file to all its
  // holders.
  if (!file->IsAt(_KVS_gResInfo.path)) *file = kvs_FileOpen(_KVS_gResInfo.path);
  if (!*file) {
    err_msg("RES MGR : FR - Failed to open %s\n", _KVS_gResInfo.path);
    return nullptr;
  }
  const auto found = _KVS_gResInfo.entries.find({id, type});
  if (found == _KVS_gResInfo.entries.end()) return nullptr;
  const Extent& entry = found->second;
  MemBlock block = ReadEntry(*file, id, type, entry);
  if (!block) return nullptr;
  // The noted length is the resource's own, which for an empty one is 0 although the block has one
  // byte.
  NoteBlockLength(block.bytes().first(entry.size));
  if (size != nullptr) *size = entry.size;
  return block.Release();
}

int kvs_FreeResource(void* block) {
  // The length is forgotten before the memory is freed, because afterwards the same address may
  // already belong to a new block.
  ForgetBlockLength(block);
  Mem_Free(block);
  return 0;
}

void* kvs_LoadResource(void*, void* block) { return block; }
void* kvs_LockResource(void* block) { return block; }

File kvs_FileOpen(const char* path) { return File::OpenForReading(path); }

size_t kvs_FileRead(const File& file, uint64_t offset, MutableBytes destination) {
  return file.ReadAt(offset, destination);
}

void err_msg(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fflush(stderr);
}

}  // namespace kvcg

// A job's access to its resource file.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "resource/binding.h"
#include "resource/resource_file.h"

namespace kvcg {

inline constexpr uint16_t kWeaveModesResource = 256;
inline constexpr uint16_t kDirectDriverResource = 768;
// What the weave engine means by id 0.
inline constexpr uint16_t kWeaveDefaultResource = 16384;

// Unpacks the weave engine's containers. Only language-2 jobs have one.
class WeaveUnpacker {
 public:
  // A copy of `stored`, unpacked if it is a packed container; empty on failure.
  virtual MemBlock GetIracResource(Bytes stored, bool decompress) = 0;

 protected:
  ~WeaveUnpacker() = default;
};

class CRscDLL : public CDLL {
 public:
  using CDLL::CDLL;

  void SetWeaveUnpacker(WeaveUnpacker* unpacker) { m_unpacker = unpacker; }

  Resource GetResource(uint16_t id, uint16_t type) const { return {id, type}; }

  // A copy for FreeIracResource, with its length noted (see block_length.h), or null. `size` may
  // be null. Without an unpacker the copy is raw.
  void* GetIracResource(uint16_t id, uint16_t type, uint32_t* size, bool decompress) const;
  void FreeIracResource(void* copy) const;

 private:
  WeaveUnpacker* m_unpacker = nullptr;
  const std::shared_ptr<File> m_file = HoldResourceFile();
};

}  // namespace kvcg

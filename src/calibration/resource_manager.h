// The generator's resources, and the codes for one that is missing or malformed.
#pragma once

#include <optional>

#include "calibration/formats/block.h"
#include "kvcg/cdg.h"
#include "resource/resource_cache.h"

namespace kvcg::calibration {

enum class ResourceKind {
  kIndex = 0,
  kDotSizes = 1,
  kRCIndex = 2000,
  kRCDuty = 2001,
  kHeadRatios = 2002,
  kRCMicro = 2003,
  kIMSIndex = 3000,
  kIMSDuty = 3001,
  kIMSMicro = 3002,
  kInkDotSizes = 10000,
  kRCSection = 10001,
  kIMSSection = 10002,
};

struct ResourceKey {
  int32_t id;
  ResourceKind kind;
};

class ResourceManager {
 public:
  ResourceManager(const CDG_CALLBACK_FUNC& host, Heap& heap);

  // The bytes last as long as the manager. Nothing for a resource that is missing, does not unpack
  // or finds no memory.
  std::optional<Bytes> CDGGetResource(ResourceKey key);

  // Throws `missing_code`, or the code after it for a resource that `parse` refuses. That one is
  // damaged, and DamageWatch hears of it.
  template <class Parser>
  auto Load(ResourceKey key, int missing_code, Parser&& parse) {
    const std::optional<Bytes> block = CDGGetResource(key);
    if (!block) throw missing_code;
    return FailingAs(missing_code + 1,
                     [&] { return ParsePresentBlock([&] { return parse(*block); }); });
  }

  // The host's id of an ink's own dot-size resource.
  std::optional<ResourceKey> InkDotSizesKey(uint8_t ink) const;

  Heap& heap() const { return m_cache.heap(); }

 private:
  const CDG_CALLBACK_FUNC& m_host;
  ResourceCache m_cache;
};

// Throws CDG_ERR_EXHAUSTED without the two resource callbacks.
ResourceManager CDGCreateResMgr(const CDG_CALLBACK_FUNC& host, Heap& heap);

}  // namespace kvcg::calibration

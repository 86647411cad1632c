// Puts a resource file together.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kvcg::tools {

using Block = std::vector<uint8_t>;

class ResourceWriter {
 public:
  static constexpr uint16_t kEngineType = 2000;
  static constexpr uint16_t kLinkType = 3000;
  static constexpr uint16_t kWeaveType = 4000;

  // Replaces a resource of the same type and id.
  void Add(uint16_t type, uint16_t id, Block data) { m_entries[{type, id}] = std::move(data); }
  void Remove(uint16_t type, uint16_t id) { m_entries.erase({type, id}); }

  // A block of the colour engine or the calibration generator, by the number that they ask for.
  void AddEngineBlock(int number, Block data) { Add(kEngineType, number + 100, std::move(data)); }

  // By type and id.
  const std::map<std::pair<uint16_t, uint16_t>, Block>& entries() const { return m_entries; }

  Block Finish() const;

 private:
  std::map<std::pair<uint16_t, uint16_t>, Block> m_entries;
};

}  // namespace kvcg::tools

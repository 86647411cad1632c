// A weave resource with one structural damage, from a caller that notes its lengths or from one
// outside the library that does not: the job is refused, or it runs, and nothing crashes or leaks.
#include <gtest/gtest.h>

#include "tests/support/explore.h"
#include "tests/weave/host_job.h"
#include "tests/weave/modes.h"

namespace kvcg::test {
namespace {

using tools::Block;

constexpr size_t kContainerHeader = 9;
constexpr size_t kResourceHeader = 16;

// The header's size of what follows it, in the order that the container keeps.
void StateSize(Block& resource) {
  size_t content = resource.size() - kContainerHeader;
  for (const size_t at : {6, 8, 5, 7}) resource[at] = std::exchange(content, content >> 8) & 0xFF;
}

// Drawn: a model of the test modes, a host-side or direct job, a caller that notes lengths or not,
// and the direct-mode resource cut or its ink count changed, or the weave resource cut (its header
// restating the size for a caller that notes none, which vouches for what its header says), a 16-
// or 32-bit field past the header set to any value, or bits flipped. Changed values may print
// otherwise, so only a cut is held to a refusal; the rest must neither crash, overrun nor leak,
// which the sanitized build watches. The same holds for a packed resource, cut or changed in its
// header or body, that the engine's entry points unpack first.
TEST(DamagedWeaveResource, IsRefusedOrReadWithinItsBounds) {
  const std::vector<NamedModel> models = AllModels();
  int refused = 0;
  Explore(1000, [&](uint32_t, Random& random) {
    const NamedModel& drawn = models[random.Between(0, models.size() - 1)];
    HostJob job(drawn.model, drawn.shortest_page + random.Between(0, 20));
    job.platform.notes_lengths = random.OneIn(2);
    const bool direct = random.OneIn(3);
    if (direct) job.option.instruction = IRACD_INSTRUCTION_DIRECT;
    if (direct && random.OneIn(3)) {
      // The direct-mode resource states no size, so only a copy of noted length is bounded.
      job.platform.notes_lengths = true;
      Block& table = *job.platform.direct_resource;
      const bool cut = random.OneIn(2);
      if (cut) {
        table.resize(random.Between(0, table.size() - 1));
      } else {
        StoreLe<uint16_t>(&table[10], static_cast<uint16_t>(random.Between(0, 0xFFFF)));
      }
      const uint32_t code = job.Start();
      if (cut) {
        EXPECT_NE(code, 0u) << table.size();
      }
      if (code != 0) ++refused;
      return;
    }
    Block& resource = *job.platform.weave_resource;
    // The resource may come packed, to be unpacked by the engine's own entry points first: the
    // damage then falls on the packed image, which is refused or unpacks within its bounds.
    if (random.OneIn(3)) {
      Block packed = tools::PackWeaveResource(resource);
      const int damage = random.Between(0, 2);
      if (damage == 0) {
        packed.resize(random.Between(0, packed.size() - 1));
      } else if (damage == 1) {
        packed[random.Between(0, std::min<int>(kContainerHeader, packed.size()) - 1)] =
            static_cast<uint8_t>(random.Between(0, 255));
      } else {
        for (int flips = random.Between(1, 3); flips > 0; --flips) {
          packed[random.Between(kContainerHeader, packed.size() - 1)] ^= 1 << random.Between(0, 7);
        }
      }
      SCOPED_TRACE(testing::Message() << drawn.name << ", packed, damage " << damage << ", "
                                      << packed.size() << " bytes");
      uint32_t size = 0;
      uint32_t code = IRAC_GetResourceDataSize(packed.data(), packed.size(), &size);
      // A cut image lacks the bits that its last codes need.
      const bool cut = damage == 0;
      // What the header states is not held to the page: more room than the model needs by far is
      // not asked for.
      if (code == 0 && size > 16 * resource.size()) return;
      Block unpacked(code == 0 ? size : 0);
      if (code == 0) {
        code = IRAC_DecompressResource(packed.data(), packed.size(), unpacked.data(), size, nullptr,
                                       &job.platform.table);
      }
      if (cut) {
        EXPECT_NE(code, 0u);
      }
      if (code != 0) {
        ++refused;
        return;
      }
      job.platform.notes_lengths = true;
      resource = unpacked;
      if (job.Start() != 0 || job.StartPage() != 0) {
        ++refused;
        return;
      }
      const Lines lines = job.RandomLines(random, job.print_data.length);
      if (job.Draw(0, lines) == 0) job.EndPage();
      return;
    }
    const int damage = random.Between(0, 2);
    switch (damage) {
      case 0:
        // A caller that notes no length vouches for the header at least.
        resource.resize(
            random.Between(job.platform.notes_lengths ? 0 : kContainerHeader, resource.size() - 1));
        if (!job.platform.notes_lengths) StateSize(resource);
        break;
      case 1: {
        const size_t at = random.Between(kResourceHeader, resource.size() - 4);
        const uint32_t low = random.Between(0, 0xFFFF);
        const uint32_t value =
            random.OneIn(2) ? low : low | uint32_t(random.Between(0, 0xFFFF)) << 16;
        if (random.OneIn(2)) {
          StoreLe<uint16_t>(&resource[at], static_cast<uint16_t>(value));
        } else {
          StoreLe<uint32_t>(&resource[at], value);
        }
        break;
      }
      default:
        for (int flips = random.Between(1, 3); flips > 0; --flips) {
          resource[random.Between(kResourceHeader, resource.size() - 1)] ^= 1
                                                                            << random.Between(0, 7);
        }
        break;
    }
    SCOPED_TRACE(testing::Message()
                 << drawn.name << ", damage " << damage << ", " << resource.size()
                 << " bytes, lengths noted " << job.platform.notes_lengths);
    const uint32_t code = job.Start();
    if (damage == 0) {
      EXPECT_NE(code, 0u);
    }
    if (code != 0 || job.StartPage() != 0) {
      ++refused;
      return;
    }
    // A changed value may still show as a mode that cannot print once its passes are drawn.
    const Lines lines = job.RandomLines(random, job.print_data.length);
    for (size_t raster = 0, count = 0; raster < lines.size(); raster += count) {
      count = std::min<size_t>(random.Between(1, 20), lines.size() - raster);
      if (job.Draw(raster, std::span(lines).subspan(raster, count)) != 0) return;
    }
    job.EndPage();
  });
  RecordProperty("refused", refused);
}

}  // namespace
}  // namespace kvcg::test

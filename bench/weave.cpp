// The direct driver with its run-length coding, beside the 2-bit dither that feeds it.
#include <stdexcept>

#include "bench/compare.h"
#include "bench/dithered_ink.h"
#include "kvcg/irac.h"
#include "tools/resource/sample_weave.h"

namespace kvcg::bench {
namespace {

void Check(uint32_t code) {
  if (code != 0) throw std::runtime_error("weave engine code " + std::to_string(code));
}

// Takes the resources from their handles, and discards the commands.
KVF_COMMON DiscardingPlatform(tools::Block& weave, tools::Block& direct) {
  return {KVF_malloc,      KVF_realloc,   KVF_free,         KVF_memcpy,   KVF_memmove,
          KVF_memset,      KVF_memsearch, KVF_memrsearch,   KVF_SendData, nullptr,
          KVF_GetResource, weave.data(),  KVF_FreeResource, nullptr,      {},
          direct.data(),   nullptr};
}

void DirectDriver(benchmark::State& state, Picture picture) {
  constexpr int32_t kBits = 2;
  constexpr int kLeftOffset = 37;  // not on a byte, so that every line is shifted
  DitheredInk ink(picture);
  ink.Dither();
  const tools::Image& dots = ink.dots;

  tools::Block weave = WriteWeaveResource(tools::SampleWeaveModel());
  tools::Block direct = WriteDirectMode(tools::SampleDirectMode());
  const KVF_COMMON platform = DiscardingPlatform(weave, direct);
  const int8_t zero = 0;
  const IRACS_IDENTIFIER identifier{0, IRACD_SOURCE_MAXIMUM, 1, 4, tools::kSampleWeaveUnit};
  const IRACS_PRINTDATA_INFO print_data{dots.width, dots.height, 1};
  const IRACS_OPTION option{0, &zero, IRACD_INSTRUCTION_DIRECT | IRACD_INSTRUCTION_SCHEDULE};
  IRACS_VALUE margins;
  IRAC_INSTANCE_DEF* job = nullptr;
  Check(IRAC_StartJob(&job, &identifier, &print_data, &option, &margins, &platform));
  Check(IRAC_SetValue(job, IRACD_SET_VALUE_BITLEN, &kBits));

  const auto ours = [&] {
    Check(IRAC_StartPage(job, kLeftOffset, &zero));
    for (int y = 0; y < dots.height; ++y) {
      const uint8_t* const line = dots.Row(y).data();
      const IRACS_RASTERDATA block{&line, dots.width, 1, y};
      Check(IRAC_DrawData(job, &block));
    }
    Check(IRAC_EndPage(job));
  };
  Compare(state, {.peer = "2-bit dither", .reach = 1, .pixels = PixelsOf(ink.amounts)}, ours,
          [&] { ink.Dither(); });
  IRAC_EndJob(job);
}
KVCG_COMPARISON(DirectDriver);

}  // namespace
}  // namespace kvcg::bench

/*
 * Runs a weave engine job in which the same dots can be printed as page after page. The
 * constructor starts the job with a table of platform functions and resource blocks, and PrintPage
 * then sends one raster per call between the page's start and end. The job itself stays open until
 * the object is destroyed.
 */
#include "bench/weave_job.h"

#include <stdexcept>

namespace kvcg::bench {
namespace {

constexpr int8_t kZero = 0;  // the ink's code, and its shift

void Check(uint32_t code) {
  if (code != 0) throw std::runtime_error("weave engine code " + std::to_string(code));
}

// Takes the resources from their handles, and discards the commands.
KVF_COMMON DiscardingPlatform(tools::Block& weave, tools::Block& direct) {
  // The table points into the two blocks without copying them. They are members of the job,
  // initialised before the constructor's body runs.
  return {KVF_malloc,      KVF_realloc,   KVF_free,         KVF_memcpy,   KVF_memmove,
          KVF_memset,      KVF_memsearch, KVF_memrsearch,   KVF_SendData, nullptr,
          KVF_GetResource, weave.data(),  KVF_FreeResource, nullptr,      {},
          direct.data(),   nullptr};
}

}  // namespace

// The image is kept by reference and read on every page, so it must outlive the job.
WeaveJob::WeaveJob(Weaver weaver, const tools::Image& dots, int length)
    : m_dots(dots), m_length(length) {
  constexpr int32_t kBits = 2;
  constexpr uint32_t kDirect = IRACD_INSTRUCTION_DIRECT | IRACD_INSTRUCTION_SCHEDULE;
  const bool direct = weaver == Weaver::kPrinter;
  const KVF_COMMON platform = DiscardingPlatform(m_weave, m_direct);
  const IRACS_IDENTIFIER identifier{0, IRACD_SOURCE_MAXIMUM, 1, 4, tools::kSampleWeaveUnit};
  const IRACS_PRINTDATA_INFO print_data{dots.width, length, 1};
  const IRACS_OPTION option{0, &kZero, direct ? kDirect : 0};
  IRACS_VALUE margins;
  Check(IRAC_StartJob(&m_instance, &identifier, &print_data, &option, &margins, &platform));
  // The value is set on the instance, so it can't come before IRAC_StartJob.
  if (direct) Check(IRAC_SetValue(m_instance, IRACD_SET_VALUE_BITLEN, &kBits));
}

void WeaveJob::PrintPage() {
  constexpr int kLeftOffset = 37;  // not on a byte, so that every line is shifted
  Check(IRAC_StartPage(m_instance, kLeftOffset, &kZero));
  for (int y = 0; y < m_length; ++y) {
    const uint8_t* const line = m_dots.Row(y % m_dots.height).data();
    // The block holds the address of `line`, not of the dots, so `line` must last through the
    // call.
    const IRACS_RASTERDATA block{&line, m_dots.width, 1, y};
    Check(IRAC_DrawData(m_instance, &block));
  }
  Check(IRAC_EndPage(m_instance));
}

}  // namespace kvcg::bench

#include "tests/weave/rig.h"

#include <cstdlib>
#include <cstring>

#include "platform/block_length.h"

namespace kvcg::test {
namespace {

TestPlatform* g_platform = nullptr;

void* Allocate(int32_t size) {
  if (++g_platform->allocations == g_platform->failing_allocation) return nullptr;
  ++g_platform->held;
  return std::memset(std::malloc(size), 0xCD, size);
}

int Release(void* block) {
  --g_platform->held;
  return KVF_free(block);
}

int Send(void* context, const uint8_t* bytes, uint32_t count, int flush) {
  auto& platform = *static_cast<TestPlatform*>(context);
  // Only the low byte of the result counts.
  if (++platform.sends == platform.failing_send) return 0x100;
  platform.sent.insert(platform.sent.end(), bytes, bytes + count);
  if (flush != 0) platform.flushes.push_back(platform.sent.size());
  return 1;
}

// The handle is the resource itself, so asking with the wrong one cannot go unnoticed.
void* GetResource(void* handle, int32_t) {
  const auto& resource = *static_cast<std::optional<tools::Block>*>(handle);
  if (!resource) return nullptr;
  auto* copy = static_cast<uint8_t*>(std::malloc(resource->size()));
  std::ranges::copy(*resource, copy);
  NoteBlockLength({copy, resource->size()});
  ++g_platform->held;
  return copy;
}

void FreeResource(void*, void* copy) {
  ForgetBlockLength(copy);
  Release(copy);
}

}  // namespace

TestPlatform::TestPlatform(const tools::WeaveModel& model, const tools::DirectMode& direct)
    : weave_resource(WriteWeaveResource(model)), direct_resource(WriteDirectMode(direct)) {
  g_platform = this;
  table = {.allocate = Allocate,
           .reallocate = KVF_realloc,
           .release = Release,
           .copy = KVF_memcpy,
           .move = KVF_memmove,
           .fill = KVF_memset,
           .count_leading_zeros = KVF_memsearch,
           .count_trailing_zeros = KVF_memrsearch,
           .send = Send,
           .send_context = this,
           .get_resource = GetResource,
           .resource_handle = &weave_resource,
           .free_resource = FreeResource,
           .debug_log = nullptr,
           .reserved = {},
           .direct_resource_handle = &direct_resource,
           .unused = nullptr};
}

TestPlatform::~TestPlatform() {
  EXPECT_EQ(held, 0) << "blocks were not given back";
  g_platform = nullptr;
}

uint32_t WeaveJob::Start() {
  return IRAC_StartJob(&instance, &identifier, &print_data, &option, &margins, &platform.table);
}

uint32_t WeaveJob::StartPage(int left_offset) {
  return IRAC_StartPage(instance, left_offset, inks.data());
}

uint32_t WeaveJob::Draw(int start_raster, std::span<const tools::Block> lines) {
  std::vector<const uint8_t*> pointers;
  for (const tools::Block& line : lines) pointers.push_back(line.data());
  const IRACS_RASTERDATA block{pointers.data(), print_data.h_size,
                               static_cast<int32_t>(lines.size()), start_raster};
  return IRAC_DrawData(instance, &block);
}

LoadedModel::LoadedModel(const tools::WeaveModel& model, int slant)
    : callbacks(model),
      platform(callbacks.table),
      loader(weave::ResourceLoader::RSC_Constructor(platform, 1, 1)),
      schedule(weave::ScheduleObject::MLE_Constructor(platform, slant, *loader)) {}

int32_t LoadedModel::StartPage(int length, const tools::Block& colors) {
  schedule->MLE_StartPage(length,
                          colors.empty() ? loader->RSC_GetMLEResourceData().colors : colors);
  return schedule->MLE_CreateSchedulingTable(0);
}

}  // namespace kvcg::test

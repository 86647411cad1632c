/*
 * Stands in for the host around the engine: a heap, an output and a store of resources, handed
 * over as a table of callbacks. A TestPlatform turns its models into bytes, takes a slot and fills
 * the table; the callbacks then count, record and fail on request in that platform. WeaveJob
 * drives the public calls with the table, and Start has to come first because the later calls use
 * its instance. LoadedModel goes past them to the loader and the schedule.
 */
#include "tests/weave/rig.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/block_length.h"

namespace kvcg::test {
namespace {

// The engine's allocation callbacks carry no context, so each live platform takes a slot of its own
// and hands the engine the callbacks of that slot: jobs on several platforms can then interleave.
constexpr size_t kSlots = 8;
std::array<TestPlatform*, kSlots> g_platforms{};

// The counter rises before the comparison, so allocations are numbered from 1 and a
// failing_allocation of 0 fails none. The fill with 0xCD keeps code that reads a block before
// writing it from finding zeros by luck.
template <size_t kSlot>
void* Allocate(int32_t size) {
  TestPlatform& platform = *g_platforms[kSlot];
  if (++platform.allocations == platform.failing_allocation) return nullptr;
  ++platform.held;
  return std::memset(std::malloc(size), 0xCD, size);
}

template <size_t kSlot>
int Release(void* block) {
  --g_platforms[kSlot]->held;
  return KVF_free(block);
}

// A failing send returns 0x100, which is not zero as an int but has a low byte of 0, and records
// nothing. A flush is noted as the total sent so far: 10 bytes, then 5 with a flush, give 15.
int Send(void* context, const uint8_t* bytes, uint32_t count, int flush) {
  auto& platform = *static_cast<TestPlatform*>(context);
  // Only the low byte of the result counts.
  if (++platform.sends == platform.failing_send) return 0x100;
  platform.sent.insert(platform.sent.end(), bytes, bytes + count);
  if (flush != 0) platform.flushes.push_back(platform.sent.size());
  return 1;
}

// The handle is the resource itself, so asking with the wrong one cannot go unnoticed.
template <size_t kSlot>
void* GetResource(void* handle, int32_t) {
  const auto& resource = *static_cast<std::optional<tools::Block>*>(handle);
  if (!resource) return nullptr;
  auto* copy = static_cast<uint8_t*>(std::malloc(resource->size()));
  std::ranges::copy(*resource, copy);
  // Without the note the engine has only the header to tell it how long the copy is.
  if (g_platforms[kSlot]->notes_lengths) NoteBlockLength({copy, resource->size()});
  ++g_platforms[kSlot]->held;
  return copy;
}

template <size_t kSlot>
void FreeResource(void*, void* copy) {
  // The note has to go before the block does, since malloc may hand out the same address again.
  ForgetBlockLength(copy);
  Release<kSlot>(copy);
}

struct SlotCallbacks {
  void* (*allocate)(int32_t);
  int (*release)(void*);
  void* (*get_resource)(void*, int32_t);
  void (*free_resource)(void*, void*);
};

// Entry N holds the callbacks compiled for slot N, the same index as in g_platforms.
template <size_t... kSlot>
constexpr std::array<SlotCallbacks, kSlots> MakeSlotCallbacks(std::index_sequence<kSlot...>) {
  return {
      SlotCallbacks{Allocate<kSlot>, Release<kSlot>, GetResource<kSlot>, FreeResource<kSlot>}...};
}

constexpr std::array<SlotCallbacks, kSlots> kSlotCallbacks =
    MakeSlotCallbacks(std::make_index_sequence<kSlots>());

size_t TakeSlot(TestPlatform* platform) {
  const auto free = std::ranges::find(g_platforms, nullptr);
  if (free == g_platforms.end()) throw std::logic_error("too many test platforms at once");
  *free = platform;
  return free - g_platforms.begin();
}

}  // namespace

TestPlatform::TestPlatform(const tools::WeaveModel& model, const tools::DirectMode& direct)
    : weave_resource(WriteWeaveResource(model)),
      direct_resource(WriteDirectMode(direct)),
      m_slot(TakeSlot(this)) {
  const SlotCallbacks& callbacks = kSlotCallbacks[m_slot];
  // The table points back into this object, as do the slot and the resource handles, so a platform
  // must stay at its address while in use.
  table = {.allocate = callbacks.allocate,
           .reallocate = KVF_realloc,
           .release = callbacks.release,
           .copy = KVF_memcpy,
           .move = KVF_memmove,
           .fill = KVF_memset,
           .count_leading_zeros = KVF_memsearch,
           .count_trailing_zeros = KVF_memrsearch,
           .send = Send,
           .send_context = this,
           .get_resource = callbacks.get_resource,
           .resource_handle = &weave_resource,
           .free_resource = callbacks.free_resource,
           .debug_log = nullptr,
           .reserved = {},
           .direct_resource_handle = &direct_resource,
           .unused = nullptr};
}

TestPlatform::~TestPlatform() {
  EXPECT_EQ(held, 0) << "blocks were not given back";
  g_platforms[m_slot] = nullptr;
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

// Each member is built from those before it and destroyed in reverse, so `callbacks` must be
// declared first: its destructor expects all blocks back.
LoadedModel::LoadedModel(const tools::WeaveModel& model, int slant)
    : callbacks(model),
      platform(callbacks.table),
      loader(weave::ResourceLoader::RSC_Constructor(platform, 1, 1)),
      schedule(weave::ScheduleObject::MLE_Constructor(platform, slant, *loader)) {}

// Without colours the page takes those of the resource.
int32_t LoadedModel::StartPage(int length, const tools::Block& colors) {
  schedule->MLE_StartPage(length,
                          colors.empty() ? loader->RSC_GetMLEResourceData().colors : colors);
  return schedule->MLE_CreateSchedulingTable(0);
}

}  // namespace kvcg::test

// The C interface of the calibration data generator: the instance, and which generator a mode runs.
#include "calibration/generators.h"
#include "calibration/memory_manager.h"
#include "kvcg/cdg.h"
#include "platform/guard.h"

using namespace kvcg;
using namespace kvcg::calibration;

namespace {

// Lives in its own memory manager, which is deleted after it.
struct Instance {
  Instance(MemoryManager& manager, const CDG_CALLBACK_FUNC& host)
      : memory(manager), resources(CDGCreateResMgr(host, manager)) {}

  // A reference only: CDG_DeleteInstance takes the manager back through it.
  MemoryManager& memory;
  ResourceManager resources;
  std::optional<Product> product;
};

// A generator lasts for one request, so a failed one leaves nothing behind.
template <auto kCreate, auto kGenerate, auto kGet>
uint32_t Generate(Instance& instance, CDG_MODE language, const void* parameters) {
  auto generator = kCreate(instance.resources, language);
  using Kind = decltype(generator);
  // Both codes lie in the generator's own range, which tells the host which generator failed.
  return Guard({Kind::kCodeRange + kNoMemory, Kind::kCodeRange + kBadArgument}, [&] {
    // Nothing checks the type behind the pointer: the host must pass the request structure that
    // belongs to the mode.
    kGenerate(generator, *static_cast<const typename Kind::Request*>(parameters));
    // Reached only when generation succeeded. After a failure there is no product, and CDG_GetData
    // answers CDG_ERR_PARAMETER.
    instance.product = kGet(std::move(generator));
    return CDG_OK;
  });
}

// By generation mode, from 1.
constexpr uint32_t (*kGenerators[])(Instance&, CDG_MODE, const void*) = {
    Generate<CDG_RCCreateDataGenerator, CDG_RCGenerateData, CDG_RCGetData>,
    Generate<CDG_RCCreateSlutGenerator, CDG_RCGenerateSlut, CDG_RCGetSlut>,
    Generate<CDG_IMSCreateDataGenerator, CDG_IMSGenerateData, CDG_IMSGetData>,
    Generate<CDG_IMSCreateSlutGenerator, CDG_IMSGenerateSlut, CDG_IMSGetSlut>,
    Generate<CDG_CIDCreateDataGenerator, CDG_CIDGenerateData, CDG_CIDGetData>,
};

// One missing function is enough for CDG_CreateInstance to refuse the host before it creates the
// memory manager.
bool HasMemoryAndTextFunctions(const CDG_CALLBACK_FUNC& host) {
  return host.allocate && host.release && host.copy_memory && host.fill_memory &&
         host.compare_memory && host.copy_string && host.compare_strings && host.compare_prefixes &&
         host.string_length && host.string_to_int;
}

// Does not test the handle, so each caller rules out null first.
Instance* InstanceOf(CDG_HANDLE handle) { return static_cast<Instance*>(handle); }

}  // namespace

uint32_t CDG_CreateInstance(CDG_HANDLE* handle, const CDG_CALLBACK_FUNC* callbacks) {
  if (!handle || !callbacks || !HasMemoryAndTextFunctions(*callbacks)) return CDG_ERR_PARAMETER;
  MemoryManagerPtr memory = CDGCreateMemMgr(*callbacks);
  if (memory == nullptr) return CDG_ERR_EXHAUSTED;
  return Guard({CDG_ERR_EXHAUSTED, CDG_ERR_EXHAUSTED}, [&] {
    *handle = MakeOwned<Instance>(*memory, *memory, *callbacks).release();
    // Until here the local pointer owns the manager, so a throw while the instance is made deletes
    // it and leaves *handle unwritten. From here on the manager is reached through the instance.
    memory.release();
    return CDG_OK;
  });
}

void CDG_DeleteInstance(CDG_HANDLE handle) {
  if (handle == nullptr) return;
  // Taken before the instance is destroyed, since the reference to the manager lives inside it.
  // The local pointer goes out of scope last, so the manager still exists while the instance's
  // memory is given back.
  const MemoryManagerPtr memory(&InstanceOf(handle)->memory);
  HeapDeleter{memory.get()}(InstanceOf(handle));
}

uint32_t CDG_GenerateData(CDG_HANDLE handle, CDG_MODE language, uint32_t mode,
                          const void* parameters) {
  // Comes before the check of the arguments, so even a refused request discards the former
  // product. A null handle does no harm here.
  CDG_ReleaseData(handle);
  if (!handle || mode < 1 || mode > std::size(kGenerators) || !parameters) return CDG_ERR_PARAMETER;
  return kGenerators[mode - 1](*InstanceOf(handle), language, parameters);
}

// The host gets a pointer into the instance's product, not a copy. It is valid until the next call
// of CDG_GenerateData, CDG_ReleaseData or CDG_DeleteInstance for the handle.
uint32_t CDG_GetData(CDG_HANDLE handle, const void** data, uint32_t* size) {
  if (!handle || !data || !size || !InstanceOf(handle)->product) return CDG_ERR_PARAMETER;
  const Product& product = *InstanceOf(handle)->product;
  *data = product.data();
  *size = static_cast<uint32_t>(product.size());
  return CDG_OK;
}

// May be called again, or with nothing generated: resetting an empty product does nothing.
void CDG_ReleaseData(CDG_HANDLE handle) {
  if (handle != nullptr) InstanceOf(handle)->product.reset();
}

uint32_t CDG_Option(CDG_HANDLE handle, uint32_t, uint32_t kind, const void*, uint32_t* value) {
  if (!handle || kind != CDG_OPTION_ACCUMULATED_MEMORY || !value) return CDG_ERR_PARAMETER;
  *value = InstanceOf(handle)->memory.CDGGetAccumulateMemSize();
  return CDG_OK;
}

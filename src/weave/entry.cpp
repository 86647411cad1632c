// The entry points of the weave engine. They check their arguments and hand each call to the driver
// that the job was started with.
#include "platform/guard.h"
#include "weave/direct/direct_driver.h"
#include "weave/errors.h"
#include "weave/host/host_driver.h"

using namespace kvcg;
using namespace kvcg::weave;

// Ties a job's memory to its driver. StartInstance builds the driver on `heap`, and members are
// destroyed in reverse order, so the driver goes first, while its heap still exists. Keep `driver`
// declared after `heap`.
struct IRAC_INSTANCE_DEF {
  explicit IRAC_INSTANCE_DEF(const Platform& platform) : heap(platform) {}

  uint8_t driver_type = 0;  // callers may read this first byte
  Platform heap;
  Owned<Driver> driver;
};

namespace {

enum class DriverType : uint8_t { kHost = 0, kDirect = 1 };

// The major number fills the high half, so a plain comparison orders versions: 1.4 is 0x10004 and
// 1.5 is 0x10005.
constexpr uint32_t kOldestVersion = InterfaceVersion(1, 0);
constexpr uint32_t kWideUnitVersion = InterfaceVersion(1, 4);
constexpr uint32_t kNewestVersion = InterfaceVersion(1, 5);

// Deletes an instance that was never released to the caller, as when building its driver throws.
struct InstanceDeleter {
  void operator()(IRAC_INSTANCE_DEF* instance) const { DeleteInstance(instance); }
};
using Instance = std::unique_ptr<IRAC_INSTANCE_DEF, InstanceDeleter>;

void SetModuleType(IRAC_INSTANCE_DEF& instance, DriverType type) {
  instance.driver_type = static_cast<uint8_t>(type);
}

bool CheckSTMMode(const IRAC_INSTANCE_DEF& instance) {
  return instance.driver_type == static_cast<uint8_t>(DriverType::kDirect);
}

// One null slot is enough for IRAC_StartJob to refuse the job, before the table is used to
// allocate.
bool IsComplete(const KVF_COMMON& table) {
  return table.allocate && table.reallocate && table.release && table.copy && table.move &&
         table.fill && table.count_leading_zeros && table.count_trailing_zeros && table.send &&
         table.get_resource && table.free_resource;
}

Instance StartInstance(const JobSetup& setup, const KVF_COMMON& table, DriverType type) {
  Instance instance(NewInstance<IRAC_INSTANCE_DEF>(Platform(table)));
  // The type must be set before the test below, which reads it back from the instance; left at
  // zero, it would select the host driver.
  SetModuleType(*instance, type);
  if (CheckSTMMode(*instance)) {
    instance->driver = DirectDriver::STM_Constructor(instance->heap, setup);
  } else {
    instance->driver = HostDriver::ICM_StartJob(instance->heap, setup);
  }
  return instance;
}

// `code` is the answer to a missing argument.
template <class Call>
uint32_t Forward(IRAC_INSTANCE_DEF* instance, int code, Call&& call) {
  // Answered here because the lambda dereferences the instance.
  if (instance == nullptr) return code;
  return Guard({code, code}, [&] {
    call(*instance->driver);
    return 0;
  });
}

}  // namespace

uint32_t IRAC_StartJob(IRAC_INSTANCE_DEF** instance, const IRACS_IDENTIFIER* identifier,
                       const IRACS_PRINTDATA_INFO* print_data, const IRACS_OPTION* option,
                       IRACS_VALUE* value, const KVF_COMMON* platform) {
  if (!instance || !identifier || !print_data || !option || !value || !platform) {
    return kErrStartJob;
  }
  const uint32_t version = InterfaceVersion(identifier->major, identifier->minor);
  if (version < kOldestVersion || version > kNewestVersion) return kErrVersion;
  // Version 1.3 still takes the unit from `unit_no`, 1.4 and 1.5 from `unit`. The two records are
  // copied whole, but pointers inside them remain the caller's.
  const JobSetup setup{version >= kWideUnitVersion ? identifier->unit : identifier->unit_no,
                       identifier->paper_source, version, *print_data, *option};
  // Tested before the platform table, so a job that fails both tests gets kErrStartJob.
  if (setup.Instructs(IRACD_INSTRUCTION_REFUSED)) return kErrStartJob;
  if (!IsComplete(*platform)) return kErrPlatformSlot;

  const bool direct = setup.Instructs(IRACD_INSTRUCTION_DIRECT);
  // Chosen before the guarded part, since each driver has its own code for an instance that finds
  // no memory.
  const int out_of_memory =
      direct ? DirectDriver::kErrInstanceMemory : HostDriver::kErrInstanceMemory;
  // The caller's pointer is written only after StartInstance has returned with a driver; a throw
  // in there leaves it as it was.
  return Guard({out_of_memory, kErrStartJob}, [&] {
    *instance =
        StartInstance(setup, *platform, direct ? DriverType::kDirect : DriverType::kHost).release();
    *value = (*instance)->driver->margins();
    return 0;
  });
}

uint32_t IRAC_StartPage(IRAC_INSTANCE_DEF* instance, int32_t left_offset, const int8_t* ink_codes) {
  return Forward(instance, kErrStartPageInstance,
                 [&](Driver& driver) { driver.StartPage(left_offset, ink_codes); });
}

uint32_t IRAC_DrawData(IRAC_INSTANCE_DEF* instance, const IRACS_RASTERDATA* block) {
  return Forward(instance, kErrDrawDataInstance, [&](Driver& driver) {
    // A null block is passed on, as the driver picks the code for it.
    if (block == nullptr) return driver.DrawData(nullptr);
    // The cast keeps the low 16 bits as a signed number, so 65535 becomes -1. The copy lives for
    // this call only, and its line pointers are still the caller's.
    const RasterBlock copy{block->lines, block->plane_stride, block->start_raster,
                           static_cast<int16_t>(block->line_count)};
    driver.DrawData(&copy);
  });
}

uint32_t IRAC_EndPage(IRAC_INSTANCE_DEF* instance) {
  return Forward(instance, kErrEndPageInstance, [](Driver& driver) { driver.EndPage(); });
}

// Both ways out do the same, because the driver's destructor decides from its own state whether
// the job ends or aborts.
void IRAC_AbortJob(IRAC_INSTANCE_DEF* instance) { IRAC_EndJob(instance); }

void IRAC_EndJob(IRAC_INSTANCE_DEF* instance) {
  if (instance != nullptr) DeleteInstance(instance);
}

uint32_t IRAC_GetValue(IRAC_INSTANCE_DEF* instance, int32_t id, void* value) {
  // Tested ahead of the instance so that drivers can rely on a value that is not null.
  if (value == nullptr) return kErrGetValue;
  return Forward(instance, kErrGetValue, [&](Driver& driver) { driver.GetValue(id, value); });
}

uint32_t IRAC_SetValue(IRAC_INSTANCE_DEF* instance, int32_t id, const void* value) {
  if (value == nullptr) return kErrSetValue;
  return Forward(instance, kErrSetValue, [&](Driver& driver) { driver.SetValue(id, value); });
}

// The C interface: checks handles and pointers, and turns failures into each entry's codes.
#include <algorithm>

#include "engine/data/duty_factor.h"
#include "engine/data/error_slot.h"
#include "engine/data/ink_tables.h"
#include "engine/instance.h"
#include "kvcg/dqm.h"
#include "platform/arithmetic.h"
#include "platform/guard.h"

namespace kvcg {
namespace {

// Most entries have a hundred of their own, and these three codes in it.
enum Entry : int {
  kGetDefaultValue = 100,
  kSetBRSFunc = 300,
  kSetDataShiftFunc = 400,
  kResetSwitchingPos = 500,
  kStartPage = 600,
  kHalftone = 700,
  kConvertColor = 800,
  kEndPage = 900,
  kGetInkBufferSize = 1100,
  kGetDotCount = 1200,
  kGetDotCount64 = 1300,
  kGetSlut = 1400,
  kSetABRFunc = 1600,
  kGetRHData = 1700,
  kGetRHCommonData = 1800,
  kGetRHLutData = 1900,
  kGetRHDitherData = 2000,
  kGetRHUBECData = 2100,
  kEndJob = 20300,
};
// Offsets on an entry's base. DQM_Halftone returns 701 for a null handle and 702 for a failure.
// Before the job start, entries answer with offset 3 or share offset 2, depending on the
// not_started value they pass to OnJob.
constexpr int kNull = 1;
constexpr int kFailed = 2;
constexpr int kNotStarted = 3;

enum : int {
  // These are complete codes, not offsets, for entries that tell more cases apart.
  // DQM_GetDotCount, for example, has 1203 and 1204 beside its 1201 and 1202.
  kErrCreation = 201,
  kErrJobStart = 202,
  kErrBufferSizeNull = 1001,
  kErrBufferSizeZero = 1003,
  kErrBufferSizeNotStarted = 1004,
  kErrCountDigits = 1203,
  kErrCountClipped = 1204,
  kErrGammaNullHandle = 1501,
  kErrGammaNullArgument = 1502,
  kErrNoLutGamma = 1504,
  kErrNoSmlGamma = 1505,
  kErrInkGammasDiffer = 1506,
  kErrLutGammaDiffers = 1507,
  kErrGammaNotStarted = 1508,
  kErrDutyNull = 2201,
  kErrDutyRange = 2203,
  kErrNotProvided = 2305,
  kErrCreateNull = 20001,
  kErrCreateMemory = 20004,
  kErrValueNullHandle = 20101,
  kErrValueNull = 20102,
  kErrValueUnforeseen = 20106,
  kErrStartNull = 20201,
  kErrStartUnforeseen = 20205,
};

constexpr int kDefaultMonoGamma = 220;
// Callers of the dot-count entries must provide room for this many numbers per real output ink.
constexpr size_t kCountsPerInk = 3;
constexpr uint32_t kMaxCountDigits = 9;

// A plain cast that checks nothing, so a caller must have ruled out null.
EngineInstance& InstanceOf(DQM_HANDLE handle) { return *static_cast<EngineInstance*>(handle); }

// Null for a null handle, and before the job start.
EngineJob* JobOf(DQM_HANDLE handle) { return handle ? InstanceOf(handle).job.get() : nullptr; }

// 0, or the code that the step throws.
template <class Step>
int CodeOf(int unforeseen, Step&& step) {
  // The comma gives a step without a result the value 0, which means success.
  return Guard({unforeseen, unforeseen}, [&] { return step(), 0; });
}

// Runs a step on a started job, with the entry's codes.
template <class Step>
int OnJob(DQM_HANDLE handle, Entry entry, int not_started, Step&& step) {
  // The handle is tested before the job, and the step runs only when both exist. Whatever code the
  // step throws, the caller of the entry gets offset 2.
  if (handle == nullptr) return entry + kNull;
  EngineJob* job = JobOf(handle);
  if (job == nullptr) return entry + not_started;
  return CodeOf(kRefused, [&] { step(*job); }) == 0 ? 0 : entry + kFailed;
}

// value() is called inside the guarded step, so a job without a controller ends as a failure code
// and no exception crosses the C interface.
template <class Step>
int OnController(DQM_HANDLE handle, Entry entry, int not_started, Step&& step) {
  return OnJob(handle, entry, not_started, [&](EngineJob& job) { step(job.controller.value()); });
}

template <class Part, class Get>
int OnRHData(DQM_HANDLE handle, Entry entry, int null_pointer, const Part** data, uint32_t* size,
             Get&& get) {
  return OnJob(handle, entry, kNotStarted, [&](EngineJob& job) {
    // Checked within the step, so a null pointer here is answered with offset 2, not 1. The
    // outputs are cleared before the part is fetched, so a failing fetch leaves null and 0.
    RequireOrRecord(data != nullptr && size != nullptr, null_pointer);
    *data = nullptr;
    *size = 0;
    // The caller receives the address of this record and not a copy, so `get` has to return a
    // reference to something that outlives the step.
    const RHPart<Part>& part = get(job.rh_data.get());
    *data = &part.data;
    *size = part.size;
  });
}

int WriteInkCodes(const ClrMgr& colors, signed char* codes) {
  for (const int code : colors.real_output) {
    // One code with all mask bits set turns the whole answer into 0, although the codes before it
    // have already been written.
    if ((code & kInkCodeMask) == kInkCodeMask) return 0;
    *codes++ = static_cast<signed char>(code);
  }
  return DQMGetRealOutputColorNum(colors);
}

// Returns the first difference in a fixed order: unknown LUT gamma, unknown ink gamma, inks that
// disagree, then inks that disagree with the LUT. At least one ink is needed, as inks[0] is the
// reference.
int CompareGammas(DoubleGamma lut, std::span<const DoubleGamma> inks) {
  const auto is_unknown = [](DoubleGamma gamma) { return gamma.at_0 == -1 || gamma.at_255 == -1; };
  if (is_unknown(lut)) return kErrNoLutGamma;
  if (std::ranges::any_of(inks, is_unknown)) return kErrNoSmlGamma;
  // If two of three inks equal the first, itself included, the count is 2 against 3 and the result
  // is 1506.
  if (std::ranges::count(inks, inks[0]) != std::ssize(inks)) return kErrInkGammasDiffer;
  return lut == inks[0] ? 0 : kErrLutGammaDiffers;
}

}  // namespace
}  // namespace kvcg

using namespace kvcg;

extern "C" {

int DQM_GetDefaultValue(DQM_OPTION_INFO* option) {
  if (option == nullptr) return kGetDefaultValue + kNull;
  *option = {};
  // The assignment above clears the whole record, so it must come before these fields are set.
  option->color_adjust.gamma = -1;
  option->mgzt_adjust.mono_gamma = kDefaultMonoGamma;
  std::ranges::fill(option->multi_duty, DQM_DUTY_ONE);
  option->intchg_intent_type = DQM_INTENT_NONE;
  option->intchg_clear_flag = -1;
  return 0;
}

int DQM_SetDutyFactorValue(DQM_OPTION_INFO* option, int32_t value) {
  // Both checks throw their own codes, which are returned unchanged; the range code also stands
  // for anything unforeseen. A refused value leaves the option untouched.
  return CodeOf(kErrDutyRange, [&] {
    RequireOrRecord(option != nullptr, kErrDutyNull);
    RequireOrRecord(IsValidDutyFactor(value), kErrDutyRange);
    std::ranges::copy(DutyFactorRecord(value), option->multi_duty);
  });
}

int DQM_CreateInstanceEx(DQM_HANDLE* handle, const DQM_IMAGE_INFO* image,
                         const DQM_HALFTONE_INFO* halftone, const DQM_OPTION_INFO* option,
                         const DQM_CALLBACK_FUNC* callbacks, int32_t flags) {
  // Cleared ahead of the checks, so a caller never keeps an old handle after a failure.
  if (handle != nullptr) *handle = nullptr;
  // The option is the one pointer that may be null; defaults then take its place.
  if (!handle || !image || !halftone || !callbacks) return kErrCreateNull;
  DQM_OPTION_INFO defaults;
  DQM_GetDefaultValue(&defaults);
  // Unlike OnJob, this passes the thrown code on to the caller, as do DQM_SetValue and
  // DQM_StartJob. The code given here covers only the unforeseen.
  return CodeOf(kErrCreateMemory, [&] {
    *handle =
        CreateEngineInstance(*image, *halftone, option ? *option : defaults, *callbacks, flags);
  });
}

int DQM_SetValue(DQM_HANDLE handle, int32_t key, const void* value) {
  if (handle == nullptr) return kErrValueNullHandle;
  if (value == nullptr) return kErrValueNull;
  // Works on the instance and does not ask for a started job itself.
  return CodeOf(kErrValueUnforeseen, [&] { SetEngineValue(InstanceOf(handle), key, value); });
}

int DQM_StartJob(DQM_HANDLE handle) {
  if (handle == nullptr) return kErrStartNull;
  return CodeOf(kErrStartUnforeseen, [&] { StartEngineJob(InstanceOf(handle)); });
}

int DQM_CreateInstance(DQM_HANDLE* handle, const DQM_IMAGE_INFO* image,
                       const DQM_HALFTONE_INFO* halftone, const DQM_OPTION_INFO* option,
                       const DQM_CALLBACK_FUNC* callbacks, int32_t flags) {
  // The detailed codes of the two steps are reduced to 201 and 202 here. Callers who need them
  // call the two entries themselves.
  if (DQM_CreateInstanceEx(handle, image, halftone, option, callbacks, flags) != 0) {
    return kErrCreation;
  }
  if (DQM_StartJob(*handle) != 0) {
    // The caller's handle is set to null before the instance goes, so it never points to a deleted
    // one.
    DQM_DeleteInstance(std::exchange(*handle, nullptr));
    return kErrJobStart;
  }
  // Set only once the job has started, so a failed start never carries the mark.
  InstanceOf(*handle).started_at_creation = true;
  return 0;
}

// Checks the handle and nothing else. The job stays, so its counts and tables can still be read
// afterwards.
int DQM_EndJob(DQM_HANDLE handle) { return handle ? 0 : kEndJob + kNull; }

// A null handle is accepted and does nothing. The reset of the output type table takes no
// instance, so it is not confined to this handle.
int DQM_DeleteInstance(DQM_HANDLE handle) {
  if (handle != nullptr) {
    DQMResetExtraOutputTypeTable();
    DeleteEngineInstance(&InstanceOf(handle));
  }
  return 0;
}

int DQM_SetBRSFunc(DQM_HANDLE handle, const DQM_BRS_FUNC* function) {
  return OnController(handle, kSetBRSFunc, kNotStarted,
                      [&](HtController& controller) { DQMSetBrs(controller, function); });
}

int DQM_SetDataShiftFunc(DQM_HANDLE handle, const DQM_DATA_SHIFT_FUNC* function) {
  return OnController(handle, kSetDataShiftFunc, kNotStarted,
                      [&](HtController& controller) { DQMSetDataShift(controller, function); });
}

int DQM_SetABRFunc(DQM_HANDLE handle) {
  // The job must have been started, but the setting itself is made without it.
  return OnJob(handle, kSetABRFunc, kNotStarted, [](EngineJob&) { DQMSetABR(); });
}

int DQM_StartPage(DQM_HANDLE handle, const int32_t* switching_positions) {
  return OnController(handle, kStartPage, kNotStarted, [&](HtController& controller) {
    // The handle can be dereferenced here because OnJob has tested it before running the step.
    DQMStartPage(controller, switching_positions, InstanceOf(handle).memory);
  });
}

int DQM_ResetSwitchingPos(DQM_HANDLE handle, const int32_t* switching_positions) {
  // A job that has not started gives 502, the same code as a failed reset.
  return OnController(handle, kResetSwitchingPos, kFailed, [&](HtController& controller) {
    DQMResetSwitchingPos(controller, switching_positions, InstanceOf(handle).memory);
  });
}

int DQM_Halftone(DQM_HANDLE handle, uint8_t* const* dot_lines, int32_t* dots_written,
                 const void* const* source_lines, const uint8_t* const* intent_lines, int32_t count,
                 int32_t start, int32_t lines, int32_t y) {
  return OnController(handle, kHalftone, kFailed, [&](HtController& controller) {
    const bool any_dot =
        DQMHalftone(controller, dot_lines, {source_lines, intent_lines, count, start, lines, y});
    // Optional for the caller, and written as 0 or 1 only when halftoning succeeded.
    if (dots_written != nullptr) *dots_written = any_dot;
  });
}

int DQM_ConvertColor(DQM_HANDLE handle, uint8_t* const* ink_lines, int32_t* written_start,
                     int32_t* written_length, const void* const* source_lines,
                     const uint8_t* const* intent_lines, int32_t count, int32_t start,
                     int32_t lines, int32_t y) {
  return OnController(handle, kConvertColor, kFailed, [&](HtController& controller) {
    // Tested before any conversion, so a null pointer gives 802 with no line converted. On a
    // failure both outputs keep their old values.
    Require(written_start != nullptr && written_length != nullptr);
    const WrittenArea written = DQMConvertColor(
        controller, ink_lines, {source_lines, intent_lines, count, start, lines, y});
    *written_start = written.start;
    *written_length = written.length;
  });
}

// Needs a handle but no started job.
int DQM_EndPage(DQM_HANDLE handle) { return handle ? DQMEndPage() : kEndPage + kNull; }

int DQM_GetOutputColorOrderRough(int32_t output_type, signed char* codes,
                                 const DQM_CALLBACK_FUNC* callbacks) {
  if (!codes || !callbacks || !callbacks->allocate || !callbacks->release) return 0;
  // The one-bit layout is tried first, and the first layout that can be created decides the
  // answer. A failure in either attempt is dropped; if both fail the result is 0.
  for (const int bits : {1, kTwoBitsSplit}) {
    ClrMgr colors;
    if (CodeOf(kRefused, [&] { colors = DQMCreateClrMgr(output_type, bits); }) == 0) {
      return WriteInkCodes(colors, codes);
    }
  }
  return 0;
}

int DQM_GetOutputColorOrder(DQM_HANDLE handle, signed char* codes) {
  const EngineJob* job = JobOf(handle);
  // A null handle, a job not yet started and a null array all give 0, so the caller cannot tell
  // them apart.
  return job && codes ? WriteInkCodes(job->colors, codes) : 0;
}

int DQM_GetOutputBufferSize(DQM_HANDLE handle, int32_t* sizes) {
  if (handle == nullptr || sizes == nullptr) return kErrBufferSizeNull;
  const EngineJob* job = JobOf(handle);
  if (job == nullptr) return kErrBufferSizeNotStarted;
  // Tested here because the controller is dereferenced directly below, not through value().
  if (!job->controller) return kErrBufferSizeZero;
  // Each real output ink gets the same size, so the array needs one element per ink.
  std::fill_n(sizes, DQMGetRealOutputColorNum(job->colors),
              DQMGetWriteOutBufSize(*job->controller));
  return 0;
}

int DQM_GetInkBufferSize(DQM_HANDLE handle, int32_t* size) {
  // Tested before the handle, as the step writes through the pointer without a check.
  if (size == nullptr) return kGetInkBufferSize + kNull;
  return OnController(handle, kGetInkBufferSize, kNotStarted,
                      [&](HtController& controller) { *size = DQMGetWriteInkBufSize(controller); });
}

// Gives the 64-bit counts in units of a power of ten, so that they fit 32 bits.
int DQM_GetDotCount(DQM_HANDLE handle, uint32_t* counts, uint32_t digits) {
  if (handle == nullptr || counts == nullptr) return kGetDotCount + kNull;
  if (digits > kMaxCountDigits) return kErrCountDigits;
  // Sized for the largest number of inks and left uninitialised; the loop below reads just the
  // part that belongs to the job's inks.
  std::array<uint64_t, kCountsPerInk * kMaxOutputInks> exact;
  // Any failure of the exact count, a missing job included, becomes 1202. Past this line the job
  // is known to exist.
  if (DQM_GetDotCount64(handle, exact.data()) != 0) return kGetDotCount + kFailed;

  uint64_t unit = 1;
  while (digits-- > 0) unit *= 10;
  bool clipped = false;
  for (size_t i = 0; i < kCountsPerInk * DQMGetRealOutputColorNum(JobOf(handle)->colors); ++i) {
    // Rounds to the nearest unit, halves upwards. With 3 digits the unit is 1000, so 1499 becomes
    // 1 and 1500 becomes 2; with 0 digits the count is unchanged.
    const uint64_t rounded = (exact[i] + unit / 2) / unit;
    counts[i] = Saturate<uint32_t>(rounded);
    // A count of 5000000000 with 0 digits is stored as 4294967295 and differs from the rounded
    // value. The loop goes on, so all counts are filled even when 1204 is returned.
    clipped |= counts[i] != rounded;
  }
  return clipped ? kErrCountClipped : 0;
}

int DQM_GetDotCount64(DQM_HANDLE handle, uint64_t* counts) {
  if (counts == nullptr) return kGetDotCount64 + kNull;
  return OnJob(handle, kGetDotCount64, kFailed, [&](EngineJob& job) {
    // The span's length comes from the job, not from the caller, whose array must have three
    // elements for each real output ink.
    DQMGetHtCtrlDotCounter(job.controller.value(),
                           {counts, kCountsPerInk * DQMGetRealOutputColorNum(job.colors)});
  });
}

int DQM_GetSlut(DQM_HANDLE handle, uint8_t** block, int32_t* size) {
  return OnJob(handle, kGetSlut, kNotStarted, [&](EngineJob& job) {
    Require(block != nullptr && size != nullptr);
    // The block belongs to the job's tables and is lent, not copied, so the caller must not free
    // it.
    const MutableBytes tables = DQMGetSlut(job.tables.value());
    *block = tables.data();
    *size = static_cast<int32_t>(tables.size());
  });
}

int DQM_GetDoubleGamma(DQM_HANDLE handle, int32_t* lut_0, int32_t* lut_255, int32_t* sml_0,
                       int32_t* sml_255) {
  if (handle == nullptr) return kErrGammaNullHandle;
  if (!lut_0 || !lut_255 || !sml_0 || !sml_255) return kErrGammaNullArgument;
  const EngineJob* job = JobOf(handle);
  if (job == nullptr) return kErrGammaNotStarted;

  // Limits the gammas to the inks in use. Both sml arrays need one element for each of them.
  const auto inks = std::span(job->sml_gamma).first(DQMGetOutputColorNum(job->colors));
  *lut_0 = job->lut_gamma.at_0;
  *lut_255 = job->lut_gamma.at_255;
  std::ranges::transform(inks, sml_0, &DoubleGamma::at_0);
  std::ranges::transform(inks, sml_255, &DoubleGamma::at_255);
  // The comparison comes last, so codes 1504 to 1507 still leave all the gammas written for the
  // caller.
  return CompareGammas(job->lut_gamma, inks);
}

int DQM_GetRHData(DQM_HANDLE handle, const DQM_RH_DATA** data, uint32_t* size) {
  return OnRHData(handle, kGetRHData, kErrRHNull, data, size, DQMGetRHData);
}

int DQM_GetRHCommonData(DQM_HANDLE handle, const DQM_RH_COMMON_DATA** data, uint32_t* size,
                        int32_t) {
  // The last parameter has no name because it has no influence on the result.
  return OnRHData(handle, kGetRHCommonData, kErrRHCommonNull, data, size, DQMGetRHCommonData);
}

int DQM_GetRHLutData(DQM_HANDLE handle, const DQM_RH_LUT_DATA** data, uint32_t* size,
                     int32_t kind) {
  return OnRHData(
      handle, kGetRHLutData, kErrRHLutNull, data,
      size, [&](const RHData* rh) -> auto& { return DQMGetRHLutData(rh, kind); });
}

int DQM_GetRHDitherData(DQM_HANDLE handle, const DQM_RH_DITHER_DATA** data, uint32_t* size,
                        int32_t index) {
  return OnRHData(
      handle, kGetRHDitherData, kErrRHDitherNull, data,
      size, [&](const RHData* rh) -> auto& { return DQMGetRHDitherData(rh, index); });
}

int DQM_GetRHUBECData(DQM_HANDLE handle, const DQM_RH_UBEC_DATA** data, uint32_t* size,
                      int32_t index) {
  return OnRHData(
      handle, kGetRHUBECData, kErrRHUBECNull, data,
      size, [&](const RHData* rh) -> auto& { return DQMGetRHUBECData(rh, index); });
}

int DQM_GetErrorInfo(const char** text) { return DQMGetErrorInfo(text); }

// Ignores its arguments and always answers that conversion through this entry is not provided.
int DQM_GetColorConvertData(DQM_HANDLE, uint8_t*, const uint8_t*) { return kErrNotProvided; }

// A second symbol for the same code.
#define KVCG_ALIAS(entry) decltype(entry) A_Kvht##entry __attribute__((alias(#entry)))
// Each line declares a function of the same type under a prefixed name, such as
// A_KvhtDQM_Halftone. The alias attribute needs its target defined in the same translation unit
// and named by its symbol, so these lines must stay in this file and inside the extern "C" block.
KVCG_ALIAS(DQM_GetDefaultValue);
KVCG_ALIAS(DQM_GetOutputColorOrderRough);
KVCG_ALIAS(DQM_CreateInstance);
KVCG_ALIAS(DQM_DeleteInstance);
KVCG_ALIAS(DQM_SetBRSFunc);
KVCG_ALIAS(DQM_StartPage);
KVCG_ALIAS(DQM_Halftone);
KVCG_ALIAS(DQM_ConvertColor);
KVCG_ALIAS(DQM_EndPage);
KVCG_ALIAS(DQM_GetOutputColorOrder);
KVCG_ALIAS(DQM_GetOutputBufferSize);
KVCG_ALIAS(DQM_GetDotCount);
KVCG_ALIAS(DQM_GetSlut);
KVCG_ALIAS(DQM_ResetSwitchingPos);
#undef KVCG_ALIAS

}  // extern "C"

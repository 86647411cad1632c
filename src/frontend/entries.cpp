// The kvcg functions: argument checks, and the guard around the front end.
#include <cstring>

#include "frontend/filter_heap.h"
#include "frontend/front_end.h"
#include "kvcg/frontend.h"
#include "platform/guard.h"

namespace kvcg::frontend {
namespace {

constexpr FailureCodes kFailures{.out_of_memory = KVCG_ERR_MEMORY, .other = KVCG_ERR_FAILED};
constexpr size_t kLongestJobId = 31;

OptionHandler optionHandlerInterface;
// Never destroyed at exit: the filter's allocator may be gone by then.
FrontEnd* lp_info = nullptr;

// One handler serves every model.
void converter_enable_model_option_handler(std::string_view /*model*/) {
  wwEnableOptionHander(&optionHandlerInterface);
}

bool IsComplete(const KVCG_CALLBACKS& callbacks) {
  return callbacks.allocate != nullptr && callbacks.deallocate != nullptr &&
         std::ranges::count(callbacks.required, nullptr) == 0;
}

// Runs `body` if the front end has been started and the call's arguments are in order.
template <class Body>
int Enter(bool arguments_valid, Body&& body, const FailureCodes& failures = kFailures) {
  return lp_info != nullptr && arguments_valid ? Guard(failures, body) : KVCG_ERR_ARGUMENT;
}

// A page's call that fails for a reason other than its order or arguments fails its job too.
int NotingFailure(int code) {
  if (code != KVCG_OK && code != KVCG_ERR_ARGUMENT && lp_info != nullptr) lp_info->NoteFailure();
  return code;
}

}  // namespace
}  // namespace kvcg::frontend

using namespace kvcg;
using namespace kvcg::frontend;

int kvcgInitialize(const char* model, const KVCG_CALLBACKS* callbacks) {
  if (lp_info != nullptr || model == nullptr || callbacks == nullptr) return KVCG_ERR_ARGUMENT;
  if (!IsComplete(*callbacks)) return KVCG_ERR_CALLBACKS;
  return Guard(kFailures, [&] {
    kvcg_heap_set_extern_functions(callbacks->allocate, callbacks->deallocate);
    converter_enable_model_option_handler(model);
    lp_info = MakeOwned<FrontEnd>(FilterHeap(), optionHandlerInterface).release();
    return KVCG_OK;
  });
}

int kvcgRelease(void) {
  if (lp_info != nullptr) HeapDeleter{&FilterHeap()}(std::exchange(lp_info, nullptr));
  return KVCG_OK;
}

void kvcgGetVersion(int* major, int* minor) {
  if (major != nullptr) *major = 1;
  if (minor != nullptr) *minor = 0;
}

int kvcgSetResource(int kind, const char* path) {
  return Enter(kind == KVCG_RESOURCE_FILE && path != nullptr, [&] {
    lp_info->SetResourcePath(path);
    return KVCG_OK;
  });
}

int kvcgGetOptionList(int* count, const char** names) {
  return Enter(true, [&] { return optionHandlerInterface.get_option_list(count, names); });
}

int kvcgGetChoiceList(const char* option, int* count, const char** choices) {
  return Enter(true,
               [&] { return optionHandlerInterface.get_choice_list(option, count, choices); });
}

int kvcgSetPrintOption(const char* option, const char* choice) {
  return Enter(option != nullptr && choice != nullptr,
               [&] { return optionHandlerInterface.set_option_choice(option, choice); });
}

int kvcgGetPageAttribute(int kind, int* value) {
  return Enter(value != nullptr, [&] {
    const std::optional<int> attribute = converter_get_page_attribute(lp_info->page_info(), kind);
    if (!attribute) return KVCG_ERR_ARGUMENT;
    *value = *attribute;
    return KVCG_OK;
  });
}

int kvcgStartJob(KVCG_PRINT_STREAM print_stream, const char* job_id) {
  const bool id_fits = job_id != nullptr && strnlen(job_id, kLongestJobId + 1) <= kLongestJobId;
  return Enter(print_stream != nullptr && id_fits,
               [&] { return lp_info->OpenJob(print_stream, job_id); });
}

int kvcgStartPage(void) {
  // A raster path that cannot be built fails the page, whatever the cause.
  return NotingFailure(
      Enter(true, [] { return lp_info->OpenPage(); }, {KVCG_ERR_FAILED, KVCG_ERR_FAILED}));
}

int kvcgRasterOut(const unsigned char* line, int bytes, int /*unused*/) {
  return NotingFailure(Enter(line != nullptr && bytes >= 0, [&] {
    return lp_info->TakeLine({line, static_cast<size_t>(bytes)});
  }));
}

int kvcgEndPage(int abort) {
  return NotingFailure(Enter(true, [&] { return lp_info->ClosePage(abort); }));
}

int kvcgEndJob(void) {
  return Enter(true, [] { return lp_info->CloseJob(); });
}

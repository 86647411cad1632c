// The library's front end and its print options.
#include "tools/filter/driver.h"

#include <kvcg/frontend.h>

#include <algorithm>
#include <cstdlib>

namespace kvcg::tools {
namespace {

void NeverCalled() {}

bool Contains(const std::vector<const char*>& names, const std::string& name) {
  return std::ranges::any_of(names, [&](const char* known) { return SameName(known, name); });
}

UsageError UnknownOption(const std::string& option) {
  return UsageError("unknown option " + option + " (try --list)");
}

}  // namespace

Driver::Driver() {
  KVCG_CALLBACKS callbacks{};
  callbacks.allocate = std::malloc;
  callbacks.deallocate = std::free;
  std::ranges::fill(callbacks.required, NeverCalled);
  if (kvcgInitialize("K6100", &callbacks) != KVCG_OK) {
    throw std::runtime_error("the driver does not start");
  }
}

Driver::~Driver() { kvcgRelease(); }

std::vector<const char*> Driver::Options() const {
  int count = 0;
  kvcgGetOptionList(&count, nullptr);
  std::vector<const char*> names(count);
  kvcgGetOptionList(&count, names.data());
  return names;
}

std::vector<const char*> Driver::Choices(const std::string& option) const {
  int count = 0;
  if (kvcgGetChoiceList(option.c_str(), &count, nullptr) != KVCG_OK) throw UnknownOption(option);
  std::vector<const char*> names(count);
  kvcgGetChoiceList(option.c_str(), &count, names.data());
  return names;
}

// The library ignores a wrong name in silence, so the check is the filter's business. Only a custom
// page size has to wait for the job's start.
void Driver::Set(const OptionChoice& wanted) {
  const auto& [option, choice] = wanted;
  if (!Contains(Options(), option)) throw UnknownOption(option);
  const std::vector<const char*> choices = Choices(option);
  const bool other_size =
      SameName(option, "PageSize") &&
      (Contains(choices, choice + "_Roll") || SameName(choice.substr(0, 7), "custom."));
  if (!Contains(choices, choice) && !other_size) {
    throw UsageError(option + " has no choice " + choice + " (try --list " + option + ")");
  }
  kvcgSetPrintOption(option.c_str(), choice.c_str());
}

}  // namespace kvcg::tools

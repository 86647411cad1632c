// The library's front end and its print options.
#include "tools/filter/driver.h"

#include <kvcg/frontend.h>

#include <algorithm>
#include <cstdlib>

namespace kvcg::tools {
namespace {

void NeverCalled() {}

template <class Name>
bool Contains(const std::vector<Name>& names, const std::string& name) {
  return std::ranges::any_of(names, [&](const Name& known) { return SameName(known, name); });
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

std::vector<std::string> Driver::Choices(const std::string& option) const {
  int count = 0;
  if (kvcgGetChoiceList(option.c_str(), &count, nullptr) != KVCG_OK) throw UnknownOption(option);
  std::vector<const char*> listed(count);
  kvcgGetChoiceList(option.c_str(), &count, listed.data());

  constexpr std::string_view kRoll = "_Roll";
  const bool page_size = SameName(option, "PageSize") || SameName(option, "media");
  std::vector<std::string> names;
  for (const std::string_view name : listed) {
    if (page_size && name.ends_with(kRoll))
      names.emplace_back(name.substr(0, name.size() - kRoll.size()));
    names.emplace_back(name);
  }
  return names;
}

// The library ignores a wrong name in silence, so the check is the filter's business. Only a custom
// page size has to wait for the job's start.
void Driver::Set(const OptionChoice& wanted) {
  const auto& [option, choice] = wanted;
  if (!Contains(Options(), option)) throw UnknownOption(option);
  const bool custom_size = SameName(option, "PageSize") && SameName(choice.substr(0, 7), "custom.");
  if (!Contains(Choices(option), choice) && !custom_size) {
    throw UsageError(option + " has no choice " + choice + " (try --list " + option + ")");
  }
  kvcgSetPrintOption(option.c_str(), choice.c_str());
}

}  // namespace kvcg::tools

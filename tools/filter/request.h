// What the command line asks of the filter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/cli/tool_main.h"
#include "tools/filter/core_job.h"

namespace kvcg::tools {

struct OptionChoice {
  std::string option;
  std::string choice;
};

struct Request {
  enum class Action { kPrint, kList, kHelp };

  Action action = Action::kPrint;
  std::string resource_path;
  std::string output_path = "-";
  std::optional<PrinterLanguage> core_language;  // nothing: through the front end
  std::vector<OptionChoice> choices;
  std::vector<std::string> operands;  // images to print, or options to list

  bool Sets(const char* option) const;
  // Whether the last choice made for `option` is `choice`.
  bool Chose(const char* option, const char* choice) const;
};

extern const char kFilterUsage[];

// Takes the arguments after the program's name. Throws UsageError.
Request ParseRequest(const std::vector<std::string>& arguments);

bool SameName(const std::string& a, const std::string& b);

}  // namespace kvcg::tools

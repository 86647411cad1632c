// The meanings of the core's codes, as its header lists them.
#include "tools/filter/failure.h"

#include <span>

namespace kvcg::tools {
namespace {

// Where the library keeps its debug log; its interface gives no way of moving it.
constexpr char kDebugLog[] = "/tmp/Ondel.txt";

struct CodeMeaning {
  int lowest;
  int highest;
  const char* meaning;
};

constexpr CodeMeaning kCoreCodes[] = {
    {-1, -1, "the page record is bad"},
    {-2, -2, "a call came out of order"},
    {-4, -4, "the pixels were not widened"},
    {-5, -5, "the job's handle is null"},
    {-10, -10, "the library failed inside"},
    {-15, -15, "the library failed inside"},
    {-41, -40, "a text is too long"},
    {-60, -60, "a record is missing"},
    {-63, -61, "a record has version 0"},
    {-207, -200, "the band is bad"},
    {-400, -400, "the weave set-up is bad"},
    {-3999, -2201, "the colour engine failed"},
    {-9999, -5001, "the banding correction failed"},
    {-19999, -10001, "the calibration failed"},
    {-29999, -20001, "the weave engine failed"},
    {-39999, -30001, "the colour engine failed"},
    {601, 603, "the colour engine cannot start the page"},
    {1002, 1002, "out of memory"},
    {1003, 1003, "a parameter is illegal"},
    {1004, 1004, "a link table is missing or damaged"},
    {1005, 1005, "the page set-up is refused"},
    {1006, 1006, "the spool function failed"},
};

// The weave engine's codes name the module that failed, as its header lists them.
constexpr int kWeaveCodes = -20000;
constexpr CodeMeaning kWeaveModules[] = {
    {1000, 1099, "entry points or host-side driver"},
    {2000, 2099, "weave resource"},
    {3000, 3099, "pass schedule"},
    {4000, 4099, "command encoder"},
    {5000, 5099, "raster buffer"},
    {7100, 7199, "packed resources"},
    {7200, 7299, "direct driver"},
    {7300, 7399, "direct driver's resource"},
    {8000, 8099, "nozzle modules"},
};

const char* Find(std::span<const CodeMeaning> meanings, int code) {
  for (const auto& [lowest, highest, meaning] : meanings) {
    if (lowest <= code && code <= highest) return meaning;
  }
  return nullptr;
}

std::string MoreInTheLog() { return std::string("more in the debug log ") + kDebugLog; }

}  // namespace

std::string CoreFailure(ERR_CODE code) {
  const std::string number = "core code " + std::to_string(code);
  const char* meaning = Find(kCoreCodes, code);
  if (meaning == nullptr) return number + " (" + MoreInTheLog() + ")";
  std::string text = meaning;
  // Only the weave engine's own codes fall in these ranges.
  if (const char* module = Find(kWeaveModules, kWeaveCodes - code)) {
    text += std::string(" in its ") + module;
  }
  return text + " (" + number + "; " + MoreInTheLog() + ")";
}

std::string DriverFailure(int code) {
  return "driver code " + std::to_string(code) + " (" + MoreInTheLog() + ")";
}

}  // namespace kvcg::tools

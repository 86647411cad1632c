// The meanings of the core's codes, as its header lists them.
#include "tools/filter/failure.h"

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

std::string MoreInTheLog() { return std::string("more in the debug log ") + kDebugLog; }

}  // namespace

std::string CoreFailure(ERR_CODE code) {
  const std::string number = "core code " + std::to_string(code);
  for (const auto& [lowest, highest, meaning] : kCoreCodes) {
    if (lowest <= code && code <= highest) {
      return meaning + (" (" + number + "; " + MoreInTheLog() + ")");
    }
  }
  return number + " (" + MoreInTheLog() + ")";
}

std::string DriverFailure(int code) {
  return "driver code " + std::to_string(code) + " (" + MoreInTheLog() + ")";
}

}  // namespace kvcg::tools

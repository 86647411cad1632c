// The meanings of the core's codes, as its header lists them.
#include "tools/filter/failure.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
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

// What the log was before the first job: a log that is still the same holds nothing of it.
std::optional<struct stat> g_log_before;
bool g_log_noted = false;

bool Same(const struct stat& before, const struct stat& now) {
  return before.st_ino == now.st_ino && before.st_dev == now.st_dev &&
         before.st_size == now.st_size && before.st_mtim.tv_sec == now.st_mtim.tv_sec &&
         before.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

// Why the library, which writes only to a lone regular file that is no link, left the log alone.
std::string WhyNotWritten() {
  struct stat now {};
  if (lstat(kDebugLog, &now) != 0) {
    const std::string folder = std::filesystem::path(kDebugLog).parent_path();
    return access(folder.c_str(), W_OK | X_OK) != 0 ? std::strerror(errno) : "it is missing";
  }
  if (S_ISLNK(now.st_mode)) return "it is a symbolic link";
  if (!S_ISREG(now.st_mode)) return "it is not a regular file";
  if (now.st_nlink > 1) return "it has more than one name";
  if (access(kDebugLog, W_OK) != 0) return std::strerror(errno);
  struct statvfs space {};
  if (statvfs(kDebugLog, &space) == 0 && space.f_bavail == 0) return std::strerror(ENOSPC);
  return "it holds nothing of this job";
}

}  // namespace

void NoteDebugLog() {
  struct stat before {};
  g_log_noted = true;
  if (lstat(kDebugLog, &before) == 0) g_log_before = before;
}

std::string DebugLogNote() {
  struct stat now {};
  const bool written = lstat(kDebugLog, &now) == 0 && S_ISREG(now.st_mode) && now.st_nlink == 1 &&
                       now.st_size > 0 && !(g_log_before && Same(*g_log_before, now));
  if (written || !g_log_noted) return std::string("more in the debug log ") + kDebugLog;
  return std::string("the debug log ") + kDebugLog + " could not be written: " + WhyNotWritten();
}

std::string CoreFailure(ERR_CODE code, const std::string& log_note) {
  const std::string number = "core code " + std::to_string(code);
  const char* meaning = Find(kCoreCodes, code);
  if (meaning == nullptr) return number + " (" + log_note + ")";
  std::string text = meaning;
  // Only the weave engine's own codes fall in these ranges.
  if (const char* module = Find(kWeaveModules, kWeaveCodes - code)) {
    text += std::string(" in its ") + module;
  }
  return text + " (" + number + "; " + log_note + ")";
}

std::string EndedEarly(const std::string& problem, int whole, bool page_open, bool can_cancel,
                       bool appears_whole) {
  if (appears_whole) return problem;
  const std::string pages = whole == 0   ? "no page"
                            : whole == 1 ? "1 page"
                                         : std::to_string(whole) + " pages";
  const std::string page = "page " + std::to_string(whole + 1);
  if (page_open && !can_cancel) {
    return problem + "; the raster language cannot cancel a page, so the job ends with " +
           (whole == 0 ? "" : pages + " and ") + page + " as far as its lines came";
  }
  return problem + (page_open ? "; " + page + " is cancelled, and" : ";") + " the job ends with " +
         pages;
}

std::string DriverFailure(int code, const std::string& log_note) {
  return "driver code " + std::to_string(code) + " (" + log_note + ")";
}

}  // namespace kvcg::tools

// GetCalibData: runs the external calibration tool.
#include "core/calibration_request.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/calibration_files.h"
#include "platform/error_codes.h"
#include "platform/guard.h"
#include "platform/job_log.h"

namespace kvcg {
namespace {

// Checks a calibration request, remembers its printer, runs the tool twice and folds the two exit
// statuses into one error code. GetCalibData stores the printer in LastCalibrationRequest before
// FetchCalibration, because the runs take their arguments from there. Statuses stay in the tool's
// own numbering until ConvertISVTool_Error turns the chosen one into an ERR_CODE.
constexpr const char* kCaption = "NARVAPI2::GetCalibData()";

constexpr int kConnectionNetwork = 1;

constexpr int kStatusFailed = 1;
constexpr int kStatusNotStarted = 127;
constexpr int kStatusSignalled = 128;  // plus the signal's number, as a shell reports it

struct Connection {
  const char* tool;
  const char* identification_error;
  const char* banding_error;
};
constexpr Connection kNetwork{"isvtool_lan", "Error1 CID", "Error2 BRS"};
constexpr Connection kUsb{"isvtool_usb", "Error4 CID", "Error5 "};

bool IsComplete(const tag_CalibDataReq_1* request) {
  return request != nullptr && !IsEmptyText(request->lpszToolPath) &&
         !IsEmptyText(request->lpszDirectoryPath) && !IsEmptyText(request->lpszPrinterName);
}

// No shell and no search path come between: the arguments reach the program as they are.
int RunTool(const std::string& program, const CalibratedPrinter& printer, const char* mode) {
  const char* arguments[] = {program.c_str(), printer.PrinterName.c_str(),
                             printer.DirectoryPath.c_str(), mode, nullptr};
  pid_t child;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, const_cast<char* const*>(arguments),
                  environ) != 0) {
    return kStatusNotStarted;
  }
  int status;
  // A signal handled by this process can interrupt the wait; without the retry the child's status
  // would be lost.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return kStatusNotStarted;
  }
  // A tool killed by signal 9 gives 128 + 9 = 137, which callers see as -10137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : kStatusSignalled + WTERMSIG(status);
}

// Fetches the printer's identification, then its banding measurements.
int FetchCalibration(const tag_CalibDataReq_1& request, CISVLog& log) {
  // Any connection value other than 1 selects the USB tool.
  const Connection& connection = request.nConnection == kConnectionNetwork ? kNetwork : kUsb;
  const std::string program = std::string(request.lpszToolPath) + "/" + connection.tool;

  const int first = RunTool(program, LastCalibrationRequest(), "-c");
  // Only status 1 ends the fetch here. After any other failure the second run still takes place,
  // and both statuses are weighed below.
  if (first == kStatusFailed) {
    log._MESSAGE_X(kCaption, "%s  ErrorCode=%d\n\n", connection.identification_error, first);
    return first;
  }
  const int second = RunTool(program, LastCalibrationRequest(), "-b");
  if (second == kStatusFailed) {
    log._MESSAGE_X(kCaption, "%s  ErrorCode=%d\n\n", connection.banding_error, second);
  }
  // The more telling status wins, and a harmless one never hides a failure.
  const bool first_failed = ConvertISVTool_Error(first) != 0;
  // Status 1 from the second run does not displace a failure of the first. So 5 then 1 gives 5, 5
  // then 7 gives 7, 5 then 8 gives 5 as 8 is harmless, and 0 then 1 gives 1.
  const bool second_tells = second != kStatusFailed && ConvertISVTool_Error(second) != 0;
  return second == 0 || (first_failed && !second_tells) ? first : second;
}

}  // namespace

CalibratedPrinter& LastCalibrationRequest() {
  static CalibratedPrinter printer;
  return printer;
}

ERR_CODE ConvertISVTool_Error(int status) {
  // Callers know 100 by the code of 5.
  return CISVTool::ConvertISVToolError(status == 100 ? 5 : status);
}

}  // namespace kvcg

ERR_CODE GetCalibData(const tag_CalibDataReq_1* request) {
  using namespace kvcg;
  return Guard({kErrInternal, kErrInternal}, [&]() -> ERR_CODE {
    CISVLog log;
    log._MESSAGE_X(kCaption, "%s", "");
    // IsComplete must come first: it rules out the null pointers that the two checks after it
    // would turn into string views.
    if (!IsComplete(request) || !IsSafePrinterName(request->lpszPrinterName) ||
        !IsSafeDirectoryArgument(request->lpszDirectoryPath)) {
      log._MESSAGE_X(kCaption, "illegal parameter request   ErrorCode=%d\n\n", kErrMissingRecord);
      return kErrMissingRecord;
    }
    // Stays set even if the tool fails, while a refused request leaves the earlier printer in
    // place.
    LastCalibrationRequest() = {request->lpszPrinterName, request->lpszDirectoryPath};
    const int status = FetchCalibration(*request, log);
    log._MESSAGE_X(kCaption, "End   Error_Flag=%d", status);
    return ConvertISVTool_Error(status);
  });
}

// The files that hold one printer's calibration data.
#include "core/calibration_files.h"

#include <utility>

#include "platform/arithmetic.h"
#include "platform/error_codes.h"
#include "platform/text.h"

// Builds the paths of one printer's three calibration files, reads them back and wraps the tool
// interface that could fill them. A read finds nothing until CreateFilePathName has succeeded;
// ConnectPrinter calls it too, then opens the port that Fetch needs. The statuses of opening and
// fetching pass through ConvertISVToolError.
int ISVTool_OpenPort(void**, const char*, int) { return 0; }
int ISVTool_ClosePort(void*) { return 0; }
int ISVTool_GetCidData(void*, const char*) { return 0; }
int ISVTool_GetImsData(void*, const char*) { return 0; }
int ISVTool_GetHeadData(void*, const char*) { return 0; }

namespace kvcg {
namespace {

constexpr size_t kLongestStem = 255;  // leaves room for an ending in 259 characters
constexpr ERR_CODE kErrTool = -10000;

}  // namespace

bool IsSafePrinterName(std::string_view name) {
  return !name.starts_with('-') && name.find('/') == name.npos;
}

bool IsSafeDirectoryArgument(std::string_view directory) {
  return !directory.empty() && !directory.starts_with('-');
}

Bytes CISVTool::File::Read() {
  reader.Close();
  return !path.empty() && reader.Open(path.c_str()) ? reader.bytes() : Bytes();
}

bool CISVTool::CreateFilePathName(const char* printer_name, const char* directory) {
  if (IsEmptyText(printer_name) || IsEmptyText(directory) || !IsSafePrinterName(printer_name)) {
    return false;
  }
  const std::string stem = std::string(directory) + "/" + printer_name;
  if (stem.size() > kLongestStem) return false;
  m_cid.path = stem + ".HC1";
  m_ims.path = stem + ".CA1";
  m_raster.path = stem + ".BZ1";
  return true;
}

ERR_CODE CISVTool::ConnectPrinter(const tag_CalibDataReq_1& request) {
  if (!m_binding) m_binding = std::make_unique<CISVTOOLDLL>(request.lpszToolPath);
  if (!CreateFilePathName(request.lpszPrinterName, request.lpszDirectoryPath)) return kErrInternal;
  // Comes after the path check, so a refused name leaves the earlier connection open, and before
  // opening, since m_port holds a single port.
  ClosePort();
  const ERR_CODE code = ConvertISVToolError(
      m_binding->ISVTool_OpenPort(&m_port, request.lpszPrinterName, request.nConnection));
  m_connected = code == 0;
  return code;
}

ERR_CODE CISVTool::Fetch(FetchEntry entry, const File& file) {
  // A connection implies that m_binding exists, so the dereference below needs no test of its own.
  if (!m_connected) return kErrInternal;
  return ConvertISVToolError((*m_binding.*entry)(m_port, file.path.c_str()));
}

void CISVTool::ClosePort() {
  if (std::exchange(m_connected, false))
    m_binding->ISVTool_ClosePort(std::exchange(m_port, nullptr));
}

// Statuses 8 and 14 count as success. 10000 becomes -10000 itself, not -20000, and others are
// subtracted: 5 gives -10005. The 64-bit difference cannot overflow before it is clamped.
ERR_CODE CISVTool::ConvertISVToolError(int status) {
  switch (status) {
    case 0:
    case 8:
    case 14:
      return 0;
    case -kErrTool:
      return kErrTool;
    default:
      return Saturate<ERR_CODE>(int64_t{kErrTool} - status);
  }
}

}  // namespace kvcg

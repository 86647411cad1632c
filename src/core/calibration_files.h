// The files that hold one printer's calibration data, and the tool interface that could fill them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kvcg/core.h"
#include "platform/bytes.h"
#include "platform/whole_file.h"
#include "resource/binding.h"

// The tool's library interface. Here the work is done by its programs, so these do nothing.
extern "C" {
int ISVTool_OpenPort(void** port, const char* printer_name, int connection);
int ISVTool_ClosePort(void* port);
int ISVTool_GetCidData(void* port, const char* path);
int ISVTool_GetImsData(void* port, const char* path);
int ISVTool_GetHeadData(void* port, const char* path);
}

namespace kvcg {

class CISVTOOLDLL : public CDLL {
 public:
  explicit CISVTOOLDLL(const char* tool_directory) : CDLL(tool_directory) {}

  decltype(&::ISVTool_OpenPort) ISVTool_OpenPort = &::ISVTool_OpenPort;
  decltype(&::ISVTool_ClosePort) ISVTool_ClosePort = &::ISVTool_ClosePort;
  decltype(&::ISVTool_GetCidData) ISVTool_GetCidData = &::ISVTool_GetCidData;
  decltype(&::ISVTool_GetImsData) ISVTool_GetImsData = &::ISVTool_GetImsData;
  decltype(&::ISVTool_GetHeadData) ISVTool_GetHeadData = &::ISVTool_GetHeadData;
};

// Whether a name can serve as a file's stem and as a program's argument, and as nothing else.
bool IsSafePrinterName(std::string_view name);
// Whether a directory can reach a program as its argument, and not as one of its options.
bool IsSafeDirectoryArgument(std::string_view directory);

class CISVTool {
 public:
  CISVTool() = default;
  ~CISVTool() { ClosePort(); }
  CISVTool(const CISVTool&) = delete;
  CISVTool& operator=(const CISVTool&) = delete;

  // False, with the paths unchanged, for a missing or unsafe name and for a path that is too long.
  bool CreateFilePathName(const char* printer_name, const char* directory);

  // Each reads its file anew. The content lasts until the next call, and is empty when the file is
  // missing or unreadable.
  Bytes OpenCidFile() { return m_cid.Read(); }
  Bytes OpenIMSFile() { return m_ims.Read(); }
  Bytes OpenRCFile() { return m_raster.Read(); }

  ERR_CODE ConnectPrinter(const tag_CalibDataReq_1& request);
  // Have the tool fill the three files. They need a connection.
  ERR_CODE GetCidData() { return Fetch(&CISVTOOLDLL::ISVTool_GetCidData, m_cid); }
  ERR_CODE GetImsData() { return Fetch(&CISVTOOLDLL::ISVTool_GetImsData, m_ims); }
  ERR_CODE GetHeadData() { return Fetch(&CISVTOOLDLL::ISVTool_GetHeadData, m_raster); }

  static ERR_CODE ConvertISVToolError(int status);

 private:
  struct File {
    std::string path;
    CFILECTRL reader;

    Bytes Read();
  };
  using FetchEntry = decltype(&CISVTOOLDLL::ISVTool_GetCidData);

  ERR_CODE Fetch(FetchEntry entry, const File& file);
  void ClosePort();

  std::unique_ptr<CISVTOOLDLL> m_binding;
  void* m_port = nullptr;
  bool m_connected = false;
  File m_cid;
  File m_ims;
  File m_raster;
};

}  // namespace kvcg

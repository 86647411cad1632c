// What the job object tells a band processor about a page.
#pragma once

#include <array>

#include "kvcg/core.h"
#include "platform/bytes.h"

namespace kvcg {

class CBRS;
class CDQMDLL;
class CEncodeBuffer;
class CMWCmd;
class COndelBuffer;
class COndelSpooler;
class COutModule;
class CQRSL3V1;

inline constexpr int kMaxChannels = 12;
inline constexpr int kUnitDuty = 1024;
inline constexpr int kMonochrome = 0;  // the output type of black ink alone

// Nothing here is owned. The parts outlive the processor; `lpHTStruct` and the tables need only
// last through its constructor. Sizes are in source pixels and rows.
struct tagHTINITSTRUCT {
  int nPrtFormat = 0;   // the bands' PixelFormat, after widening
  int nOutputType = 0;  // the engine's ink set
  int nPrintWidth = 0;
  int nPageLength = 0;
  int nMediaType = 0;
  bool bMicroWeave = false;  // mw_type bit 0
  bool bSuperWeave = false;  // mw_type bit 1
  bool bFlipH = false;
  bool bFlipV = false;
  int nCmSubType = -1;
  int nBitsPerColor = -1;        // -1: the resolution buffer's
  int nInputFormat = 0;          // the PixelFormat that the print mode wants for the engine
  int nAttributeSource = 0;      // 2: attributes may come from each pixel's fourth byte ...
  uint16_t wAttributeFlags = 0;  // ... when bit 1 is set here
  COndelBuffer* lpBuffer = nullptr;
  const HTSTRUCT3* lpHTStruct = nullptr;
  CDQMDLL* lpDQMDLL = nullptr;
  COutModule* lpOutModule = nullptr;  // command language 2
  bool bCompositeBK = false;
  bool bDuty = false;
  std::array<int, kMaxChannels> nDuty = {kUnitDuty, kUnitDuty, kUnitDuty, kUnitDuty,
                                         kUnitDuty, kUnitDuty, kUnitDuty, kUnitDuty,
                                         kUnitDuty, kUnitDuty, kUnitDuty, kUnitDuty};
  RECT rcBorder = {-1, -1, -1, -1};
  int nBorderFlags = 0;
  int nAttributeClear = 1;
  int nAttributeMode = 0;
  bool bHalftoneBlank = false;  // blank paper gets ink too, so it goes through the engine
  const char* lpszResourcePath = nullptr;
  POINT layout_offset = {};
  CBRS* lpBRS = nullptr;
  void* m_lpResourceData = nullptr;  // the context of the engine's resource callbacks
  int nTextEnhance = 0;
  int nHtSubType = -1;
  int nGroupSize = 2;  // rows per engine call: 2 or 4
  int nOutputRows = 2;
  COndelSpooler* lpSpooler = nullptr;
  CQRSL3V1* lpQRSL3 = nullptr;              // command language 3
  CEncodeBuffer* lpEncodeBuffer = nullptr;  // command language 3
  POINT src_resolution = {};
  POINT prt_resolution = {};
  bool bTwoLevelGray = false;
  bool bSkipLeadingBlank = false;  // blank rows above the first printed one are left out
  bool bTopSkip = false;           // blank rows at the top are fed past, not woven
  CMWCmd* lpMWCmd = nullptr;
  Bytes imsCalibTable;    // command language 2
  Bytes rasterCalibSlut;  // command language 3
  Bytes imsCalibSlut;     // command language 3
  int nLineStep = 1;      // the engine sees every n-th row and pixel
  bool b16BitColorMode = false;
  bool bPlanarFormat = false;
  Bytes cidCalibData;  // the ".HC1" file: the printer's identification block
  uint32_t dwUnit = 0;
  bool bCountDots = true;  // when false, language 3 spares itself the halftoning that only counts
};

}  // namespace kvcg

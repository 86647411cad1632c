// The halftone driver: a job's engine instances, the calls to them, and the way of their dot lines
// to the output module.
#pragma once

#include "band/engine_records.h"
#include "band/out_module.h"
#include "platform/arithmetic.h"

namespace kvcg {

// Row k of channel c is entry k * channels + c.
using LineTable = std::array<uint8_t*, kMaxGroupRows * kMaxOutputInks>;

// The colour correction of the page, and of the pixels that ask for a second one (or -1).
using Intents = std::array<int, 2>;

// A row of the page, and the skipped top below which the engine starts to count.
struct RowPosition {
  int64_t vpos;
  int64_t skip;

  int32_t y() const { return Saturate<int32_t>(vpos - skip); }
};

// An engine's status as a code of the core.
ERR_CODE ConvertDQMError(int status);

// Positions and row counts are in printer rows. Failures are logged and returned.
class CHalftone {
 public:
  // Throws kErrIllegalSetup.
  explicit CHalftone(const tagHTINITSTRUCT& setup);
  virtual ~CHalftone();
  CHalftone(const CHalftone&) = delete;
  CHalftone& operator=(const CHalftone&) = delete;

  virtual bool ResetPage(const tagHTINITSTRUCT& setup);
  virtual bool ResetPageLength(ULONG lines);
  bool IsEnableInstanceCache(const tagHTINITSTRUCT&) const { return false; }

 protected:
  // Instances (halftone_instances.cpp). They send nothing.
  ERR_CODE GetDQMHandle(const Intents& intents);
  // The main instance's table block for the printer of command language 3, in "slut".
  ERR_CODE OutputQRSL3SLUT();
  ERR_CODE GetHalftoneColor(std::span<signed char> order) const;
  ERR_CODE GetDotCount(std::span<tagSMLDATA> total, std::span<tagSMLDATA> page) const;
  // Whether each channel has an instance of its own.
  bool IsParallel() const { return m_hDQM[1] != nullptr; }

  // Engine calls (halftone.cpp). They cover the pixels given to SetHTPosition.
  void SetHTPosition(int left, int end);
  ERR_CODE CallDQMHalftone(const LineGroup& group);
  // The two halves of that for a hybrid job. The second may run on a thread per channel.
  ERR_CODE CallDQMConvertColor(const LineGroup& group, const LineTable& ink_lines,
                               RowPosition at) const;
  ERR_CODE CallDQMHalftoneHT(int channel, int rows, const ComponentTable& ink_lines,
                             const LineTable& dot_lines, RowPosition at) const;
  void InitOutBuffer();
  void SetBufferForRasterOut(std::span<uint8_t* const> dot_lines);

  // The page position and the skip of a blank top (halftone_position.cpp).
  ERR_CODE StartPage();
  ERR_CODE EndPage();
  ERR_CODE RasterOut(int rows);
  ERR_CODE EmptyRasterOut(int64_t rows);
  // EmptyRasterOut, unless these are leading blank rows of a page that leaves such rows out.
  ERR_CODE PassBlankRows(int64_t rows);
  // Settles the skip at `m_nSkipVPos`, or above it if the page would become too short.
  ERR_CODE CalcSkipVPosMT();
  // The longest skip that leaves the page long enough.
  int64_t MostSkippable() const;

  tagHTINITSTRUCT m_setup;
  COndelBuffer& m_buffer;
  int m_line_width;
  EngineInput m_input;
  int m_nChannels;
  int m_nDotLineBytes;

  int64_t m_VPos = 0;
  int64_t m_first_printed = -1;
  int64_t m_nSkipVPos = 0;   // follows m_VPos until the skip is settled
  bool m_bRasterOut = true;  // the skip is settled

 private:
  ERR_CODE HalftoneInit();
  ERR_CODE HalftoneInitInputInkEachChannel(int channel);
  // Gives the engine's status. Throws kErrOutOfMemory.
  int CreateInstance(DQM_HANDLE& handle, const EngineRecords& records, int flags);
  ERR_CODE MatchDotBuffer();
  bool WantsChannelInstances() const;
  ERR_CODE SendHDQMLUTData(const uint8_t* block, int size);
  ERR_CODE DeleteDQMHandle(DQM_HANDLE handle);

  ERR_CODE Folded(int status, const char* title, const char* call, int rows, RowPosition at) const;

  ERR_CODE CalcSkipVPos(int64_t rows);
  ERR_CODE SkipUpperProcess();
  int64_t Advance(int64_t rows);
  int OutputRows(int64_t rows) const;

  CDQMDLL& m_engine;
  CFILECTRL m_calibration_file;
  EngineRecords m_records;
  // The main instance, then one per channel for hybrid halftoning.
  std::array<DQM_HANDLE, 1 + kMaxOutputInks> m_hDQM{};

  LineTable m_dot_lines{};
  int m_h_offset = 0;
  int m_h_end = 0;

  int64_t m_minimum_length = 0;  // must remain below a skipped top
  bool m_printed = false;        // dot lines have reached the output module
};

}  // namespace kvcg

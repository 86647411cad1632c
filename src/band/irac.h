// The core's side of the weave engine: its start records, its calls and its failure codes.
#pragma once

#include <array>
#include <span>

#include "kvcg/irac.h"
#include "resource/resource_access.h"

namespace kvcg {

class CIRACDLL;
class CIntentX;
class CMWCmd;
class COndelBuffer;
class COndelSpooler;

// Whether the weave resource can go to the printer as the file stores it: its container is whole
// and one command can carry it. 0, or the code that refuses the job.
ERR_CODE CheckStoredWeaveResource(Bytes stored);

// What the job object knows about a job's weaving. Lengths are in source pixels.
struct tagIRACINITSTRUCT {
  int print_width = 0;
  int page_length = 0;
  COndelSpooler* spooler = nullptr;
  decltype(KVF_COMMON::send) send = nullptr;
  CIRACDLL* binding = nullptr;
  CRscDLL* resources = nullptr;
  COndelBuffer* buffer = nullptr;
  uint8_t head_byte = 0;
  const char* pixel_shift = nullptr;
  POINT layout_offset{};
  bool no_depths = false;  // ex_option bit 16
  bool banner = false;
  bool model_279 = false;
  bool single_sheet = false;
  bool t0 = false;  // ex_option bit 9
  uint32_t unit_word = 0;
  CMWCmd* commands = nullptr;
  const void* ink_info = nullptr;
  int bits_per_color = 0;
  int bin_type = 0;
  int major_version = 1;
  int minor_version = 4;
  bool top_skip = false;
};

// The engine's resource slots; `resources` is a CRscDLL. Id 0 stands for the default resource, and
// every resource but the direct driver's comes unpacked. Named like the engine's entries, it is
// exported alike.
extern "C" void* IRAC_KVF_GetResource(void* resources, int32_t id);
void KVF_FreeResource(void* resources, void* copy);

class CIRAC final : public WeaveUnpacker {
 public:
  explicit CIRAC(const tagIRACINITSTRUCT& init);
  ~CIRAC();
  CIRAC(const CIRAC&) = delete;
  CIRAC& operator=(const CIRAC&) = delete;

  ERR_CODE StartJob();
  ERR_CODE StartPage(CIntentX& intent);
  ERR_CODE RasterOut(uint32_t rows, uint32_t start_raster, const uint8_t* const* lines,
                     uint32_t bytes_per_plane);
  // Aborting a page ends the engine's job as well.
  ERR_CODE EndPage(bool abort);
  ERR_CODE EndJob();

  // Writes the number of positions, then the positions.
  ERR_CODE GetSwitchingPosition(std::span<int32_t> ht_switch);
  ERR_CODE GetMinimumLength(int32_t& minimum_length);
  // Shortens the page by the blank rasters skipped at its top.
  ERR_CODE SetSkipLength(int skip);
  ERR_CODE GetUseHead(const IRACS_USE_HEAD*& use_head);

  MemBlock GetIracResource(Bytes stored, bool decompress) override;

  static ERR_CODE ConvertIRACError(int code);

  // Null before StartJob and after the job has ended or was aborted.
  IRAC_INSTANCE_DEF* instance() const { return m_instance; }
  const IRACS_VALUE& margins() const { return m_margins; }
  // Of the current page: the lowest raster drawn (all ones if none), the raster after the last
  // block, and the rasters skipped at the top.
  uint32_t first_raster() const { return m_first_raster; }
  uint32_t next_raster() const { return m_next_raster; }
  uint32_t skip_length() const { return m_skip_length; }

 private:
  using PixelShifts = std::array<int8_t, IRACD_MAX_INKS>;

  uint32_t GetPaperSource() const;
  static void SetPixelShift(PixelShifts& shifts, const char* text);
  int32_t GetPageLength(int source_rows) const;
  int32_t GetLeftOffset(int source_left, int layout_offset) const;
  bool Instructs(uint32_t bit) const { return (m_IRACSOption.instruction & bit) != 0; }
  void LogStartRecords() const;

  tagIRACINITSTRUCT m_init;
  CIRACDLL& m_engine;
  IRACS_IDENTIFIER m_IRACIdentifier{};
  IRACS_PRINTDATA_INFO m_IRACPrintDataInfo{};
  IRACS_OPTION m_IRACSOption{};
  PixelShifts m_pixel_shifts{};
  KVF_COMMON m_platform{};
  int32_t m_left_offset = 0;
  IRACS_VALUE m_margins{};
  IRAC_INSTANCE_DEF* m_instance = nullptr;
  uint32_t m_first_raster = UINT32_MAX;
  uint32_t m_next_raster = 0;
  uint32_t m_skip_length = 0;
};

}  // namespace kvcg

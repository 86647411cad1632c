/*
 * Drives a weave engine for print jobs, and checks or unpacks the packed resources that the engine
 * reads. The constructor only fills the records for the engine; StartJob hands them over and
 * receives the instance on which the later calls work. Each page then goes through StartPage,
 * RasterOut for its blocks of rows and EndPage, until EndJob or an abort gives the instance up.
 * The engine calls back through a table of platform functions, two of which fetch and free
 * resources. Its positive error codes are moved into a negative range before callers see them.
 */
#include "band/irac.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "band/band_errors.h"
#include "band/intent.h"
#include "band/irac_dll.h"
#include "commands/command_encoder.h"
#include "platform/arithmetic.h"
#include "printmode/print_info.h"
#include "printmode/resolution_buffer.h"
#include "resource/packed_stream.h"
#include "weave/container.h"
#include "weave/resource/loader.h"

namespace kvcg {
namespace {

// Engine code 7118, for example, reaches callers as -27118.
constexpr ERR_CODE kEngineCodeBase = -20000;
// The engine's codes for an image that is not packed and for a resource that does not hold what
// it says.
constexpr uint32_t kErrSizeOfUnpacked = 7118;
constexpr uint32_t kErrMalformedWeaveResource = 2039;
constexpr int kFirstWideUnitVersion = 14;  // 1.4
constexpr size_t kPixelShiftPrefix = 3;
constexpr size_t kPixelShiftDigits = 2;

// Converts before logging, so the log is given the same number as the caller. Zero stays zero.
ERR_CODE Checked(uint32_t engine_code, const char* title, const char* text) {
  return Logged(CIRAC::ConvertIRACError(static_cast<int>(engine_code)), title, text);
}

// The unit word goes into one of two fields, and the other is 0. Version 1.3 gives 13 and keeps
// only the word's low 8 bits in unit_no; version 1.4 gives 14 and puts the whole word in unit.
IRACS_IDENTIFIER IdentifierOf(const tagIRACINITSTRUCT& init, uint32_t paper_source) {
  const bool wide = init.minor_version + int64_t{10} * init.major_version >= kFirstWideUnitVersion;
  return {.unit_no = static_cast<uint8_t>(wide ? 0 : init.unit_word),
          .paper_source = paper_source,
          .major = static_cast<uint16_t>(init.major_version),
          .minor = static_cast<uint16_t>(init.minor_version),
          .unit = wide ? init.unit_word : 0};
}

// The resource handle comes back untyped as the first argument of IRAC_KVF_GetResource and
// KVF_FreeResource, which cast it to CRscDLL. It must therefore be a pointer of exactly that type.
KVF_COMMON PlatformOf(const tagIRACINITSTRUCT& init) {
  return {.allocate = Mem_Alloc,
          .reallocate = Mem_Realloc,
          .release = Mem_Free,
          .copy = Mem_Copy2,
          .move = Mem_Move,
          .fill = Mem_Set,
          .count_leading_zeros = KVF_memsearch,
          .count_trailing_zeros = KVF_memrsearch,
          .send = init.send,
          .send_context = init.spooler,
          .get_resource = IRAC_KVF_GetResource,
          .resource_handle = init.resources,
          .free_resource = KVF_FreeResource,
          .debug_log = KVF_DebugLog,
          .reserved = {},
          .direct_resource_handle = init.resources,
          .unused = nullptr};
}

}  // namespace

// Unpacks a packed resource into a scratch block and has the engine's loader read it through; one
// that is not packed is read where it lies. Failures come back as codes, except that a lack of
// memory for the scratch block is thrown.
ERR_CODE CheckStoredWeaveResource(Bytes stored) {
  constexpr char kTitle[] = "CheckStoredWeaveResource()";
  constexpr uint8_t kSignature[] = {0xAB, 0xB0, 0xA0};
  if (stored.size() > CPCommandConv::kLongestIracRsc) {
    return Logged(kErrLinkResource, kTitle, "the weave resource is too long to send");
  }
  const auto size = static_cast<uint32_t>(stored.size());
  uint32_t image_size = 0;
  // The check needs no job: the table is built from an empty setup, and the engine is called
  // through its free functions instead of a binding.
  const KVF_COMMON platform = PlatformOf({});
  // The weave engine reads the image no further than the size its header states, which may leave
  // off the end of what it would read.
  const auto readable = [&](Bytes image) -> uint32_t {
    // The loader reports a failure by throwing an int. Turning it into a return value lets both
    // branches below share one code variable.
    try {
      weave::Platform heap(platform);
      weave::ResourceLoader::RSC_CheckImage(heap, image);
      return 0;
    } catch (int engine_code) {
      return static_cast<uint32_t>(engine_code);
    }
  };
  uint32_t code = IRAC_GetResourceDataSize(stored.data(), size, &image_size);
  // Tested before the allocation, because the size comes from the resource itself and a damaged
  // header could ask for any amount.
  if (code == 0 && !IsPlausibleUnpackedSize(image_size, size)) {
    code = kErrMalformedWeaveResource;
  } else if (code == 0) {
    MemBlock image(image_size);
    if (!image) throw kErrOutOfMemory;
    code =
        IRAC_DecompressResource(stored.data(), size, image.data(), image_size, nullptr, &platform);
    if (code == 0) code = readable({image.data(), image_size});
  } else if (code == kErrSizeOfUnpacked) {
    // Not packed: the header's size must be the resource's own, or 0, which states none; the
    // resource is then read no further than it is long.
    const Bytes content = stored.subspan(weave::kContainerHeaderSize);
    const uint64_t stated = weave::ContainerContentSize(stored.data());
    // With 100 bytes after the header, a stated size of 100 or 0 passes and 99 fails. The length
    // test must stand before first(), which may not take more bytes than the span has.
    const bool whole = (stated == 0 || stated == content.size()) &&
                       content.size() >= sizeof kSignature &&
                       std::ranges::equal(content.first(sizeof kSignature), kSignature);
    code = whole ? readable(stored) : kErrMalformedWeaveResource;
  }
  return Checked(code, kTitle, "the weave resource is damaged");
}

// Id 0 asks for the default resource. The final argument is false for kDirectDriverResource alone,
// and that comparison uses the id as the engine passed it, before 0 is replaced.
void* IRAC_KVF_GetResource(void* resources, int32_t id) {
  if (resources == nullptr) return nullptr;
  const auto stored_id = static_cast<uint16_t>(id == 0 ? kWeaveDefaultResource : id);
  return static_cast<CRscDLL*>(resources)->GetIracResource(stored_id, kWeaveResourceType, nullptr,
                                                           id != kDirectDriverResource);
}

// Without a handle IRAC_KVF_GetResource gave out nothing, so there is nothing to free.
void KVF_FreeResource(void* resources, void* copy) {
  if (resources != nullptr) static_cast<CRscDLL*>(resources)->FreeIracResource(copy);
}

CIRAC::CIRAC(const tagIRACINITSTRUCT& init)
    : m_init(init), m_engine(*init.binding), m_platform(PlatformOf(init)) {
  SetPixelShift(m_pixel_shifts, init.pixel_shift);
  // The option record keeps a pointer into this object's own m_pixel_shifts, so the object must
  // stay where it was built.
  m_IRACSOption = {static_cast<int8_t>(init.head_byte), m_pixel_shifts.data(),
                   IRACD_INSTRUCTION_DIRECT | IRACD_INSTRUCTION_SCHEDULE};
  if (init.t0) m_IRACSOption.instruction |= IRACD_INSTRUCTION_T0;
  // Comes after the instruction bits are set, because GetPaperSource decides by them.
  m_IRACIdentifier = IdentifierOf(init, GetPaperSource());
  m_IRACPrintDataInfo = {init.buffer->Geometry().plane_bytes, GetPageLength(init.page_length),
                         static_cast<uint16_t>(init.buffer->Planes())};
  m_left_offset = GetLeftOffset(init.buffer->SourceLeft(), init.layout_offset.x);
  if (init.resources != nullptr) init.resources->SetWeaveUnpacker(this);
}

// Ends a job that is still open, then withdraws the pointer registered by the constructor. The
// resources must outlive this object, since they are called here.
CIRAC::~CIRAC() {
  EndJob();
  if (m_init.resources != nullptr) m_init.resources->SetWeaveUnpacker(nullptr);
}

uint32_t CIRAC::GetPaperSource() const {
  if (Instructs(IRACD_INSTRUCTION_SCHEDULE)) {
    return m_init.bin_type == kBinTypeRoll ? IRACD_SOURCE_ROLL_PAPER : IRACD_SOURCE_MAXIMUM;
  }
  if (m_init.no_depths) return IRACD_SOURCE_NODEPTHS;
  if (m_init.banner) return IRACD_SOURCE_ROLL_PAPER;
  if (m_init.model_279) return IRACD_SOURCE_CARDBOARD;
  return m_init.single_sheet ? IRACD_SOURCE_MAXIMUM : IRACD_SOURCE_NORMAL;
}

// After its prefix, the text holds a decimal number of two characters per ink.
void CIRAC::SetPixelShift(PixelShifts& shifts, const char* text) {
  // Clearing first leaves 0 for the inks that a short or null text does not reach. After three
  // skipped characters, "+1-2" gives 1, -2 and then zeros; a single character left at the end is
  // ignored.
  shifts.fill(0);
  const std::string_view all = text != nullptr ? text : "";
  size_t at = kPixelShiftPrefix;
  for (int8_t& shift : shifts) {
    if (at + kPixelShiftDigits > all.size()) return;
    // atoi needs the terminator to stop after two characters: without it "0102" would yield 102
    // for the first ink instead of 1.
    const char digits[] = {all[at], all[at + 1], '\0'};
    shift = static_cast<int8_t>(std::atoi(digits));
    at += kPixelShiftDigits;
  }
}

int32_t CIRAC::GetPageLength(int source_rows) const {
  return m_init.banner ? int{IRACD_OPEN_ENDED_LENGTH} : m_init.buffer->GetVRatioValue(source_rows);
}

int32_t CIRAC::GetLeftOffset(int source_left, int layout_offset) const {
  // The sum is formed in 64 bits and clamped, so large offsets cannot overflow an int.
  return m_init.buffer->GetHConversionValue(Saturate<int>(int64_t{source_left} + layout_offset), 0);
}

void CIRAC::LogStartRecords() const {
  _DEBUG_MESSAGE_X("CIRAC::m_IRACIdentifier",
                   "m_IRACIdentifier.unit_no      = 0x%p\n"
                   "m_IRACIdentifier.paper_source(0:Normal 1:Maximum 2:Nodepths 3:RollPaper "
                   "4:CardBoard) = %d\n",
                   reinterpret_cast<void*>(uintptr_t{m_IRACIdentifier.unit_no}),
                   static_cast<int>(m_IRACIdentifier.paper_source));
  _DEBUG_MESSAGE_X("CIRAC::m_IRACPrintDataInfo",
                   "m_IRACPrintDataInfo.h_size    = %d\nm_IRACPrintDataInfo.length    = %d\n"
                   "m_IRACPrintDataInfo.ink(InkNum) = %d\n",
                   m_IRACPrintDataInfo.h_size, m_IRACPrintDataInfo.length, m_IRACPrintDataInfo.ink);
  _DEBUG_MESSAGE_X("CIRAC::m_IRACSOption",
                   "m_IRACSOption.correction(Slantheight) = %d\n"
                   "m_IRACSOption.instruction (:::%s) = %4x\n",
                   m_IRACSOption.correction, Instructs(IRACD_INSTRUCTION_T0) ? "T0" : "",
                   m_IRACSOption.instruction);
}

ERR_CODE CIRAC::StartJob() {
  constexpr char kTitle[] = "CIRAC::StartJob()";
  // Logged before the engine is called, so the records are there to read even if it refuses the
  // job.
  LogStartRecords();
  ERR_CODE result =
      Checked(m_engine.IRAC_StartJob(&m_instance, &m_IRACIdentifier, &m_IRACPrintDataInfo,
                                     &m_IRACSOption, &m_margins, &m_platform),
              kTitle, "failed to CIRACDLL::IRAC_StartJob()");
  // The bit length can be set only now, as it needs the instance that IRAC_StartJob has just
  // filled in.
  if (result == kOk && Instructs(IRACD_INSTRUCTION_DIRECT)) {
    result =
        Checked(m_engine.IRAC_SetValue(m_instance, IRACD_SET_VALUE_BITLEN, &m_init.bits_per_color),
                kTitle, "failed to CIRACDLL::IRAC_SetValue() IRACD_SET_VALUE_BITLEN");
  }
  // The answer itself is dropped; the query counts here for its error code, which fails the start
  // of the job.
  const IRACS_USE_HEAD* use_head = nullptr;
  return result == kOk ? GetUseHead(use_head) : result;
}

ERR_CODE CIRAC::StartPage(CIntentX& intent) {
  constexpr char kTitle[] = "CIRAC::StartPage()";
  // The largest value lets std::min in RasterOut take the first block's start, whatever it is. It
  // remains on a page to which no block was sent.
  m_first_raster = UINT32_MAX;
  m_next_raster = m_skip_length = 0;
  std::array<int8_t, IRACD_MAX_INKS> ink_codes{};
  if (const ERR_CODE result = intent.GetHalftoneColor(ink_codes); result != kOk) {
    return Logged(result, kTitle, "failed to CIntentX::GetHalftoneColor()");
  }
  return Checked(m_engine.IRAC_StartPage(m_instance, m_left_offset, ink_codes.data()), kTitle,
                 "failed to CIRACDLL::IRAC_StartPage()");
}

ERR_CODE CIRAC::RasterOut(uint32_t rows, uint32_t start_raster, const uint8_t* const* lines,
                          uint32_t bytes_per_plane) {
  const IRACS_RASTERDATA block{lines, static_cast<int32_t>(bytes_per_plane),
                               static_cast<int32_t>(rows), static_cast<int32_t>(start_raster)};
  const ERR_CODE result = Checked(m_engine.IRAC_DrawData(m_instance, &block), "CIRAC::RasterOut()",
                                  "failed to CIRACDLL::IRAC_DrawData()");
  if (result != kOk) return result;
  // Updated only once the engine has taken the block. Blocks of 8 rows at 40 and then 48 leave
  // m_first_raster at 40 and m_next_raster at 56.
  m_next_raster = start_raster + rows;
  m_first_raster = std::min(m_first_raster, start_raster);
  return kOk;
}

ERR_CODE CIRAC::EndPage(bool abort) {
  if (abort) {
    // Aborting ends the whole job, not just the page. Clearing m_instance keeps EndJob, which the
    // destructor also calls, from ending it a second time.
    m_engine.IRAC_AbortJob(std::exchange(m_instance, nullptr));
    return kOk;
  }
  return Checked(m_engine.IRAC_EndPage(m_instance), "CIRAC::EndPage()",
                 "failed to CIRACDLL::IRAC_EndPage()");
}

ERR_CODE CIRAC::EndJob() {
  // Can be called repeatedly, as the instance is cleared on the first call. The engine's own
  // result is not passed on.
  if (m_instance != nullptr) m_engine.IRAC_EndJob(std::exchange(m_instance, nullptr));
  return kOk;
}

// Element 0 receives the count and the positions follow, so the span needs at least one element.
// It is left untouched without scheduling, on a failure, or when the engine has no positions to
// give.
ERR_CODE CIRAC::GetSwitchingPosition(std::span<int32_t> ht_switch) {
  constexpr char kTitle[] = "CIRAC::GetSwitchingPosition()";
  if (!Instructs(IRACD_INSTRUCTION_SCHEDULE)) return kOk;
  IRACS_SWITCHING_POSITION answer{};
  const ERR_CODE result =
      Checked(m_engine.IRAC_GetValue(m_instance, IRACD_VALUE_SWITCHING_POSITION, &answer), kTitle,
              "failed to CIRACDLL::IRAC_GetValue() IRACD_VALUE_SWITCHING_POSITION");
  if (result != kOk || answer.positions == nullptr) return result;
  // One element is reserved for the count: if the engine reports 5 positions and the span holds 4
  // elements, 3 are copied.
  const int count = ht_switch[0] = std::min<int64_t>(answer.count, std::ssize(ht_switch) - 1);
  for (int i = 0; i < count; ++i) {
    ht_switch[1 + i] = static_cast<int32_t>(answer.positions[i]);
    _DEBUG_MESSAGE_X(kTitle, "switching_pos.num = %d\nNo.%d = %d", count, i, ht_switch[1 + i]);
  }
  return kOk;
}

ERR_CODE CIRAC::GetMinimumLength(int32_t& minimum_length) {
  // Set first, so that without scheduling the caller gets the largest value together with kOk.
  minimum_length = INT32_MAX;
  if (!Instructs(IRACD_INSTRUCTION_SCHEDULE)) return kOk;
  return Checked(m_engine.IRAC_GetValue(m_instance, IRACD_VALUE_MINIMUM_LENGTH, &minimum_length),
                 "CIRAC::GetMinimumLength()",
                 "failed to CIRACDLL::IRAC_GetValue() IRACD_VALUE_MINIMUM_LENGTH");
}

ERR_CODE CIRAC::SetSkipLength(int skip) {
  if (!m_init.top_skip) return kOk;
  // Taken from the page's full length each time, so a second call replaces the first skip instead
  // of adding to it. A length of 1000 with a skip of 120 sends 880.
  const int32_t length = Saturate<int32_t>(int64_t{m_IRACPrintDataInfo.length} - skip);
  const ERR_CODE result = ConvertIRACError(
      static_cast<int>(m_engine.IRAC_SetValue(m_instance, IRACD_SET_VALUE_LENGTH, &length)));
  _DEBUG_MESSAGE_X("CIRAC::SetSkipLength()",
                   "%sIRAC_SetValue() IRACD_SET_VALUE_LENGTH\nlength = %d\n"
                   "m_IRACPrintDataInfo.length = %d\nskipLen = %d",
                   result == kOk ? "" : "failed to CIRACDLL::", length, m_IRACPrintDataInfo.length,
                   skip);
  if (result != kOk) {
    _TEST_MESSAGE_X("\t\t\tErrorCode = %d\n\n", result);
    return result;
  }
  // Recorded only after the engine has accepted the shorter length; without top_skip or after a
  // failure the former value stands.
  m_skip_length = skip;
  return kOk;
}

// Leaves use_head as it was when scheduling is off, so callers must initialise it. The engine
// supplies the pointer, and nothing here frees what it points to.
ERR_CODE CIRAC::GetUseHead(const IRACS_USE_HEAD*& use_head) {
  if (!Instructs(IRACD_INSTRUCTION_SCHEDULE)) return kOk;
  return Checked(m_engine.IRAC_GetValue(m_instance, IRACD_VALUE_USE_HEAD, &use_head),
                 "CIRAC::GetUseHead()", "failed to CIRACDLL::IRAC_GetValue() IRACD_VALUE_USE_HEAD");
}

// Returns a block the caller owns. The stored bytes are copied unchanged if unpacking is not
// wanted or the engine gives no unpacked size; an implausible size or failed unpacking gives an
// empty block.
MemBlock CIRAC::GetIracResource(Bytes stored, bool decompress) {
  const auto stored_size = static_cast<uint32_t>(stored.size());
  uint32_t size = 0;
  if (decompress && m_engine.IRAC_GetResourceDataSize(stored.data(), stored_size, &size) == 0) {
    if (!IsPlausibleUnpackedSize(size, stored_size)) return {};
    // Without memory for it the engine gets the packed form, and refuses that itself.
    if (MemBlock image(size); image) {
      const uint32_t code = m_engine.IRAC_DecompressResource(
          stored.data(), stored_size, image.data(), size, nullptr, &m_platform);
      // The explicit move is needed because a named object inside a conditional expression is not
      // moved implicitly.
      return code == 0 ? std::move(image) : MemBlock();
    }
  }
  MemBlock copy(stored_size);
  if (copy) Mem_Copy(copy.data(), stored.data(), stored_size);
  return copy;
}

ERR_CODE CIRAC::ConvertIRACError(int code) {
  // Zero and negative codes pass unchanged, while 2039 becomes -22039. The subtraction is done in
  // 64 bits, since a code near the int limit would overflow.
  return code <= 0 ? code : Saturate<ERR_CODE>(int64_t{kEngineCodeBase} - code);
}

}  // namespace kvcg

// The halftone driver's engine instances: their creation, their answers and their end.
#include <algorithm>

#include "band/band_errors.h"
#include "band/brs.h"
#include "band/dqm_dll.h"
#include "band/halftone.h"
#include "commands/qrsl3_commands.h"
#include "commands/spooler.h"
#include "platform/memory.h"
#include "printmode/resolution_buffer.h"
#include "resource/resource_cache.h"

namespace kvcg {
namespace {

// A resource file need not have every document type; these are tried in its place.
constexpr int kFallbackDocTypes[] = {5, 0, 6, 2, 12, 13, 14, 4};

constexpr uint32_t kCountInThousands = 3;
constexpr int kDotSizes = 3;

// An expansion above this holds a fraction.
constexpr int kLargestWholeExpansion = 0xFFFF;

// Counts lie in the order small, medium, large. They are added to the sum, so the caller decides
// when it starts from zero.
void Add(const uint32_t* counts, tagSMLDATA& sum) {
  sum.dwSmall += counts[0];
  sum.dwMedium += counts[1];
  sum.dwLarge += counts[2];
}

}  // namespace

ERR_CODE CHalftone::GetDQMHandle(const Intents& intents) {
  constexpr char kTitle[] = "CHalftone::GetDQMHandle()";
  // An intent of DQM_INTENT_NONE leaves the record as it was built.
  if (intents[0] != DQM_INTENT_NONE) m_records.halftone.intent_type = GetDocType(intents[0]);
  if (intents[1] != DQM_INTENT_NONE) {
    // A job with a command object cannot have a second intent. It is refused before any instance
    // exists.
    if (m_setup.commands)
      return Logged(kErrIntentChange, kTitle, "intent change is not supported.");
    m_records.option.intchg_intent_type = GetDocType(intents[1]);
  }

  if (ERR_CODE error = HalftoneInit()) {
    return Logged(error, kTitle, "failed to CHalftone::HalftoneInit()");
  }
  // Has to run between the main instance and the channel instances: it asks the main one for its
  // inks and may lower m_nChannels, which the loop and ChannelRecords both use.
  if (ERR_CODE error = MatchDotBuffer()) return Logged(error, kTitle, "illegal parameter");
  for (int channel = 0; WantsChannelInstances() && channel < m_nChannels; ++channel) {
    if (ERR_CODE error = HalftoneInitInputInkEachChannel(channel)) {
      // Instances made up to this point stay in m_hDQM, where the destructor finds them.
      return Logged(error, kTitle, "failed to CHalftone::HalftoneInitInputInkEachChannel()");
    }
  }
  if (m_setup.banding) {
    // Each instance that halftones asks for the curves of its own lines. The job can print without
    // banding correction.
    const DQM_BRS_FUNC correction{CBRS::GetCorrection, m_setup.banding};
    // Entries without an instance are null; in a job that is not hybrid only the first is set.
    for (const DQM_HANDLE handle : m_hDQM) {
      if (handle) {
        Logged(m_engine.DQM_SetBRSFunc(handle, &correction), kTitle, "failed to DQM_SetBRSFunc()");
      }
    }
  }
  return kOk;
}

// A lack of memory, or a block that is present but damaged, must lead neither to another document
// type nor to an instance without one of its optional blocks: either would print other colours.
int CHalftone::CreateInstance(DQM_HANDLE& handle, const EngineRecords& records, int flags) {
  const MemoryWatch memory;
  const DamageWatch damage;
  // The handle is written straight into the caller's m_hDQM entry, so the destructor can still
  // delete the instance if one of the checks below throws.
  const int status = m_engine.DQM_CreateInstance(&handle, records.image, records.halftone,
                                                 records.option, m_setup.m_lpResourceData, flags);
  memory.Check();
  damage.Check();
  return status;
}

ERR_CODE CHalftone::HalftoneInit() {
  constexpr char kTitle[] = "CHalftone::HalftoneInit()";
  const int flags = DQM_CREATE_QRSL2 | (m_setup.commands ? DQM_CREATE_SLUT : 0);
  // Reads m_records anew at each call, so a retry picks up the document type set just before it.
  const auto create = [&] { return CreateInstance(m_hDQM[0], m_records, flags); };
  LogRecords(m_records, m_setup.m_lpResourceData, flags);
  int status = create();
  if (status == 0) return kOk;
  _DEBUG_MESSAGE_X(kTitle, "failed to CDQMDLL::CreateInstance() ret=%d", status);

  const int first_intent = m_records.halftone.intent_type;
  const int second_intent = m_records.option.intchg_intent_type;
  for (const int type : kFallbackDocTypes) {
    // Passes over a pair that has already failed. With types 5 and 2, the fallback 5 is still
    // tried, because it makes the new pair 5 and 5.
    if (type == first_intent && type == second_intent) continue;
    // The type that works stays in the records, so the channel instances are created with it as
    // well.
    m_records.halftone.intent_type = type;
    // A second type of 0 stays 0, so a fallback does not bring in a second correction.
    if (second_intent != 0) m_records.option.intchg_intent_type = type;
    status = create();
    if (Logged(status, kTitle, "failed to CDQMDLL::KvhtInit()") == 0) break;
  }
  // If no type works, this is the status of the last attempt.
  return ConvertDQMError(status);
}

// The engine writes as many planes and bits as its ink set has, whatever the buffer holds.
ERR_CODE CHalftone::MatchDotBuffer() {
  // Without an array to fill, the call serves only to get the number of inks.
  const int inks = m_engine.DQM_GetOutputColorOrder(m_hDQM[0], nullptr);
  const int bits = m_records.halftone.bit_per_color & kBitCountMask;
  // More inks or more bits than the buffer was laid out for would make the engine write outside
  // its lines.
  if (inks > m_nChannels || bits > m_buffer.BitsPerDot()) return kErrIllegalSetup;
  // A smaller ink set is accepted: a buffer of 6 planes with 4 inks goes on with 4 channels. A
  // count of 0 leaves the number as it is.
  if (inks > 0) m_nChannels = inks;

  for (int row = 0; row < std::min(m_buffer.Lines(), kMaxGroupRows); ++row) {
    for (int channel = 0; channel < m_nChannels; ++channel) {
      const size_t line = size_t{1} * channel * m_buffer.Lines() + row;
      m_dot_lines[row * m_nChannels + channel] = m_buffer.Buffer() + line * m_nDotLineBytes;
    }
  }
  return kOk;
}

// Monochrome photos leave colour conversion as 16-bit values, which a channel instance cannot take.
// Nor can it be told where the pixels lie after a fractional expansion.
bool CHalftone::WantsChannelInstances() const {
  // The limit for photos does not apply to ink planes, as these skip colour conversion.
  return GetDQMHtType(m_records.halftone.ht_type) == DQM_HT_HYBRID && !m_input.IsCompositeBlack() &&
         m_buffer.HExpansion() <= kLargestWholeExpansion &&
         (m_records.halftone.intent_type != DQM_INTENT_MGZT || m_input.IsInkPlanes());
}

ERR_CODE CHalftone::HalftoneInitInputInkEachChannel(int channel) {
  // Derived only now, when the main instance has settled the document type and the number of
  // channels.
  const EngineRecords records = ChannelRecords(m_records, m_nChannels);
  // The table block is asked of the main instance alone, so its flag is absent here. There are no
  // fallback types either: a failure goes back to GetDQMHandle.
  const int status = CreateInstance(m_hDQM[1 + channel], records, DQM_CREATE_QRSL2);
  if (status != 0) {
    _DEBUG_MESSAGE_X("CHalftone::HalftoneInitInputInkEachChannel()",
                     "failed to CDQMDLL::CreateInstance(%d) ret=%d", channel, status);
  }
  return ConvertDQMError(status);
}

ERR_CODE CHalftone::OutputQRSL3SLUT() {
  constexpr char kTitle[] = "CHalftone::OutputQRSL3SLUT()";
  uint8_t* block = nullptr;
  int32_t size = 0;
  const auto query = [&] {
    return Logged(m_engine.DQM_GetSlut(m_hDQM[0], &block, &size), kTitle,
                  "failed to CDQMDLL::DQM_GetSlut()");
  };
  int status = query();
  for (const int type : kFallbackDocTypes) {
    if (status == 0) break;
    m_records.halftone.intent_type = type;
    status = query();
  }
  if (status == 0) return SendHDQMLUTData(block, size);
  return Logged(ConvertDQMError(status), kTitle, "failed to get the table block");
}

ERR_CODE CHalftone::SendHDQMLUTData(const uint8_t* block, int size) {
  if (!block || size <= 0) {
    return Logged(kErrEngine, "CHalftone::SendHDQMLUTData()", "illegal parameter");
  }
  const Bytes sections[] = {
      m_setup.raster_section, m_setup.ims_section, {block, static_cast<size_t>(size)}};
  size_t length = 0;
  // The command states the length of all sections together ahead of the data: 100, 50 and 1000
  // bytes are announced as 1150.
  for (const Bytes section : sections) length += section.size();

  // The command object and the spooler are used without a test, so the job must have both.
  CQRSL3V1& commands = *m_setup.commands;
  commands.vSetslutId(0);
  commands.vSetslutDataLength(static_cast<uint32_t>(length));
  // Id and length must be set before the command is fetched. The sections follow it in the order
  // of the array; if the command is empty, they are left out too.
  if (commands.uiGetLength_SetUserDefinedLUT() != 0) {
    m_setup.spooler->SendData(commands.pvGet_SetUserDefinedLUT());
    for (const Bytes section : sections) m_setup.spooler->SendData(section);
  }
  m_setup.spooler->Flush();
  return kOk;
}

ERR_CODE CHalftone::GetHalftoneColor(std::span<signed char> order) const {
  constexpr char kTitle[] = "CHalftone::GetHalftoneColor()";
  // The engine gets a bare pointer and cannot see the span's size, so there must be room for the
  // largest ink set.
  if (!m_hDQM[0] || order.size() < DQM_MAX_INKS) {
    return Logged(kErrMissingParameter, kTitle, "Parameter Error");
  }
  if (m_engine.DQM_GetOutputColorOrder(m_hDQM[0], order.data()) == 0) {
    return Logged(kErrNoInks, kTitle, "failed to CDQMDLL::HalftoneOutColorOrder()");
  }
  return kOk;
}

ERR_CODE CHalftone::GetDotCount(std::span<tagSMLDATA> total, std::span<tagSMLDATA> page) const {
  constexpr char kTitle[] = "CHalftone::GetDotCount()";
  // An empty page span means that only the totals are wanted.
  if (std::ssize(total) < m_nChannels || (!page.empty() && std::ssize(page) < m_nChannels)) {
    return Logged(kErrMissingParameter, kTitle, "Parameter Error");
  }
  for (const DQM_HANDLE handle : m_hDQM) {
    if (!handle) continue;
    // Cleared for each instance, since the results of all instances are added up.
    uint32_t counts[kDotSizes * DQM_MAX_INKS] = {};
    if (int status = m_engine.DQM_GetDotCount(handle, counts, kCountInThousands)) {
      // The sums then keep what earlier instances have added.
      return Logged(ConvertDQMError(status), kTitle,
                    "failed to CDQMDLL::HalftoneGenerateDotCount()");
    }
    for (int ink = 0; ink < m_nChannels; ++ink) {
      // Each ink takes three neighbouring counts, so ink 2 starts at entry 6.
      Add(counts + kDotSizes * ink, total[ink]);
      if (!page.empty()) Add(counts + kDotSizes * ink, page[ink]);
    }
  }
  return kOk;
}

ERR_CODE CHalftone::DeleteDQMHandle(DQM_HANDLE handle) {
  if (!handle) {
    return Logged(kErrNoEngineHandle, "CHalftone::DeleteDQMHandle()",
                  "Parameter Error CHalftone::DeleteDQMHandle()");
  }
  // The handle is a copy, so the entry in m_hDQM keeps its old value.
  return ConvertDQMError(m_engine.DQM_DeleteInstance(handle));
}

// Here and not in the band processor, whose constructor may throw after some instances exist.
CHalftone::~CHalftone() {
  for (int i = 0; i < std::ssize(m_hDQM); ++i) {
    // A failure is logged and the loop goes on, so the remaining instances are still deleted. The
    // engine is held by reference and has to outlive the driver.
    if (m_hDQM[i] && DeleteDQMHandle(m_hDQM[i]) != kOk) {
      _DEBUG_MESSAGE_X("CIntentX_QRSL2::~CIntentX_QRSL2()", "failed to DeleteDQMHandle(%d)", i);
    }
  }
}

}  // namespace kvcg

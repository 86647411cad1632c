/*
 * Makes calibration products on demand and keeps a copy of each for the job. SetPrintModeInfo has
 * to come first, because the requests carry its language and print mode. The Generate methods
 * check the language, pack a request on the stack and pass it to GenerateCalibData, which runs the
 * generator's steps in order: create, generate, copy, release. The generator instance is made for
 * the first product, shared by the later ones and deleted with the object. An empty vector is the
 * mark of a product still to be made.
 */
#include "band/cdg.h"

#include <algorithm>
#include <array>

#include "band/band_errors.h"
#include "band/dqm_callbacks.h"
#include "platform/arithmetic.h"
#include "platform/memory.h"
#include "resource/ink_code.h"

namespace kvcg {
namespace {

constexpr ERR_CODE kErrWrongLanguage = -600;
constexpr ERR_CODE kErrEmptyProduct = -602;
constexpr ERR_CODE kErrNoRoomForProduct = -603;
constexpr ERR_CODE kGeneratorErrorBase = -10000;

}  // namespace

// The record is filled by position, and its order differs from that of DqmCallbacks: here the
// context comes last, and the slot between the two resource functions stays null.
CCDG::CCDG(CCDGDLL& binding, void* context)
    : m_binding(binding),
      m_callbacks{DqmFn_calloc,      DqmFn_free,   DqmFn_memcpy,       DqmFn_memset, DqmFn_memcmp,
                  DqmFn_strcpy,      DqmFn_strcmp, DqmFn_strncmp,      DqmFn_strlen, DqmFn_atoi,
                  DqmFn_GetResource, nullptr,      DqmFn_FreeResource, context} {}

// Products that exist already are left alone, and their Generate methods will not run again for
// the new mode, so this belongs before the first of them.
void CCDG::SetPrintModeInfo(CDG_MODE language, const _CDG_PRINT_MODE_INFO& print_mode) {
  m_language = language;
  m_print_mode = print_mode;
}

void CCDG::SetHalftoneInfo(int halftone_type, int color_correction) {
  const auto replace = [](uint32_t& key, uint32_t value) {
    return std::exchange(key, value) != value;
  };
  // Both values are stored before the test. Joining the two calls with || would skip storing the
  // second whenever the first had changed.
  const bool new_halftone = replace(m_print_mode.halftone_type, halftone_type);
  const bool new_correction = replace(m_print_mode.color_correction, color_correction);
  if (!new_halftone && !new_correction) return;
  // Emptying the tables lets GenerateCalibData make them anew. Views handed out earlier by
  // raster_calib_table() or ims_calib_table() end here.
  m_raster_table = Product();
  m_ims_table = Product();
}

ERR_CODE CCDG::GenerateRasterCalib(Bytes measurements) {
  if (m_language == CDG_MODE_QRSL3) {
    return Logged(kErrWrongLanguage, "CCDG::GenerateRasterCalib", "failed to QRSL3");
  }
  const CDG_RC_PARAM request{m_print_mode, CDG_SAMPLES_16BIT,
                             static_cast<int32_t>(m_print_mode.v_resolution) / 2,
                             measurements.data(), Saturate<int32_t>(measurements.size())};
  return GenerateCalibData(CDG_GENERATE_RC_DATA, &request, m_raster_table);
}

ERR_CODE CCDG::GenerateRasterCalibSlut() {
  if (m_language == CDG_MODE_QRSL2) {
    return Logged(kErrWrongLanguage, "CCDG::GenerateRasterCalibSLUT", "failed to QRSL2");
  }
  return GenerateCalibData(CDG_GENERATE_RC_SLUT, &m_print_mode, m_raster_section);
}

ERR_CODE CCDG::GenerateIMSCalib(Bytes measurements, std::span<const int> head_in_use) {
  if (m_language == CDG_MODE_QRSL3) {
    return Logged(kErrWrongLanguage, "CCDG::GenerateIMSCalib", "failed to QRSL3");
  }
  std::array<uint8_t, kMaxHeads> flags{};
  const uint32_t heads = std::min(head_in_use.size(), flags.size());
  // Any non-zero entry counts as 1: {2, 0, -1} gives the flags 1, 0, 1 and a head count of 3,
  // while ten entries give a count of 8.
  for (uint32_t head = 0; head < heads; ++head) flags[head] = head_in_use[head] != 0;
  const CDG_IMS_PARAM request{m_print_mode, heads, flags.data(), measurements.data(),
                              Saturate<int32_t>(measurements.size())};
  return GenerateCalibData(CDG_GENERATE_IMS_DATA, &request, m_ims_table);
}

ERR_CODE CCDG::GenerateIMSCalibSlut() {
  if (m_language == CDG_MODE_QRSL2) {
    return Logged(kErrWrongLanguage, "CCDG::GenerateIMSCalibSLUT", "failed to QRSL2");
  }
  return GenerateCalibData(CDG_GENERATE_IMS_SLUT, &m_print_mode, m_ims_section);
}

ERR_CODE CCDG::Option() {
  uint32_t size = 0;
  return ConvertCDGError(
      m_binding.CDG_Option(m_instance, 0, CDG_OPTION_ACCUMULATED_MEMORY, nullptr, &size));
}

// A generator code of 7 becomes -10007. Zero and negative codes stay as they are.
ERR_CODE CCDG::ConvertCDGError(int code) { return code > 0 ? kGeneratorErrorBase - code : code; }

ERR_CODE CCDG::GenerateCalibData(uint32_t mode, const void* parameters, Product& product) {
  if (!product.empty()) return kOk;
  ERR_CODE result = CreateInstance();
  if (result != kOk) return result;
  result = GenerateData(mode, parameters);
  // GetData copies out of the generator's memory, so it has to precede ReleaseData. The release
  // also follows a failed generation or copy, and the product then stays empty, so that the next
  // call tries again.
  if (result == kOk) result = GetData(product);
  ReleaseData();
  return result;
}

ERR_CODE CCDG::CreateInstance() {
  if (m_instance != nullptr) return kOk;
  return Logged(ConvertCDGError(m_binding.CDG_CreateInstance(&m_instance, &m_callbacks)),
                "CCDG::CreateInstance", "failed to CDG_CreateInstance()");
}

ERR_CODE CCDG::GenerateData(uint32_t mode, const void* parameters) {
  return Logged(
      ConvertCDGError(m_binding.CDG_GenerateData(m_instance, m_language, mode, parameters)),
      "CCDG::GenerateCalibData", "failed to CCDG::GenerateData()");
}

ERR_CODE CCDG::GetData(Product& product) {
  const void* data = nullptr;
  uint32_t size = 0;
  if (const uint32_t code = m_binding.CDG_GetData(m_instance, &data, &size)) {
    return Logged(ConvertCDGError(code), "CCDG::GenerateCalibData", "failed to CCDG::GetData()");
  }
  // An empty product could not be told from one that was never made, so it counts as a failure.
  if (size == 0) return kErrEmptyProduct;
  try {
    const auto* bytes = static_cast<const uint8_t*>(data);
    product.assign(bytes, bytes + size);
    return kOk;
  } catch (const std::bad_alloc&) {
    // Running out of memory ends here as an error code, which lets GenerateCalibData go on to
    // release the generator's data.
    MemoryWatch::NoteShortage();
    return kErrNoRoomForProduct;
  }
}

void CCDG::ReleaseData() { m_binding.CDG_ReleaseData(m_instance); }

void CCDG::DeleteInstance() {
  if (m_instance != nullptr) m_binding.CDG_DeleteInstance(std::exchange(m_instance, nullptr));
}

}  // namespace kvcg

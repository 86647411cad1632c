// Forwards to the conversion object of the instance's mode.
#include "engine/color_cvt_controller.h"

#include <algorithm>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

constexpr int kErrImageInfo = 9001;
constexpr int kErrInputType = 9002;
constexpr int kErrInkPlaneCount = 9003;
constexpr int kErrExpansion = 9011;

// The accepted values of h_expansion; another value fails the check with kErrExpansion.
constexpr int kScales[] = {1, 2, 4, 8, DQM_EXPANSION_HALF};

// Chooses by input type first and photo second. CMYK with photo has no table mode of its own, so
// it goes on to the ink check like the other types.
ColorCvtMode ModeOf(int input_type, bool photo) {
  if (input_type == DQM_INPUT_RGB) return photo ? ColorCvtMode::kMGZT : ColorCvtMode::kLut3D;
  if (input_type == DQM_INPUT_CMYK && !photo) return ColorCvtMode::kLut4D;
  // One ink or four and more are accepted, up to kMaxOutputInks; DQM_INPUT_INKS + 2 and + 3 are
  // not.
  RequireOrRecord(
      input_type == DQM_INPUT_INKS + 1 ||
          (input_type >= DQM_INPUT_INKS + 4 && input_type <= DQM_INPUT_INKS + kMaxOutputInks),
      kErrInputType);
  return photo ? ColorCvtMode::kDirectMGZT : ColorCvtMode::kDirect;
}

// Gives null when the controller holds another kind of object, which the getters below use as
// their test. ColorCvt serves both the 3D and the 4D mode, so a hit on it still needs
// controller.mode to tell them apart. The pointer is into the controller and lives no longer than
// it.
template <class Object>
const Object* As(const ColorCvtController& controller) {
  return std::get_if<Object>(&controller.object);
}

}  // namespace

// Checks the image and the expansion before it creates an object. Each return pairs a mode with
// the object made for it, and this pairing must hold: the functions below pick the variant member
// by mode, and std::get throws when the two disagree.
ColorCvtController DQMCreateColorCvtController(const DQM_IMAGE_INFO& image,
                                               const DQM_HALFTONE_INFO& halftone,
                                               ColorCvtParam& param, const ClrMgr& colors) {
  RequireOrRecord(image.pixel_offset >= 0 && image.intent_offset >= 0 && image.h_size_max >= 0 &&
                      (image.element_size == 1 || image.element_size == 2),
                  kErrImageInfo);
  const int scale = halftone.h_expansion;
  RequireOrRecord(std::ranges::count(kScales, scale) != 0, kErrExpansion);

  const ColorCvtMode mode = ModeOf(image.input_type, halftone.intent_type == DQM_INTENT_MGZT);
  if (mode == ColorCvtMode::kLut3D) return {mode, DQMCreateColorCvt3D(image, param, scale, colors)};
  if (mode == ColorCvtMode::kLut4D) return {mode, DQMCreateColorCvt4D(image, param, scale, colors)};
  if (mode == ColorCvtMode::kMGZT) return {mode, DQMCreateColorCvtMGZT(image, scale, colors)};

  const ColorCvtDirect direct = mode == ColorCvtMode::kDirect
                                    ? DQMCreateColorCvtDirect(image, scale, colors)
                                    : DQMCreateColorCvtDirectMGZT(image, scale, colors);
  // The number of inks is coded in the input type, so DQM_INPUT_INKS + 6 needs a conversion that
  // reports six colours.
  RequireOrRecord(DQMGetColorCvtDirectColorNum(direct) == image.input_type - DQM_INPUT_INKS,
                  kErrInkPlaneCount);
  return {mode, direct};
}

void DQMSetColorCvtData(ColorCvtController& controller, const QRSL2Data& data) {
  switch (controller.mode) {
    case ColorCvtMode::kLut3D:
      return DQMSetColorCvt3DData(std::get<ColorCvt>(controller.object), data);
    case ColorCvtMode::kLut4D:
      return DQMSetColorCvt4DData(std::get<ColorCvt>(controller.object), data);
    case ColorCvtMode::kMGZT:
      return DQMSetColorCvtMGZTData(std::get<ColorCvtMGZT>(controller.object), data);
    // The two direct modes take no table data, so for them the call does nothing.
    default:
      return;
  }
}

// Only the 3D and 4D conversions get the random numbers; the others leave the generator out.
void DQMColorConvert(const ColorCvtController& controller, IntermediateData& band, RandNum& random,
                     const InputBand& input) {
  switch (controller.mode) {
    case ColorCvtMode::kLut3D:
      return DQMColorConvert3D(std::get<ColorCvt>(controller.object), band, random, input);
    case ColorCvtMode::kLut4D:
      return DQMColorConvert4D(std::get<ColorCvt>(controller.object), band, random, input);
    case ColorCvtMode::kMGZT:
      return DQMColorConvertMGZT(std::get<ColorCvtMGZT>(controller.object), band, input);
    // Both direct modes end here, since they share the ColorCvtDirect type.
    default:
      return DQMColorConvertDirect(std::get<ColorCvtDirect>(controller.object), band, input);
  }
}

void DQMGetColorConvertColorConvertData(const ColorCvtController& controller, MutableBytes inks,
                                        Bytes color, int components, int element_size,
                                        bool has_intent) {
  const ColorCvt* cvt = As<ColorCvt>(controller);
  // Photo and direct controllers have no ColorCvt and fail here, before the pointer is used. The
  // lookup type is compared as a number with the component count, so the values of k3D and k4D
  // must stay equal to the counts that callers pass.
  Require(cvt != nullptr && components == static_cast<int>(DQMGetColorCvtLutType(controller)));
  const auto convert = components == 3 ? DQMGetColorConvert3DData : DQMGetColorConvert4DData;
  convert(*cvt, inks, color, element_size, has_intent);
}

int DQMGetInkQuantityElementSize(const ColorCvtController& controller) {
  const ColorCvtDirect* direct = As<ColorCvtDirect>(controller);
  // Only a direct conversion has an element size of its own to report; the lookup modes give 1.
  return direct ? DQMGetColorCvtDirectElementSize(*direct) : 1;
}

LutType DQMGetColorCvtLutType(const ColorCvtController& controller) {
  if (As<ColorCvt>(controller)) {
    // The object type is the same for both, so the mode decides.
    return controller.mode == ColorCvtMode::kLut3D ? LutType::k3D : LutType::k4D;
  }
  return As<ColorCvtMGZT>(controller) ? LutType::kMGZT : LutType::kNone;
}

int DQMGetColorCvtLutGridNum(const ColorCvtController& controller) {
  if (const ColorCvt* cvt = As<ColorCvt>(controller)) {
    return controller.mode == ColorCvtMode::kLut3D ? DQMGetColorCvt3DLutGridNum(*cvt)
                                                   : DQMGetColorCvt4DLutGridNum(*cvt);
  }
  const ColorCvtMGZT* photo = As<ColorCvtMGZT>(controller);
  // A direct conversion has no grid and gives 0.
  return photo ? DQMGetColorCvtMGZTLutGridNum(*photo) : 0;
}

int DQMGetColorCvtTextEnhance(const ColorCvtController& controller) {
  const ColorCvt* cvt = As<ColorCvt>(controller);
  // Photo and direct modes report text enhancement as off.
  return cvt ? DQMGetColorCvtClrTextEnhance(*cvt) : kTextEnhanceOff;
}

int DQMGetColorCvtPixelOffset(const ColorCvtController& controller) {
  const ColorCvt* cvt = As<ColorCvt>(controller);
  return cvt ? DQMGetColorCvtClrPixelOffset(*cvt) : 0;
}

const QRSL2LutMGZTData* DQMGetMGZTLutInfo(const ColorCvtController& controller, int intent) {
  const ColorCvtMGZT* photo = As<ColorCvtMGZT>(controller);
  // Null tells the caller that this is not a lookup photo mode; kDirectMGZT gives null as well,
  // because it holds a ColorCvtDirect.
  return photo ? DQMGetColorCvtMGZTLutInfo(*photo, intent) : nullptr;
}

std::span<const uint32_t> DQMGetMGZTLutData(const ColorCvtController& controller, int intent) {
  const ColorCvtMGZT* photo = As<ColorCvtMGZT>(controller);
  // For the other modes the span is empty, so a loop over it runs zero times and needs no check.
  return photo ? DQMGetColorCvtMGZTLUTData(*photo, intent) : std::span<const uint32_t>();
}

}  // namespace kvcg

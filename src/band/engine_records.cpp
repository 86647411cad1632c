// From a page's set-up to the engine's records.
#include "band/engine_records.h"

#include <algorithm>

#include "band/band_errors.h"
#include "band/dqm_dll.h"
#include "platform/arithmetic.h"
#include "platform/byte_reader.h"
#include "platform/memory.h"
#include "printmode/resolution_buffer.h"

namespace kvcg {
namespace {

// Turns a page's set-up into the three records from which engine instances are created, and maps
// intents and halftone types to the engine's own numbers. MainRecords combines the page's
// settings, the source's pixel layout and the dot buffer's geometry; ChannelRecords then adapts a
// copy of the result for an instance that halftones single inks. The option record holds only
// pointers to the printer id and the calibration table, so the memory behind them must stay in
// place while the records are in use.
constexpr int kDefaultDocType = 0;

// The one colour correction whose document type has another number.
constexpr int kRenumberedCorrection = 90;
constexpr int kRenumberedDocType = 11;

// A set-up value of -1 means "not given". Zero is a real value and is kept, so OrElse(0, 8) gives
// 0 and OrElse(-1, 8) gives 8.
int OrElse(int value, int fallback) { return value == -1 ? fallback : value; }

uint64_t CalibrationTableLength(ByteReader in) { return in.U32(); }

uint64_t PrinterIdLength(ByteReader in) {
  const uint8_t form = in.U8();
  // The result counts the form byte and the length field too: ' ' followed by 10 makes 12 bytes,
  // '0' followed by a 16-bit 300 makes 303. Any other form needs just its own byte.
  return form == ' ' ? in.U8() + 2 : form == '0' ? in.U16() + 3 : 1;
}

// The engine copies as many bytes as a block claims to have. One that claims more than its file
// holds counts as missing, like any other calibration data that cannot be used.
const void* IfComplete(Bytes block, uint64_t (*stated_length)(ByteReader)) {
  // An absent block is an ordinary case and is not logged.
  if (block.empty()) return nullptr;
  try {
    if (stated_length(ByteReader(block)) <= block.size()) return block.data();
  } catch (const Truncated&) {
  }
  // Reached by a block shorter than its stated length and by one too short to hold that length at
  // all. The error is only logged; the null result lets the set-up go on without the block.
  Logged(kErrIllegalSetup, "CHalftone::CHalftone()", "calibration file is cut short");
  return nullptr;
}

DQM_OPTION_INFO Options(const tagHTINITSTRUCT& setup, CFILECTRL& calibration_file) {
  const HTSTRUCT3& page = *setup.lpHTStruct;
  DQM_OPTION_INFO option{};
  // The defaults must come first, because the lines below overwrite only what the page supplies.
  // Without photo parameters or duties, the engine's own values stay.
  setup.engine->DQM_GetDefaultValue(&option);
  option.color_adjust = {page.gamma,      page.brightness, page.contrast,  page.saturation,
                         page.r_strength, page.g_strength, page.b_strength};
  if (const MGZT_PARAMS* photo = page.lpMGZT_params; photo && photo->version > 0) {
    option.mgzt_adjust = {photo->circle_x,           photo->circle_y,      photo->mono_gamma,
                          photo->mono_brightness,    photo->mono_contrast, photo->shadow_tonality,
                          photo->highlight_tonality, photo->max_od,        photo->highlight_point};
  }
  // An id block named by the page wins over the one in the set-up. Only the latter comes with a
  // size to compare its stated length with.
  option.printer_id =
      page.lpSMBidx_Tbl ? page.lpSMBidx_Tbl : IfComplete(setup.cid_data, PrinterIdLength);

  Bytes table = setup.ims_table;
  const MemoryWatch memory;
  // The file is opened only if the set-up brings no table. If it does not open, the table stays
  // empty and the engine gets a null pointer.
  if (table.empty() && calibration_file.Open(page.lpSMBCalibrate_Tbl)) {
    table = calibration_file.bytes();
  }
  // Checked right after the read, so that a lack of memory is not taken for a missing table.
  memory.Check();
  option.calib_table = IfComplete(table, CalibrationTableLength);
  if (setup.has_duties) std::ranges::copy(setup.duties, option.multi_duty);
  return option;
}

}  // namespace

EngineRecords MainRecords(const tagHTINITSTRUCT& setup, const EngineInput& input,
                          CFILECTRL& calibration_file) {
  const COndelBuffer& buffer = *setup.buffer;
  // The pixel offset is multiplied by the line step so that the engine passes over the pixels in
  // between: 3 bytes per pixel and a step of 2 give 6. The product is formed in 64 bits and then
  // limited to what the record can hold.
  return {{.input_type = input.input_type(),
           .element_size = 1,
           .pixel_offset = Saturate<int32_t>(int64_t{input.pixel_offset()} * setup.line_step),
           .intent_offset = 0,
           .h_size_max = setup.print_width},
          {.output_type = setup.output_type,
           .media_type = setup.media_type,
           .intent_type = kDefaultDocType,
           .cm_sub_type = OrElse(setup.cm_sub_type, 0),
           .ht_type = setup.lpHTStruct->halftone_type,
           .h_resolution = setup.prt_resolution.x,
           .v_resolution = setup.prt_resolution.y,
           .bit_per_color = OrElse(setup.bits_per_color, buffer.BitsPerDot()),
           .ht_sub_type = OrElse(setup.ht_sub_type, 0),
           .h_expansion = buffer.HExpansion(),
           .v_expansion = 1},
          Options(setup, calibration_file)};
}

EngineRecords ChannelRecords(EngineRecords records, int channels) {
  // Ink planes come straight from the source. Anything else has been through the main instance,
  // which has widened it already.
  if (records.image.input_type < DQM_INPUT_INKS) {
    records.image.pixel_offset = 1;
    // Must come before the expansion is reset, which it still reads: a width of 5000 with an
    // expansion of 2 becomes 10000 with an expansion of 1.
    records.image.h_size_max =
        Saturate<int32_t>(int64_t{records.image.h_size_max} * records.halftone.h_expansion);
    records.halftone.h_expansion = 1;
  }
  // The ink count is part of the input type. It is set last because the test above needs the main
  // instance's type.
  records.image.input_type = DQM_INPUT_INKS + channels;
  return records;
}

// Values are matched to the formats by position, so a new field needs its place in both. Blocks
// behind pointers are logged as addresses only.
void LogRecords(const EngineRecords& records, const void* context, int flags) {
  constexpr char kTitle[] = "CHalftone::HalftoneInit()";
  const auto& [image, out, option] = records;
  _DEBUG_MESSAGE_X(kTitle,
                   "input_type = %d\nelement_size = %d\npixel_offset = %d\nintent_offset = %d\n"
                   "h_size_max = %d\n",
                   image.input_type, image.element_size, image.pixel_offset, image.intent_offset,
                   image.h_size_max);
  _DEBUG_MESSAGE_X(kTitle,
                   "output_type = %d\nmedia_type = %d\nintent_type = %d\ncm_sub_type = %d\n"
                   "ht_type = %d\nh_resolution = %d\nv_resolution = %d\nbit_per_color = %d\n"
                   "ht_sub_type = %d\nh_expansion = %d\nv_expansion = %d\n",
                   out.output_type, out.media_type, out.intent_type, out.cm_sub_type, out.ht_type,
                   out.h_resolution, out.v_resolution, out.bit_per_color, out.ht_sub_type,
                   out.h_expansion, out.v_expansion);
  const DQM_COLOR_ADJUST_INFO& color = option.color_adjust;
  _DEBUG_MESSAGE_X(kTitle,
                   "gamma = %d\nbrightness = %d\ncontrast = %d\nsaturation = %d\nr_strength = %d\n"
                   "g_strength = %d\nb_strength = %d\n",
                   color.gamma, color.brightness, color.contrast, color.saturation,
                   color.r_strength, color.g_strength, color.b_strength);
  const DQM_MGZT_ADJUST_INFO& photo = option.mgzt_adjust;
  _TEST_MESSAGE_X(
      "circle_x = %d\ncircle_y = %d\nmono_gamma = %d\nmono_brightness = %d\nmono_contrast = %d\n"
      "shadow_tonality = %d\nhighlight_tonality = %d\nmax_od = %d\nhighlight_point = %d\n",
      photo.circle_x, photo.circle_y, photo.mono_gamma, photo.mono_brightness, photo.mono_contrast,
      photo.shadow_tonality, photo.highlight_tonality, photo.max_od, photo.highlight_point);
  for (int ink = 0; ink < DQM_MAX_INKS; ++ink) {
    _TEST_MESSAGE_X("multi_duty[%d] = %d\n", ink, option.multi_duty[ink]);
  }
  _TEST_MESSAGE_X(
      "printer_id = %p\ncalib_table = %p\nuser_spec_color = %p\nclear_flag = %d\n"
      "intchg_intent_type = %d\nintchg_clear_flag = %d\nm_lpResourceData = %p\nflags = %d\n",
      option.printer_id, option.calib_table, option.user_spec_color, option.clear_flag,
      option.intchg_intent_type, option.intchg_clear_flag, context, flags);
}

int GetDocType(int intent) {
  constexpr int kOwnTypes[] = {2, 4, 5, 6, 7, 9, 12, 13, 14, 18};
  // A listed intent is its own document type, any other falls back to the default: 7 stays 7, 3
  // becomes 0. The renumbered correction is not in the list, so it is put right afterwards.
  int type = std::ranges::count(kOwnTypes, intent) ? intent : kDefaultDocType;
  if (intent == kRenumberedCorrection) type = kRenumberedDocType;
  _DEBUG_MESSAGE_X("CHalftone::GetDocType()", "doc_type (Intent) = %d", type);
  return type;
}

int GetDQMHtType(int halftone_type) {
  constexpr int kTypes[] = {0, 1, 0, 3, 4, 5, 6};
  // The table is indexed by the page's type: 3 gives 3, while 2, -1 and 7 all give 0, the last two
  // by the range test. The halftone record keeps the page's number, so it has to pass through here
  // before it is compared with an engine constant.
  return halftone_type >= 0 && halftone_type < std::ssize(kTypes) ? kTypes[halftone_type] : 0;
}

}  // namespace kvcg

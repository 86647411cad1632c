// The caller's records as the logs show them.
#include "core/record_text.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "platform/log_file.h"

namespace kvcg {
namespace {

// Debug caption shared by HTSTRUCT3 and MGZT_PARAMS. Their job log caption names the record
// itself, so the two logs head the same text differently; the other records leave debug_caption at
// its default, which is caption.
constexpr const char* kPageCaption = "NARVAPI2::InitPage()";

// Formats into a fixed buffer and returns a copy up to the terminator. vsnprintf cuts what goes
// beyond kMaxLogMessage characters without an error, so the limit holds for one call, and a long
// record is joined from several. A std::string must be passed as c_str(), because the arguments
// are variadic; a temporary such as the result of BitList lives until the full expression ends,
// which covers the call.
KVCG_PRINTF(1) std::string Format(const char* format, ...) {
  char text[kMaxLogMessage + 1];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// What %p takes, also for a function.
template <class T>
const void* Address(T* pointer) {
  // Variadic arguments get no conversion to void*, and a function pointer has no implicit one, so
  // the cast is spelled out. Only the address is used and nothing is read through it, so null is
  // fine.
  return reinterpret_cast<const void*>(pointer);
}

// Reads one byte of a caller's array whose length comes separately. A null array, a count of zero
// or less, or an index past the end gives 0, so callers can print a fixed number of entries. The
// index itself must not be negative.
int ByteOrZero(const BYTE* bytes, int count, int index) {
  return bytes != nullptr && index < count ? bytes[index] : 0;
}

// Names are listed from bit 0 up.
using BitNames = std::span<const std::string_view>;

// The position in the table is the bit number: MW is bit 0 and MONO is bit 18. A name inserted in
// the middle would relabel the bits after it. The length of a name also sets how many underscores
// stand for its cleared bit.
constexpr std::string_view kMwTypeBits[] = {
    "MW",  "SP", "HS",  "NK",  "CL",  "CLAT", "CLFL", "MGZT", "BRS ", "MGZTHPAT",
    "SP2", "Q3", "BPM", "BSM", "KVC", "PR12", "PR13", "CRDI", "MONO"};
// All 32 bits have a name here, from BR at bit 0 to DM at bit 31, so the nameless text is not used
// with this table.
constexpr std::string_view kExOptionBits[] = {
    "BR", "PK", "CP", "PC", "KV", "AC", "CL", "FH", "FV", "BS", "TB", "SP", "DP", "US", "TJ", "BJ",
    "T4", "ST", "CB", "TO", "OD", "SI", "AD", "NJ", "FA", "PL", "BL", "NP", "FD", "NL", "NC", "DM"};
// Four names for a layout of 32 stars: bits 4 to 31 come out as the nameless text, which Describe
// sets to four underscores to match the width of these names.
constexpr std::string_view kExOption2Bits[] = {"BORM", "FMAT", "PHOF", "BINA"};
constexpr std::string_view kPageOptionBits[] = {"NEXTPAGE", "REMAINING_PAGES"};

// Twenty stars for the nineteen names of kMwTypeBits, so the first star, bit 19, comes out as the
// nameless text whether it is set or not.
constexpr std::string_view kTwentyBits = "*:*:*:* *:*:*:*  *:*:*:*  *:*:*:*  *:*:*:*";
constexpr std::string_view kThirtyTwoBits =
    "*:*:*:*: *:*:*:*: *:*:*:*: *:*:*:* *:*:*:*: *:*:*:*: *:*:*:*: *:*:*:*";

// Each star of `layout` becomes a bit, the last one bit 0: its name, or as many underscores.
std::string BitList(uint32_t word, std::string_view layout, BitNames names,
                    std::string_view nameless = "__") {
  // The count of stars is one more than the number of the first bit shown. With the four stars for
  // page_option, a word of 1 gives two nameless pairs for bits 3 and 2, fifteen underscores for
  // REMAINING_PAGES and then NEXTPAGE. A named star must stay below bit 32, or the shift further
  // down would be undefined.
  size_t bit = std::ranges::count(layout, '*');
  std::string list;
  for (const char c : layout) {
    if (c != '*') {
      list += c;
    } else if (--bit >= names.size()) {
      list += nameless;
    } else {
      // The shift binds tighter than the mask, so this tests (word >> bit) & 1. A cleared bit
      // keeps the width of its name, and the columns of two log entries line up.
      list += word >> bit & 1 ? std::string(names[bit]) : std::string(names[bit].size(), '_');
    }
  }
  return list;
}

// Goes through the table in its own order and gives a name or a single underscore for each entry,
// so a place in the list keeps its meaning. Bits outside the table do not show here, but the
// number that Describe prints before the list still has them.
std::string MediaFieldList(uint32_t field) {
  struct Field {
    uint32_t bit;
    const char* name;
  };
  constexpr Field kFields[] = {
      {MEDIAOPT_QMF_MEDIA_ID, "QMF_MEDIA_ID"},   {MEDIAOPT_FEED_SEQUENCE, "FEED_SEQUENCE"},
      {MEDIAOPT_DUTY_MULTI, "DUTY_MULTI"},       {MEDIAOPT_THICK_001, "THICK_001"},
      {MEDIAOPT_EJECT_ROLLER, "EJECT_ROLLER"},   {MEDIAOPT_TOP_MARGIN, "TOP_MARGIN"},
      {MEDIAOPT_PAGE_MARGIN, "PAGE_MARGIN"},     {MEDIAOPT_AUTO_DP_DOC, "AUTO_DP_DOC"},
      {MEDIAOPT_OVERPRINT, "OVERPRINT"},         {MEDIAOPT_ROLL_TENSION, "ROLL_TENSION"},
      {MEDIAOPT_AUTO_DP_DELAY, "AUTO_DP_DELAY"}, {MEDIAOPT_FEED_ROLLER, "FEED_ROLLER"},
      {MEDIAOPT_PALATEN_GAP, "PALATEN_GAP"},     {MEDIAOPT_PAGE_DELAY, "PAGE_DELAY"},
      {MEDIAOPT_CUT_ADJUST, "CUT_ADJUST"},       {MEDIAOPT_VACUUM, "VACUUM"},
      {MEDIAOPT_THICK_01, "THICK_01"},           {MEDIAOPT_PATH_DELAY, "PATH_DELAY"},
      {MEDIAOPT_FEED_OFFSET, "FEED_OFFSET"},     {MEDIAOPT_DUTY, "DUTY"},
  };
  std::string list;
  for (const Field& known : kFields) list.append(":").append(field & known.bit ? known.name : "_");
  // Each entry was added with a colon before it, and this drops the first one. The table is not
  // empty, so there is a character to drop.
  return list.substr(1);
}

}  // namespace

// Gathers the lines that both logs share and adds the last field in two forms at the end. After an
// upgrade prt.version is the current version, so input_version is the only trace of what the
// caller stated.
RecordText Describe(const PRTSTRUCT3& prt, int input_version) {
  std::string text = Format(
      "[PRTSTRUCT3]\nversion(input) = %d\nversion(Ondel) = %d\n"
      "src_format (0:GRAY, 1:RGB, 2:BGR, 3:XRGB, 7:RGBX) = %d\n"
      "prt_format (0:MONO 1:CMYK 3:CMYKcm 4:CMYKcmDY 6:CMYKcmLk 7:CMYKRVCl 8:CMYKRV 9:CMYKcmLkLLk "
      "10:CMYmkRVClpk \n             11:CMYKC2M2 12:CMYKROrCl 13:CMYKROr 14:CMYmkROrClpk "
      "15:CMYKcmOrGr 16:CMYKcmLkLLkOrGr)        = %d\n",
      input_version, prt.version, prt.src_format, prt.prt_format);
  // The lambda holds text by reference and appends at once, so the order of the calls below is the
  // order of the lines in the log.
  const auto add_point = [&](const char* name, POINT point) {
    text += Format("%s = (%d, %d)\n", name, point.x, point.y);
  };
  add_point("src_resolution", prt.src_resolution);
  add_point("prt_resolution", prt.prt_resolution);
  add_point("src_paper_size", prt.src_paper_size);
  add_point("src_print_area", prt.src_print_area);
  add_point("src_print_area_ex", prt.src_print_area_ex);
  add_point("src_margin", prt.src_margin);
  text += Format("media_type (KVDM_MEDIA) = %d\nbit_p_color = %d\nnum_copy = %d\n", prt.media_type,
                 prt.bit_p_color, prt.num_copy);
  // Each mask is printed as names and as a hex number, so a set bit without a name can still be
  // found in the number.
  text += Format("mw_type ((%s) = %4x\nex_option (%s) = %4x\n",
                 BitList(prt.mw_type, kTwentyBits, kMwTypeBits).c_str(), prt.mw_type,
                 BitList(prt.ex_option, kThirtyTwoBits, kExOptionBits).c_str(), prt.ex_option);
  // Pointers to data are logged as addresses. A string logged by its content goes through OrNull
  // first, since passing a null pointer for %s is undefined.
  text += Format(
      "printer_ID = %d\nbin_ID = %d\npaper_ID = %d\n"
      "head_ID = %d, lpRemoteCmd = 0x%p, lut_format = %d, lpCutCmdData = 0x%p\n"
      "trim_left_margin = %d\nlpSBString = 0x%p, lpSBString(string) = %s\n",
      prt.printer_ID, prt.bin_ID, prt.paper_ID, prt.head_ID, Address(prt.lpRemoteCmd),
      prt.lut_format, Address(prt.lpCutCmdData), prt.trim_left_margin, Address(prt.lpSBString),
      OrNull(prt.lpSBString));
  text += Format(
      "lpMediaOpt = 0x%p\nlpJobData = 0x%p\nlpTrimInfo = 0x%p\nout_tray_ID = %d\n"
      "lpHeadInfo = 0x%p\nex_option2 (%s) = %4x\n",
      Address(prt.lpMediaOpt), Address(prt.lpJobData), Address(prt.lpTrimInfo), prt.out_tray_ID,
      Address(prt.lpHeadInfo),
      BitList(prt.ex_option2, kThirtyTwoBits, kExOption2Bits, "____").c_str(), prt.ex_option2);
  text += Format(
      "lpszVRB_File = %s\nlpBRSData = 0x%p\nlpInkInfo_Tbl = 0x%p\nlpCheckFunc  = 0x%p\n"
      "lpIsv = 0x%p\n",
      OrNull(prt.lpszVRB_File), Address(prt.lpBRSData), prt.lpInkInfo_Tbl, Address(prt.lpCheckFunc),
      prt.lpIsv);
  // Only quality_type differs between the logs: a value of 16 reads 16 in the job log and 0x10 in
  // the debug log. debug_caption is not given and so takes caption.
  return {.caption = "NARVAPI2::PRTSTRUCT3",
          .text = text + Format("quality_type = %d\n\n", prt.quality_type),
          .debug_text = text + Format("quality_type = 0x%x\n\n", prt.quality_type)};
}

RecordText Describe(const MEDIAOPT& media, int input_version) {
  std::string duties;
  // Each duty brings its own comma, so values of 100 and 90 start the string as ,100,90 and the
  // print below has to skip one character.
  for (const int duty : media.multi_duty) duties += Format(",%d", duty);
  std::string text = Format(
      "[MEDIAOPT]\n version(input)\t= %d\n version(Ondel)\t= %d\n field\t= %d (%s)\n duty\t= %d\n"
      " feeding_offset\t= %d\n path_delay_time\t= %d\n paper_thickness\t= %d\n"
      " vacuum_intensity\t= %d\n cutting_adjustment\t= %d\n page_delay_time\t= %d\n",
      input_version, media.version, media.field, MediaFieldList(media.field).c_str(), media.duty,
      media.feeding_offset, media.path_delay_time, media.paper_thickness, media.vacuum_intensity,
      media.cutting_adjustment, media.page_delay_time);
  // multi_duty is an array of fixed size, so duties has at least one comma and c_str() + 1 stays
  // inside the string. std::size keeps the printed length in step with the declaration.
  text += Format(
      " platen_gap_mode\t= %d\n feed_roller_type\t= %d\n auto_dp_delay_time\t= %d\n"
      " roll_tension_mode\t= %d\n num_overprint\t= %d\n auto_dp_doc_type\t= %d\n"
      " page_margin\t= %d\n top_margin\t= %d\n eject_roller\t= %d\n multi_duty[%zu]\t= {%s}\n"
      " user_media_number\t= %d\n",
      media.platen_gap_mode, media.feed_roller_type, media.auto_dp_delay_time,
      media.roll_tension_mode, media.num_overprint, media.auto_dp_doc_type, media.page_margin,
      media.top_margin, media.eject_roller, std::size(media.multi_duty), duties.c_str() + 1,
      media.user_media_number);
  // Both logs show the same two values here and differ in the spacing after the labels.
  return {.caption = "NARVAPI2::MEDIAOPT",
          .text = text + Format(" feed_sequence\t= %d\n qmf_media_id = %d\n", media.feed_sequence,
                                media.qmf_media_id),
          .debug_text = text + Format(" feed_sequence\t\t= %d\n qmf_media_id\t\t= %d\n",
                                      media.feed_sequence, media.qmf_media_id)};
}

RecordText Describe(const JOBDATA& job, int input_version) {
  // An ink set that is absent or one byte long shows 0 for what it lacks. NumInkSetData is printed
  // as well and tells a real 0 from a missing byte.
  const auto ink = [&](int i) { return ByteOrZero(job.lpInkSetData, job.NumInkSetData, i); };
  std::string hdd;
  // Eight entries are shown whatever NumHDDOption says: those past the count read as 0, and a
  // ninth option or later is left out.
  for (int i = 0; i < 8; ++i) {
    hdd += Format(",%2xh", ByteOrZero(job.lpHDDOption, job.NumHDDOption, i));
  }
  std::string text = Format(
      "[JOBDATA]\n version(input)\t= %d\n version(Ondel)\t= %d\n lpInkSetData\t= 0x%p\n"
      " NumInkSetData = %d\n InkSetData[0],InkSetData[1] = (0x%2x, 0x%2x)\n",
      input_version, job.version, Address(job.lpInkSetData), job.NumInkSetData, ink(0), ink(1));
  text += Format(
      " lpszOwnerName\t= %s\n OwnerNameSize\t= %d\n lpszDocName\t= %s\n DocNameSize\t= %d\n"
      " lpszHostName  = %s\n HostNameSize\t= %d\n HostNameType\t= %d\n dwJobID     \t= 0x%08x\n",
      OrNull(job.lpszOwnerName), job.OwnerNameSize, OrNull(job.lpszDocName), job.DocNameSize,
      OrNull(job.lpszHostName), job.HostNameSize, job.HostNameType, job.dwJobID);
  text += Format(
      " lpszVenderInfo= %s\n VenderInfoSize= %d\n lpszOsVerInfo = %s\n OsVerInfoSize = %d\n"
      " lpszMediaInfo = %s\n MediaInfoSize = %d\n",
      OrNull(job.lpszVenderInfo), job.VenderInfoSize, OrNull(job.lpszOsVerInfo), job.OsVerInfoSize,
      OrNull(job.lpszMediaInfo), job.MediaInfoSize);
  text += Format(
      " lpHDDOption = %p\n NumHDDOption = %d\n lpHDDOption[0]-[7] = (%s)\n"
      " DisablePrinterErrorCheck = %d\n",
      Address(job.lpHDDOption), job.NumHDDOption, hdd.c_str() + 1, job.DisablePrinterErrorCheck);
  // The two members left out take their defaults, which copy the caption and the text. This works
  // because members are initialized in the order of their declaration.
  return {"NARVAPI2::JOBDATA", text};
}

// The tables are logged as addresses alone; the parameters behind lpMGZT_params have a Describe of
// their own.
RecordText Describe(const HTSTRUCT3& page, int input_version) {
  std::string text = Format(
      "[HTSTRUCT3]\nversion(input) = %d\nversion(Ondel) = %d\n"
      "color_correction (0:P, 2:G, 4:NONE, 5:E_P, 6:ERGB, 7:MGZT, 10:AT, 11:AT2) = %d\n"
      "doRotation = %d\nhalftone_type (0:NONE, 1:DIFF, 2:CLUST, 3:DISPERS) = %d\n",
      input_version, page.version, page.color_correction, page.doRotation, page.halftone_type);
  text += Format(
      "brightness = %d\ncontrast = %d\nsaturation = %d\nr_strength = %d\ng_strength = %d\n"
      "b_strength = %d\ngamma = %d\nOsCMM = %d\n",
      page.brightness, page.contrast, page.saturation, page.r_strength, page.g_strength,
      page.b_strength, page.gamma, page.OsCMM);
  text += Format(
      "lpID_Tbl = 0x%p\nlpCalibratePro = 0x%p\nlpIwf_Tbl = 0x%p\nlpSMBidx_Tbl = 0x%p\n"
      "lpSMBCalibrate_Tbl = 0x%p\nlpMGZT_params= 0x%p\n",
      page.lpID_Tbl, page.lpCalibratePro, page.lpIwf_Tbl, page.lpSMBidx_Tbl,
      Address(page.lpSMBCalibrate_Tbl), Address(page.lpMGZT_params));
  text += Format("page_option (%s) = %4x\nremaining_pages = %d\n",
                 BitList(page.page_option, "*:*:*:*", kPageOptionBits).c_str(), page.page_option,
                 page.remaining_pages);
  return {"NARVAPI2::HTSTRUCT3", text, kPageCaption};
}

RecordText Describe(const ONDELOPT& option) {
  return {"NARVAPI2::ONDELOPT",
          Format("[ONDELOPT]\nlpszHT_File = %s\nlpszMW_File = %s\nlppszRsc_File[0] = %s\n"
                 "lppszRsc_File = 0x%p\nNumRsc = %d\nlpfuncSpool = 0x%p\nhParam = 0x%p\n",
                 OrNull(option.lpszHT_File), OrNull(option.lpszMW_File), option.lppszRsc_File[0],
                 Address(option.lppszRsc_File), option.NumRsc, Address(option.lpfuncSpool),
                 option.hParam)};
}

RecordText Describe(const CUTCMD& cut) {
  // The names carry their own spaces, so a known option reads like ( ONECUT ) and one outside the
  // three leaves empty parentheses after its number.
  const char* name = cut.cut_option == CUTCMD_ONECUT     ? " ONECUT "
                     : cut.cut_option == CUTCMD_TWOCUT   ? " TWOCUT "
                     : cut.cut_option == CUTCMD_PANORAMA ? " PANORAMA "
                                                         : "";
  return {"NARVAPI2::CUTCMD",
          Format("[CUTCMD]\n version\t= %d\n cut_option\t= %d(%s)\n top\t= %d\n bottom\t= %d\n",
                 cut.version, cut.cut_option, name, cut.top, cut.bottom)};
}

RecordText Describe(const TRIMINFO& trim) {
  return {"NARVAPI2::TRIMINFO",
          Format("[TRIMINFO]\n version\t= %d\n src_t4base_parea = (%d, %d)\n"
                 " src_t4base_parea_ex = (%d, %d)\n layout_offset = (%d, %d)\n",
                 trim.version, trim.src_t4base_parea.x, trim.src_t4base_parea.y,
                 trim.src_t4base_parea_ex.x, trim.src_t4base_parea_ex.y, trim.layout_offset.x,
                 trim.layout_offset.y)};
}

RecordText Describe(const BRSDATA& data) {
  // The conditional operator evaluates only the side it chooses, so for version 2 or lower the two
  // name members are not read and OrNull gets null instead.
  const bool named = data.version > 2;  // older records end before the names
  return {"NARVAPI2::BRSDATA",
          Format("[BRSDATA]\n version\t= %d\n lpszBRS_File = %s\n lpszCalibFile = %s\n"
                 " lpszCDG_File = %s\n lpRasterCalibData = 0x%p\n nRasterCalibDataSize = %d\n"
                 " lpIMSCalibData = 0x%p\n nIMSCalibDataSize = %d\n lpszPrinterName = %s\n"
                 " lpszDirectoryPath = %s\n",
                 data.version, OrNull(data.lpszBRS_File), OrNull(data.lpszCalibFile),
                 OrNull(data.lpszCDG_File), Address(data.lpRasterCalibData),
                 data.nRasterCalibDataSize, Address(data.lpIMSCalibData), data.nIMSCalibDataSize,
                 OrNull(named ? data.lpszPrinterName : nullptr),
                 OrNull(named ? data.lpszDirectoryPath : nullptr))};
}

RecordText Describe(const MGZT_PARAMS& photo) {
  return {"NARVAPI2::MGZT_PARAMS",
          Format("[MGZT_PARAMS]\nversion\t= %d\ncircle_x, circle_y = ( %d , %d )\n"
                 "mono_gamma\t= %d\nmono_brightness = %d\nmono_contrast = %d\n"
                 "shadow_tonality = %d\nhighlight_tonality = %d\nmax_od = %d\n"
                 "highlight_point = %d\n",
                 photo.version, photo.circle_x, photo.circle_y, photo.mono_gamma,
                 photo.mono_brightness, photo.mono_contrast, photo.shadow_tonality,
                 photo.highlight_tonality, photo.max_od, photo.highlight_point),
          kPageCaption};
}

}  // namespace kvcg

// The core interface with edited records, rectangles, pixel formats and orders of calls.
#include <algorithm>
#include <array>

#include "core/page_geometry.h"
#include "core/record_upgrade.h"
#include "fuzz/support/job_files.h"
#include "fuzz/support/target.h"
#include "imaging/pixel_format.h"
#include "platform/arithmetic.h"
#include "tools/filter/core_job.h"

namespace kvcg::fuzz {
namespace {

using namespace tools;

// Run indexes this array with the sample number and SampleCount returns its length, so an added
// language becomes a sample of its own.
constexpr PrinterLanguage kLanguages[] = {PrinterLanguage::kLanguage2, PrinterLanguage::kLanguage3,
                                          PrinterLanguage::kPage, PrinterLanguage::kRaster};
// The unedited page. PrintBand gives each of its two bands half the height, 10 rows, so that
// together they cover all 20.
constexpr POINT kArea{24, 20};

// A caller may ask for a page that takes gigabytes and hours. Such sizes are cut down to these; one
// that the library has to refuse is left as it is.
constexpr int kWidestPage = 1 << 12;
constexpr int kLongestPage = 1 << 11;
constexpr int kLargestBand = 200;
constexpr int kLargestRatio = 32;

// A remainder rather than a clamp, so the sign survives: where kMaxWidth admits them, 5000 becomes
// 904, -5000 becomes -904 and 4096 becomes 0.
void Bound(POINT& size) {
  if (size.x >= -kMaxWidth && size.x <= kMaxWidth) size.x %= kWidestPage;
  if (size.y >= -kMaxLength && size.y <= kMaxLength) size.y %= kLongestPage;
}

// Holds the enlargement of one axis to 32 times. The division is whole, so a source of 300 keeps a
// printer value of 9899 (quotient 32), while 9900 (quotient 33) is cut to 9600. A source of 0 or
// below is left alone, which also keeps the division from dividing by zero, and so is a printer
// value above 0xFFFF.
void BoundRatio(LONG source, LONG& printer) {
  constexpr int kHighestResolution = 0xFFFF;
  if (source > 0 && printer <= kHighestResolution && printer / source > kLargestRatio) {
    printer = source * kLargestRatio;
  }
}

// The pixels of a band, in blocks of exactly their size.
class Bitmap {
 public:
  // Sizes each plane from the format. For 24 pixels of three 8-bit components a row is 72 bytes in
  // one plane, or 24 bytes in each of three planes. Padding is added to that and may be negative,
  // which makes the pitch shorter than the row; a sum below 0 becomes 0. A format without a known
  // layout gets kMaxComponents.
  Bitmap(int src_format, POINT size, int padding, uint32_t seed) {
    const SourceLayout source = SplitSourceFormat(src_format);
    const auto layout = FindPixelLayout(source.format);
    const int components = layout ? layout->size : kMaxComponents;
    const int planes = source.bPlanarFormat ? components : 1;
    const int row_bytes = size.x * components / planes * (source.b16BitColorMode ? 2 : 1);
    const uint32_t pitch = std::max(row_bytes + padding, 0);
    for (int i = 0; i < planes; ++i) {
      m_pointers.push_back(m_planes.emplace_back(Pixels(pitch * size.y, seed + i)).data());
    }
    // Filled in after the loop, because each push_back may move the array that m_pointers.data()
    // returns.
    record = {pitch, m_pointers[0], source.bPlanarFormat ? m_pointers.data() : nullptr};
  }

  void Fill(uint8_t value) {
    for (Block& plane : m_planes) std::ranges::fill(plane, value);
  }

  // Points into the two vectors below, so it is good only while this Bitmap lives, and a copied
  // Bitmap would still refer to the planes of the first.
  BANDBMP record;

 private:
  std::vector<Block> m_planes;
  std::vector<uint8_t*> m_pointers;
};

// The edits name the records by these fields.
struct Records {
  // The default member initialisers have run before this body, so the Vary methods can already
  // hang trim, media and the other members on job and page. Monochrome is applied before the
  // records are copied out, so that edits start from the changed values.
  Records(PrinterLanguage language, bool monochrome, Edits& edits) : edits(edits) {
    CoreRecords records = MakeCoreRecords(language, kArea);
    if (monochrome) MakeMonochrome(records);
    job = records.job;
    page = records.page;
    VaryJob();
    VaryGeometry();
    VaryMedia();
    VaryJobData();
    VaryAttachments();
    VaryPage();
  }
  // job and page point at members of this same object; a copy would go on pointing at the ones of
  // the original.
  Records(const Records&) = delete;

  // Each bit can be turned over by itself, so that the bits of two inputs add up.
  void VaryBits(const std::string& name, uint32_t& word, int bits) {
    for (int bit = 0; bit < bits; ++bit) {
      // The flag is widened to an unsigned word before the shift, which keeps bit 31 well defined.
      // Flipping rather than setting means a flag can also clear a bit: 5 with bit 0 flipped is 4.
      word ^= uint32_t{edits.Flag(name + "." + std::to_string(bit))} << bit;
    }
  }

  void VaryJob() {
    KVCG_VARY(job.version, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    edits.Vary("format", job.src_format,
               {0,   1,   2,   3,    4,    7,    8,    10,   101,  104,  106,  112,
                132, 135, 138, 1000, 1001, 1002, 1004, 1007, 1104, 1132, 1135, 1138});
    KVCG_VARY(job.prt_format, 0, 1, 3, 101);
    KVCG_VARY(job.lut_format, 0, 1, 104);
    KVCG_VARY(job.media_type);
    KVCG_VARY(job.bit_p_color, 1);
    KVCG_VARY(job.num_copy);
    KVCG_VARY(job.printer_ID, 279);
    KVCG_VARY(job.bin_ID, 4, 256, 257, 264, 279, 531);
    KVCG_VARY(job.paper_ID);
    KVCG_VARY(job.head_ID);
    KVCG_VARY(job.trim_left_margin);
    KVCG_VARY(job.out_tray_ID);
    KVCG_VARY(job.quality_type);
    // Only the low 19 bits can change here; those above keep the value from MakeCoreRecords.
    VaryBits("mw_type", job.mw_type, 19);
    VaryBits("ex_option", job.ex_option, 32);
    VaryBits("ex_option2", job.ex_option2, 7);
  }

  void VarySize(const std::string& name, POINT& size) {
    edits.Vary(name + ".x", size.x);
    edits.Vary(name + ".y", size.y);
    Bound(size);
  }

  void VaryGeometry() {
    for (const auto& [name, resolution] : {std::pair{"resolution.source", &job.src_resolution},
                                           {"resolution.printer", &job.prt_resolution}}) {
      const Edits::Known known = {75, 150, 300, 360, 600, 720, 1200, 2400};
      // One edit moves both axes together, and the two after it can then set them apart.
      // BoundRatio has to wait until all of them are done, as it compares the final source and
      // printer values.
      resolution->x = resolution->y = static_cast<LONG>(edits.Value(name, resolution->x, known));
      edits.Vary(name + std::string(".x"), resolution->x, known);
      edits.Vary(name + std::string(".y"), resolution->y, known);
    }
    BoundRatio(job.src_resolution.x, job.prt_resolution.x);
    BoundRatio(job.src_resolution.y, job.prt_resolution.y);
    VarySize("size.paper", job.src_paper_size);
    VarySize("size.area", job.src_print_area);
    // Copied after the area has been edited and bounded, so the two areas agree unless the second
    // is edited by itself.
    job.src_print_area_ex = job.src_print_area;
    VarySize("size.area_ex", job.src_print_area_ex);
    VarySize("size.margin", job.src_margin);

    // Starts from the edited areas, so an attached trim record fits the job until its own sizes
    // are edited.
    trim = {1, job.src_print_area, job.src_print_area_ex, {}};
    if (!edits.Flag("attached.trim")) return;
    job.lpTrimInfo = &trim;
    edits.Vary("size.trim_version", trim.version);
    VarySize("size.trim", trim.src_t4base_parea);
    VarySize("size.trim_ex", trim.src_t4base_parea_ex);
    VarySize("size.layout_offset", trim.layout_offset);
  }

  void VaryMedia() {
    if (!edits.Flag("attached.media")) return;
    job.lpMediaOpt = &media;
    media.version = MEDIAOPT_VERSION;
    media.duty = 1024;
    std::ranges::fill(media.multi_duty, 1024);
    VaryBits("media_field", media.field, 24);
    KVCG_VARY(media.version);
    KVCG_VARY(media.duty);
    KVCG_VARY(media.feeding_offset);
    KVCG_VARY(media.path_delay_time);
    KVCG_VARY(media.paper_thickness);
    KVCG_VARY(media.vacuum_intensity);
    KVCG_VARY(media.cutting_adjustment);
    KVCG_VARY(media.page_delay_time);
    KVCG_VARY(media.platen_gap_mode);
    KVCG_VARY(media.feed_roller_type);
    KVCG_VARY(media.auto_dp_delay_time);
    KVCG_VARY(media.roll_tension_mode);
    KVCG_VARY(media.num_overprint);
    KVCG_VARY(media.auto_dp_doc_type);
    KVCG_VARY(media.page_margin);
    KVCG_VARY(media.top_margin);
    KVCG_VARY(media.eject_roller);
    KVCG_VARY(media.multi_duty[0]);
    KVCG_VARY(media.user_media_number);
    KVCG_VARY(media.feed_sequence);
    KVCG_VARY(media.qmf_media_id);
  }

  // As many bytes as the size says, none for a size below 0. Text has a closing zero after them,
  // and may have an earlier one.
  template <class Character>
  void Attach(const char* name, const Character*& text, int32_t& size) {
    // A size of 5 gives text a block of 6 bytes and other data one of 5. A size of -1 gives text
    // just the closing zero and other data an empty block.
    size = edits.Between(name, 5, -1, 70000);
    constexpr bool kIsText = std::is_same_v<Character, char>;
    Block& bytes = texts.emplace_back(std::max(size, 0) + kIsText, 'a');
    // Both assignments take effect: the last byte becomes zero, and with the flag the first one
    // too. Without the test for text, back() could be called on an empty block.
    if (kIsText) bytes.back() = bytes[edits.Flag("data.early_end") ? 0 : bytes.size() - 1] = 0;
    text = reinterpret_cast<const Character*>(bytes.data());
  }

  void VaryJobData() {
    if (!edits.Flag("attached.job_data")) return;
    job.lpJobData = &data;
    data.version = JOBDATA_VERSION;
    KVCG_VARY(data.version);
    KVCG_VARY(data.HostNameType);
    KVCG_VARY(data.dwJobID);
    KVCG_VARY(data.DisablePrinterErrorCheck);
    Attach("data.ink_set", data.lpInkSetData, data.NumInkSetData);
    Attach("data.owner", data.lpszOwnerName, data.OwnerNameSize);
    Attach("data.document", data.lpszDocName, data.DocNameSize);
    Attach("data.host", data.lpszHostName, data.HostNameSize);
    Attach("data.vendor", data.lpszVenderInfo, data.VenderInfoSize);
    Attach("data.system", data.lpszOsVerInfo, data.OsVerInfoSize);
    Attach("data.media", data.lpszMediaInfo, data.MediaInfoSize);
    Attach("data.disk", data.lpHDDOption, data.NumHDDOption);
  }

  const char* String(const char* name, std::string_view text) {
    // The zero is added after the edit, so the string is terminated whatever the edit did.
    // Shrinking asks for a block that ends right behind that zero. The returned pointer relies on
    // a Block keeping its storage when texts grows and moves it.
    Block& string = texts.emplace_back(edits.Edited(name, AsBytes(text)));
    string.push_back(0);
    string.shrink_to_fit();
    return reinterpret_cast<const char*>(string.data());
  }

  void VaryAttachments() {
    if (edits.Flag("attached.cut")) {
      job.lpCutCmdData = &cut;
      KVCG_VARY(cut.version);
      KVCG_VARY(cut.cut_option, CUTCMD_TWOCUT, CUTCMD_PANORAMA);
      KVCG_VARY(cut.top);
      KVCG_VARY(cut.bottom);
    }
    if (edits.Flag("attached.remote")) {
      job.lpRemoteCmd = &remote;
      Attach("data.remote", remote.lpData, remote.nSize);
    }
    if (edits.Flag("attached.head")) {
      job.lpHeadInfo = &head;
      // head already holds the address of these bytes, so editing them in place is enough.
      edits.VaryEach("data.head", head_bytes);
    }
    if (edits.Flag("attached.shifts")) job.lpSBString = String("data.shifts", "SB:00:01-2 316");
    if (edits.Flag("attached.banding")) job.lpBRSData = &banding;
  }

  void VaryPage() {
    KVCG_VARY(page.version, 1, 2, 3, 4);
    KVCG_VARY(page.color_correction, 2, 4, 5, 6, 7, 10, 11);
    KVCG_VARY(page.doRotation, 1);
    KVCG_VARY(page.halftone_type, 5, 6);
    KVCG_VARY(page.brightness, -25, 25);
    KVCG_VARY(page.contrast, -25, 25);
    KVCG_VARY(page.saturation, -25, 25);
    KVCG_VARY(page.r_strength);
    KVCG_VARY(page.g_strength);
    KVCG_VARY(page.b_strength);
    KVCG_VARY(page.gamma);
    KVCG_VARY(page.OsCMM);
    KVCG_VARY(page.page_option, 1, 2, 3);
    KVCG_VARY(page.remaining_pages);
    if (!edits.Flag("attached.photo")) return;
    page.lpMGZT_params = &photo;
    KVCG_VARY(photo.version);
    KVCG_VARY(photo.circle_x);
    KVCG_VARY(photo.mono_gamma);
    KVCG_VARY(photo.highlight_point);
  }

  Edits& edits;
  PRTSTRUCT3 job;
  HTSTRUCT3 page;
  TRIMINFO trim{};
  MEDIAOPT media{};
  JOBDATA data{};
  CUTCMD cut{1, CUTCMD_ONECUT, 0, 0};
  REMOTECMD remote{};
  std::array<BYTE, 2> head_bytes = {1, 0};
  // Takes the address of head_bytes, which is declared first and is therefore built by now.
  HEADINFO head{1, head_bytes.data()};
  BRSDATA banding{};
  MGZT_PARAMS photo{1, 0, 0, 220, 0, 0, 0, 0, 0, 0};
  // Owns what the text and data pointers in the records refer to, so it has to live as long as the
  // job uses them.
  std::vector<Block> texts;
};

// Draws band 0 or 1 with its edits under names such as "band1.width". Unedited, band 1 covers the
// rectangle 0, 10, 24, 20. The bitmap is built for the same size as the rectangle, while the clip
// can be edited to reach beyond both.
ERR_CODE PrintBand(const CoreJob& job, int src_format, int number, Edits& edits) {
  const std::string name = "band" + std::to_string(number) + ".";
  const POINT size{edits.Between(name + "width", kArea.x, 0, kLargestBand),
                   edits.Between(name + "height", kArea.y / 2, 0, kLargestBand)};
  Bitmap bitmap(src_format, size, edits.Between(name + "padding", 0, -2, 9), edits.Seed() + number);
  if (edits.Flag(name + "white")) bitmap.Fill(255);

  POINT corner{0, number * kArea.y / 2};
  edits.Vary(name + "left", corner.x);
  edits.Vary(name + "top", corner.y);
  // An edited corner can be any LONG, so the sum is made in 64 bits and held to the range of LONG
  // instead of overflowing.
  const auto beyond = [](LONG start, LONG length) {
    return Saturate<LONG>(int64_t{start} + length);
  };
  RECT band{corner.x, corner.y, beyond(corner.x, size.x), beyond(corner.y, size.y)};
  if (edits.Flag(name + "upside_down")) std::swap(band.top, band.bottom);

  // Counts from the corner of the band, not of the page: it starts at 0 for band 1 as well.
  RECT clip{0, 0, size.x, size.y};
  edits.Vary(name + "clip.left", clip.left);
  edits.Vary(name + "clip.top", clip.top);
  edits.Vary(name + "clip.right", clip.right);
  edits.Vary(name + "clip.bottom", clip.bottom);

  OSDEP3 frame{0, 64, 0, 0, 0, 0};
  KVCG_VARY(frame.wCMD);
  KVCG_VARY(frame.ImageFrameSize);
  KVCG_VARY(frame.FrameExtraX);
  KVCG_VARY(frame.FrameExtraY);
  return BandOut(job.handle(), &clip, &bitmap.record, nullptr, &band,
                 edits.Flag("attached.frame") ? &frame : nullptr);
}

// Run offers the numbers 0 to 8 as edits, so a new call needs its number in that list too. kBand0
// and kBand1 must stay neighbours, because the band number is the difference from kBand0.
enum Call { kNothing, kPage, kBand0, kBand1, kEndPage, kAbortPage, kInkAmount, kReset, kChange };

}  // namespace

int SampleCount() { return std::size(kLanguages); }

// Returns true only if every call succeeded. records and printer are declared before job and so
// outlive it, which the job needs: its callback refers to printer.
bool Run(int sample, Edits& edits) {
  Calibrate(edits.Flag("attached.calibration"), edits);
  const auto colors = static_cast<Colors>(edits.Choice("sample.colors", 3));
  Records records(kLanguages[sample], colors == Colors::kBlack, edits);
  Printer printer(edits);
  CoreJob job(WriteFile("sample.res", JobResources(colors, edits).Finish()),
              [&](Bytes bytes) { return printer.Take(bytes.data(), bytes.size()); });
  if (job.Start(records.job) != 0) return false;

  const auto make = [&](int call) {
    std::vector<uint32_t> ink(12);
    switch (call) {
      case kPage:
        return job.StartPage(records.page);
      case kBand0:
      case kBand1:
        return PrintBand(job, records.job.src_format, call - kBand0, edits);
      case kEndPage:
        return TerminatePage(job.handle());
      case kAbortPage:
        return job.EndPage(true);
      case kInkAmount:
        return GetInkAmount(job.handle(), ink.data());
      case kChange:
        // Flips the lowest bit, so that this reset brings a different paper while kReset repeats
        // the record as it is; a second change brings the first paper back.
        records.job.paper_ID ^= 1;
        [[fallthrough]];
      case kReset:
        return job.Reset(records.job);
      default:
        // kNothing and numbers outside the enumeration count as success.
        return 0;
    }
  };

  // A failure ends nothing: a careless caller goes on.
  bool printed = true;
  const int pages = edits.Between("calls.pages", 1, 0, 3);
  for (int page = 0; page < pages; ++page) {
    // The two idle slots let an edit add a call without giving up one of the regular four.
    std::array<int, 6> calls = {kPage, kBand0, kNothing, kBand1, kEndPage, kNothing};
    edits.VaryEach("calls." + std::to_string(page), calls, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    for (const int call : calls) printed &= make(call) == 0;
  }
  // End comes first in the condition, so the job is ended even when an earlier call failed.
  return job.End() == 0 && printed;
}

}  // namespace kvcg::fuzz

// The weave engine on edited resources, records and calls, with the direct and the host-side
// driver.
#include <algorithm>
#include <array>
#include <numeric>

#include "fuzz/support/platform_table.h"
#include "fuzz/support/weave_models.h"

namespace kvcg::fuzz {
namespace {

// A caller may ask for any page, and each raster of it takes time.
constexpr int kLongestPage = 1500;
// The most bytes that a raster may have for one ink. Draw fills h_size * ink bytes for each line.
constexpr int kWidestPlane = 300;

// As the driver core unpacks it.
Block Unpacked(const Block& image) {
  // An edited image can claim any size, so the room stops at 1 MiB, and the decompressor is told
  // the room, not the claim. An image whose size cannot be read is passed on as it is.
  constexpr uint32_t kLargestImage = 1 << 20;
  const KVF_COMMON platform = PlatformTable();
  uint32_t size;
  if (IRAC_GetResourceDataSize(image.data(), image.size(), &size) != 0) return image;
  Block resource(std::min(size, kLargestImage));
  IRAC_DecompressResource(image.data(), image.size(), resource.data(), resource.size(), nullptr,
                          &platform);
  return resource;
}

// The edits name the records by these fields.
struct Job {
  Job(int model, bool direct, Edits& edits) : direct(direct), edits(edits), printer(edits) {
    // The model's fields are edited before it is written, and the written bytes after that. With
    // sample.packed the bytes are also packed, edited in that form and unpacked, which takes edits
    // through the decompressor.
    weave = edits.Edited("weave", WriteWeaveResource(EditedWeaveModel(model, edits)));
    if (edits.Flag("sample.packed") && weave.size() > 9) {
      weave = Unpacked(edits.Edited("sample.container", tools::PackWeaveResource(weave)));
    }
    direct_mode = edits.Edited("direct_mode", tools::WriteDirectMode({}));
  }
  // This also runs after a failed Start. The printer and the resource blocks are members, so they
  // still exist while the job ends.
  ~Job() { IRAC_EndJob(instance); }

  bool Run() {
    if (!Start()) return false;
    SetJobValues();
    Query();
    bool printed = PrintPage();
    // With &= the second page is printed even if the first has failed.
    if (edits.Flag("page.second")) printed &= PrintPage();
    return printed;
  }

  bool Start() {
    IRACS_IDENTIFIER identifier{1, IRACD_SOURCE_MAXIMUM, 1, 5, 1};
    KVCG_VARY(identifier.paper_source, 0, 2, 3, 4);
    KVCG_VARY(identifier.minor, 0, 3, 4);
    page.h_size = edits.Between("page.h_size", 9, -1, kWidestPlane);
    page.ink = edits.Between("page.ink", 3, 0, IRACD_MAX_INKS + 1);
    page.length = edits.Between("page.length", kWeavePageLength, -1, kLongestPage);
    // The direct driver sends nothing for the blank rest of a page, however long.
    if (direct) edits.Vary("page.direct_length", page.length, {IRACD_OPEN_ENDED_LENGTH});

    std::array<int8_t, IRACD_MAX_INKS> shifts{};
    edits.VaryEach("option.shift", std::span(shifts).first(2), {-16, 16});
    IRACS_OPTION option{0, shifts.data(), 0};
    KVCG_VARY(option.correction);
    if (edits.Flag("option.t0")) option.instruction |= IRACD_INSTRUCTION_T0;
    if (!edits.Flag("option.no_schedule")) option.instruction |= IRACD_INSTRUCTION_SCHEDULE;
    if (direct) option.instruction |= IRACD_INSTRUCTION_DIRECT;

    KVF_COMMON platform = PlatformTable();
    // The callbacks cast these pointers back, so the context must point to a Printer and the
    // handles to Blocks. All three are members, as the callbacks can run after this function has
    // returned.
    platform.send_context = &printer;
    platform.resource_handle = &weave;
    platform.direct_resource_handle = &direct_mode;
    IRACS_VALUE margins;
    return IRAC_StartJob(&instance, &identifier, &page, &option, &margins, &platform) == 0;
  }

  template <class Record>
  void Set(int id, const Record& record) {
    // The engine gets an untyped pointer, so Record must be the very type that the id stands for;
    // hence the casts in SetJobValues. The result is dropped, so a refused value does not fail the
    // sample.
    IRAC_SetValue(instance, id, &record);
  }

  void SetJobValues() {
    Set(IRACD_SET_VALUE_BITLEN, static_cast<int32_t>(edits.Value("value.bits", 2, {1})));
    Set(IRACD_SET_VALUE_UNITRASTER, static_cast<uint32_t>(edits.Value("value.unit_raster", 1)));
    Set(IRACD_SET_VALUE_ESCi_FORM, static_cast<uint8_t>(edits.Value("value.header_form", 0, {1})));
    Set(IRACD_SET_VALUE_ESCi_HEADNO, static_cast<uint8_t>(edits.Value("value.head", 0)));
    Set(IRACD_SET_VALUE_CMD_OPTION,
        IRACS_CMD_OPTION{static_cast<uint32_t>(edits.Choice("value.commands", 8)),
                         edits.Flag("value.blank_rasters")});

    const uint8_t colors[] = {0x00, 0x02};
    int16_t values[] = {1, -1}, divisors[] = {360, 720};
    edits.VaryEach("value.correction", values);
    edits.VaryEach("value.correction_divisor", divisors);
    // The arrays have two entries, so 2 is the highest count. An unedited job has 0 and skips the
    // call.
    const auto count = static_cast<int16_t>(edits.Between("value.corrections", 0, -1, 2));
    if (count != 0)
      Set(IRACD_SET_VALUE_YDS_COLOR, IRACS_YDS_COLOR{count, colors, values, divisors});
  }

  void Query() {
    IRACS_BRS_INFO zones;
    IRAC_GetValue(instance, IRACD_VALUE_BRS_STARTJOB, &zones);
    IRAC_GetValue(instance, IRACD_VALUE_BRS_STARTPAGE, &zones);
    uint32_t number;
    for (const int id :
         {IRACD_VALUE_MINIMUM_LENGTH, IRACD_VALUE_PREBUFF_RASTER, IRACD_VALUE_ESCi_LINENUM}) {
      IRAC_GetValue(instance, id, &number);
    }
    IRACS_SWITCHING_POSITION switches;
    // The record is unset until the query succeeds, so its pointer is followed only then.
    if (IRAC_GetValue(instance, IRACD_VALUE_SWITCHING_POSITION, &switches) == 0) {
      Touch(switches.positions, switches.count * sizeof *switches.positions);
    }
    const IRACS_USE_HEAD* heads;
    if (IRAC_GetValue(instance, IRACD_VALUE_USE_HEAD, &heads) == 0)
      Touch(heads->used, heads->count);
    const uint8_t codes[] = {0, 1};
    uint8_t layered[IRACD_MAX_INKS];
    const auto layers = static_cast<uint16_t>(edits.Value("value.layers", 1));
    IRACS_LAYERS_INKCODE request{layers, 2, codes, static_cast<int16_t>(2 * layers), layered};
    IRAC_GetValue(instance, IRACD_VALUE_LAYERS_INKCODE, &request);
  }

  bool PrintPage() {
    std::vector<int8_t> inks(page.ink);
    std::iota(inks.begin(), inks.end(), 0);
    edits.VaryEach("page.ink", std::span(inks).first(std::min<size_t>(inks.size(), 3)));
    const auto left = static_cast<int32_t>(edits.Value("page.left_offset", 0));
    if (IRAC_StartPage(instance, left, inks.data()) != 0) return false;
    if (const int length = edits.Between("page.new_length", 0, -1, kLongestPage)) {
      Set(IRACD_SET_VALUE_LENGTH, length);
    }
    Query();

    // Unedited, the blocks cover rasters 0 to 19, 50 to 69 and 100 to 119, so the last one ends
    // with the page of 120.
    int raster = edits.Between("draw.first", 0, -1, kLongestPage);
    const int lines = edits.Between("draw.lines", 20, -1, 100);
    const int gap = edits.Between("draw.gap", 30, -1, 200);
    bool drawn = true;
    for (int left = edits.Between("draw.blocks", 3, 0, 6); left > 0;
         --left, raster += lines + gap) {
      drawn &= Draw(raster, lines);
    }
    Query();
    // The page is ended before the drawing result is looked at, so a refused block does not leave
    // it open.
    return IRAC_EndPage(instance) == 0 && drawn;
  }

  bool Draw(int raster, int count) {
    std::vector<Block> lines;
    std::vector<const uint8_t*> pointers;
    for (int i = 0; i < count; ++i) {
      // The seed goes by raster number: i = 3 in a block at 50 gives the pixels of raster 53. The
      // pointers taken next stay valid while the list grows, as moving a Block keeps its bytes in
      // place.
      lines.push_back(Pixels(page.h_size * page.ink, edits.Seed() + raster + i));
      pointers.push_back(lines.back().data());
    }
    const IRACS_RASTERDATA block{pointers.data(), page.h_size, count, raster};
    return IRAC_DrawData(instance, &block) == 0;
  }

  const bool direct;
  Edits& edits;
  Printer printer;
  Block weave;
  Block direct_mode;
  IRACS_PRINTDATA_INFO page{};
  IRAC_INSTANCE_DEF* instance = nullptr;
};

}  // namespace

int SampleCount() { return 2 * WeaveModelCount(); }

// Sample 4 is model 2 with the host-side driver, and sample 5 is the same model with the direct
// one. The Job is a temporary, so its destructor ends the job before RunSample counts the blocks.
bool Run(int sample, Edits& edits) { return Job(sample / 2, sample % 2 != 0, edits).Run(); }

}  // namespace kvcg::fuzz

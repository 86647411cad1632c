// The banding-correction core on edited tables of both forms, zones and requests.
#include <numeric>

#include "calibration/formats/banding_table.h"
#include "fuzz/support/platform_table.h"
#include "kvcg/brs.h"

namespace kvcg::fuzz {
namespace {

using calibration::SampleForm;

// Only the 16-bit form lists every level. The 8-bit form gives three, and Run passes it through
// Expanded before use. The zone sizes may be edited down to 0, the divisor only to 1.
Block SampleTable(SampleForm form, Edits& edits) {
  Block levels = {0, 100, 255};
  if (form == SampleForm::k16Bit) {
    levels.resize(calibration::kLevels);
    std::iota(levels.begin(), levels.end(), 0);
  }
  calibration::ZoneSizes rasters;
  for (size_t zone = 0; zone < rasters.size(); ++zone) {
    rasters[zone] = edits.Between("layout.rasters." + std::to_string(zone), 2, 0, 5);
  }
  const uint8_t divisor = edits.Between("layout.divisor", 1, 1, 4);
  const Block inks = {0, 2};
  const Block ids = {0, 7};
  const Vector<uint8_t> table = CDGGetBRSFormatData(calibration::CDGCreateBRSDataFormatGenerator(
      SystemHeap(), {form, divisor, rasters, inks, levels, ids}));
  return {table.begin(), table.end()};
}

// Brings the checksums up to date, as far as the header still leads to them.
void Seal(Block& table) {
  constexpr size_t kHeaderSize = 61;
  // The fields read below reach up to byte 58 and the checksums are written to 59 and 60, so a
  // shorter table is left as it is.
  if (table.size() < kHeaderSize) return;
  const auto field = [&](size_t offset) -> size_t { return LoadLe<uint32_t>(&table[offset]); };
  const auto sum = [&](size_t start, size_t count) {
    // An edited offset or count may point past the end. In a table of 100 bytes, 20 bytes from 90
    // sum up the last 10, and a start of 500 gives 0.
    const Bytes rest = Bytes(table).subspan(std::min(start, table.size()));
    return std::accumulate(rest.begin(), rest.begin() + std::min(count, rest.size()), 0);
  };
  // All the offsets are read before any checksum is written, so a write that lands in the header
  // can't change where the later ones go.
  const size_t table_size = field(25), data = field(29), sums = field(51), lists = field(55);
  // The cap bounds the work when an edit makes the count as large as 65535.
  const size_t count = std::min<size_t>(LoadLe<uint16_t>(&table[45]), 256);
  for (size_t i = 0; i < count && sums + i < table.size(); ++i) {
    // Storing into a byte keeps the sum modulo 256, so 300 becomes 44.
    table[sums + i] = sum(data + i * table_size, table_size);
  }
  // This comes after the loop, in case the range holds sums that the loop has just written.
  table[59] = sum(kHeaderSize, lists);
  // The header's own sum comes last, as it covers bytes 0 to 59 and so the sum stored just above.
  table[60] = sum(0, kHeaderSize - 1);
}

Block Expanded(const Block& table, Edits& edits) {
  const BlockLengthNote length(table);
  // With no output buffer, the first call only asks for the size. The second one expands into a
  // buffer that an edit may make one byte too short or too long.
  BRSCORES_EXPANSION_INFO request{table.data(), nullptr, 0};
  if (BRSCore_TblExpansion(&request, &request) != BRSCORE_OK) return {};
  Block output(request.OutputSize + edits.Between("layout.spare_room", 0, -1, 1));
  request = {table.data(), output.data(), static_cast<int32_t>(output.size())};
  return BRSCore_TblExpansion(&request, &request) == BRSCORE_OK ? output : Block();
}

// What the zone query answers from. Correct passes its address as the engine handle, and
// AnswerZones casts it back.
struct Weave {
  IRACS_BRS_INFO zones{30, 0, 0, 1, 1, 0};
  uint32_t job_answer = 0;
  uint32_t page_answer = 0;
};

uint32_t AnswerZones(IRAC_INSTANCE_DEF* handle, int32_t id, void* value) {
  const Weave& weave = *reinterpret_cast<Weave*>(handle);
  *static_cast<IRACS_BRS_INFO*>(value) = weave.zones;
  // The zones are filled in whatever the answer is, so an edited refusal still comes with values.
  return id == IRACD_VALUE_BRS_STARTJOB ? weave.job_answer : weave.page_answer;
}

bool AskForCurves(BRSCORE_HANDLE instance, Edits& edits) {
  BRSCORES_INK_POSITION pair{2, 0};
  KVCG_VARY(pair.InkCode);
  KVCG_VARY(pair.VPos);
  const auto table_id = static_cast<int32_t>(edits.Value("pair.table", 0, {7}));
  const int count = edits.Between("pair.count", 1, -1, 1);
  bool answered = true;
  // The bound on VPos keeps the increment from overflowing when an edit puts it near the top: from
  // INT32_MAX - 3 there are three requests.
  for (int i = 0; i < 40 && pair.VPos < INT32_MAX; ++i, ++pair.VPos) {
    // Cleared for each request, so that a curve from the previous position can't be taken for this
    // one's.
    const uint32_t* curve = nullptr;
    BRSCORES_GET_CORRECTION_INFO request{count, &pair, &curve};
    // A refused position doesn't end the loop. It only makes the final result false.
    answered &= BRSCore_GetCorrectionEx(instance, &request, table_id) == BRSCORE_OK;
    if (curve != nullptr) Touch(curve, calibration::kLevels * sizeof *curve);
  }
  return answered;
}

bool Correct(const Block& table, Edits& edits) {
  Weave weave;
  KVCG_VARY(weave.zones.lower_start);
  KVCG_VARY(weave.zones.base_position);
  KVCG_VARY(weave.zones.positioning_gap);
  KVCG_VARY(weave.zones.upper);
  KVCG_VARY(weave.zones.lower);
  KVCG_VARY(weave.zones.auto_lower);
  KVCG_VARY(weave.job_answer, IRACD_BRS_NOT_SUPPORTED, IRACD_BRS_BLANK_SKIP);
  KVCG_VARY(weave.page_answer, IRACD_BRS_NOT_SUPPORTED, IRACD_BRS_BLANK_SKIP);
  const BRSCORES_ZONE_QUERY query{reinterpret_cast<IRAC_INSTANCE_DEF*>(&weave), AnswerZones};
  // Both queries and the zones are supplied whatever the kind, so an edit of Kind never leaves its
  // pointer null.
  BRSCORES_MODE_SELECTION_INFO mode{BRSCORE_ZONES_FROM_QUERY, &query, &query, &weave.zones};
  KVCG_VARY(mode.Kind, 2, 4);
  BRSCORES_CORRECTION_KIND_INFO kind{table.data(), 0, BRSCORE_BI_D, 0, BRSCORE_MAXIMUM};
  KVCG_VARY(kind.Bi_Uni_d_Kind);
  KVCG_VARY(kind.PaperSource, 0, 2, 3, 4);
  BRSCORES_INIT_INFO page{40};
  KVCG_VARY(page.Length);

  const KVF_COMMON platform = PlatformTable();
  const BlockLengthNote length(table);
  uint32_t size;
  uint8_t valid;
  // Called for its own handling of the edited table. Its result is ignored, and BRSCore_Start has
  // to judge the table by itself.
  BRSCore_GetMemorySize(&kind, &size, &valid, &platform);
  BRSCORE_HANDLE instance;
  if (BRSCore_Start(&instance, &kind, &page, &mode, &platform) != BRSCORE_OK) return false;
  // The curves are asked for before the page's start, after it, and after a change of its length.
  // Using &= rather than && makes each step run even when an earlier one was refused.
  bool taken = AskForCurves(instance, edits);
  taken &= BRSCore_PageInit(instance) == BRSCORE_OK;
  taken &= AskForCurves(instance, edits);
  edits.Vary("page.shortened", page.Length);
  taken &= BRSCore_ResetPageInfo(instance, &page) == BRSCORE_OK;
  taken &= AskForCurves(instance, edits);
  BRSCore_End(instance);
  return taken;
}

}  // namespace

// The sample number is cast straight to a SampleForm, one sample for each form.
int SampleCount() { return 2; }

bool Run(int sample, Edits& edits) {
  const auto form = static_cast<SampleForm>(sample);
  Block table = edits.Edited("table", SampleTable(form, edits));
  // Sealing after the edits lets a changed table pass the checksums and reach the code behind
  // them. The flag leaves the old sums, to try the checks themselves.
  if (!edits.Flag("layout.unsealed")) Seal(table);
  return Correct(form == SampleForm::k8Bit ? Expanded(table, edits) : table, edits);
}

}  // namespace kvcg::fuzz

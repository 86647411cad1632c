// Parsers are views of cached blocks, so intents that name the same resource share its bytes.
#include "engine/data/res_read_controller.h"

#include <algorithm>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

enum : int {
  kErrNoIndex = 4102,
  kErrBadIndex = 4103,
  kErrNoIntent = 4112,
  kErrNoLut = 4114,  // for these four, the next code means a block that is refused
  kErrNoSml = 4116,
  kErrNoSecondSml = 4118,
  kErrNoRate = 4120,
  kErrDither = 4122,
  kErrBadConfig = 4124,
  kErrOtherLut = 4125,
  kErrOtherSml = 4126,
  kErrOtherSecondSml = 4127,
  kErrOtherRate = 4128,
  kErrOtherDither = 4129,
  kErrNoMode = 4131,
  kErrAmbiguousMode = 4132,
  kErrNoSuchRow = 4133,
  kCauseNoFirstMode = 4151,
  kCauseAmbiguousMode = 4152,
  kCauseNoSecondMode = 4153,
  kCauseIntentsDiffer = 4154,
  kCauseNoResMgr = 9023,
};

constexpr int kIndexNumber = 0;
constexpr int kConfigNumber = 991;
// In an index row, the number that says the mode has no such resource.
constexpr int kAbsent = -1;

constexpr IndexRules kIndexRules = {.max_line_ends = 2048,
                                    .too_many_lines = 4251,
                                    .too_many_fields = 4252,
                                    .too_many_media = 4253,
                                    .too_many_doc_types = 4254,
                                    .malformed = kRefused};

constexpr SmlResCodes kSmlCodes = {.magic = 4551,
                                   .version = 4552,
                                   .marker = 4553,
                                   .dot_count = 4554,
                                   .no_rate_record = 4555,
                                   .no_dot_record = 4556,
                                   .no_gamma_record = 4557,
                                   .malformed = kRefused};

// The kinds in which the intents may differ.
constexpr std::array SwitchResouceInfo = {ResourceKind::kLut, ResourceKind::kSml};

// The key is made afresh from the current fields, so a change of `intent_type` between two calls
// changes which rows match.
PrintModeKey KeyOf(const DQM_HALFTONE_INFO& halftone) {
  return {halftone.output_type,  halftone.media_type,   halftone.intent_type,
          halftone.cm_sub_type,  halftone.ht_type,      halftone.h_resolution,
          halftone.v_resolution, halftone.bit_per_color};
}

// Binds the SML error codes, which gives Read a parser that takes just the block.
SmlResParser ParseSml(Bytes block) {
  return RecordingFailure([&] { return DQMCreateSmlResParser(block, kSmlCodes); });
}

// A block that cannot be fetched throws `missing`; one that the parser refuses throws `missing` +
// 1. For a LUT that is 4114 and 4115, so each code passed in needs the next one kept free.
template <class Parse>
auto Read(ResMgr& resources, int number, ResourceKind kind, int missing, Parse parse) {
  const std::optional<Bytes> block = DQMGetResource(resources, number, kind);
  Require(block.has_value(), missing);
  return FailingAs(missing + 1, [&] { return ParsePresentBlock([&] { return parse(*block); }); });
}

// The LUT and the first SML are required, the second SML and the rate only if the index names
// them. The order of reading decides which code is reported when several are bad. `no_second_sml`
// lets the caller choose the code for a second SML that is missing.
void ReadIntent(ResMgr& resources, IntentResources& intent, int no_second_sml) {
  const IndexInfo& mode = intent.mode;
  intent.lut = Read(resources, mode.lut, ResourceKind::kLut, kErrNoLut, DQMCreateLutResParser);
  intent.sml[0] = Read(resources, mode.sml[0], ResourceKind::kSml, kErrNoSml, ParseSml);
  if (mode.sml[1] != kAbsent) {
    intent.sml[1] = Read(resources, mode.sml[1], ResourceKind::kSml, no_second_sml, ParseSml);
  }
  if (mode.rate != kAbsent) {
    intent.rate =
        Read(resources, mode.rate, ResourceKind::kRate, kErrNoRate, DQMCreateRateResParser);
  }
}

// A second intent may name its own LUT and SML tables, as DQMCheckSwitchResource allows those
// kinds. Its dither numbers must equal the first's, and its rate must be the same or absent. A
// rate named only by the second intent counts as a difference and is refused.
void CheckSecondMode(const IndexInfo& first, const IndexInfo& second) {
  const struct {
    bool differs;
    ResourceKind kind;
    int code;
  } resources[] = {
      {second.lut != first.lut, ResourceKind::kLut, kErrOtherLut},
      {second.sml[0] != first.sml[0], ResourceKind::kSml, kErrOtherSml},
      {second.sml[1] != first.sml[1], ResourceKind::kSml, kErrOtherSecondSml},
      {second.rate != first.rate && second.rate != kAbsent, ResourceKind::kRate, kErrOtherRate},
      {second.dither_switch != first.dither_switch, ResourceKind::kDither, kErrOtherDither},
      {second.dither_offset != first.dither_offset, ResourceKind::kDitherOffset, kErrOtherDither},
  };
  // The first difference in the table's order is the one reported.
  for (const auto& resource : resources) {
    RequireWithCause(!resource.differs || DQMCheckSwitchResource(resource.kind), resource.code,
                     kCauseIntentsDiffer);
  }
}

}  // namespace

int DQMGetMatchedPrintMode(const IndexResParser& index, const DQM_HALFTONE_INFO& halftone) {
  return DQMCountMatchedMode(index, KeyOf(halftone));
}

// `n` picks one of the matching rows, counted from 1; if there is no such row, kErrNoSuchRow is
// thrown.
IndexInfo DQMCreateIndexInfo(const IndexResParser& index, const DQM_HALFTONE_INFO& halftone,
                             int n) {
  const IndexMatch match = DQMSearchPrintMode(index, KeyOf(halftone), n);
  Require(match.row != nullptr, kErrNoSuchRow);
  const auto number = [&](IndexItem item) { return DQMGetIndexData(match, item); };
  return {
      .lut = number(IndexItem::kLut),
      .rate = number(IndexItem::kRate),
      .sml = {number(IndexItem::kSml), number(IndexItem::kSecondSml)},
      .dither_switch = number(IndexItem::kDither),
      .dither_offset = number(IndexItem::kDitherOffset),
      .ink_set = DQMGetIndexString(match, IndexItem::kInkSet),
      .micro = DQMGetIndexString(match, IndexItem::kMicro),
      .black_ink_code = number(IndexItem::kBlackInk),
      .double_gamma = {number(IndexItem::kDoubleGamma0), number(IndexItem::kDoubleGamma255)},
  };
}

bool DQMCheckSwitchResource(ResourceKind kind) {
  return std::ranges::count(SwitchResouceInfo, kind) != 0;
}

// A missing callback makes DQMCreateResMgr throw an int, which is recorded here as kCauseNoResMgr.
// Exceptions of other types pass through unchanged.
ResReadController DQMCreateResReadController(const DQM_CALLBACK_FUNC& callbacks, Heap& heap) try {
  return {
      DQMCreateResMgr(callbacks, heap), {Vector<IndexRow>(heap)}, Vector<IntentResources>(heap)};
} catch (int) {
  RecordAndThrow(kCauseNoResMgr);
}

// `halftone` is a copy because the loop overwrites its intent type for each search; the caller's
// settings stay as they were. One IntentResources is added per intent, holding only its mode until
// DQMReadAllResource fills in the rest.
void DQMFindPrintMode(ResReadController& reader, DQM_HALFTONE_INFO halftone,
                      const ColorCvtParam& param) {
  // Read derives the code for a refused index as kErrNoIndex + 1, so the two enumerators must stay
  // adjacent.
  static_assert(kErrBadIndex == kErrNoIndex + 1);
  Heap& heap = reader.intents.get_allocator().heap();
  reader.index =
      Read(reader.resources, kIndexNumber, ResourceKind::kIndex, kErrNoIndex, [&](Bytes text) {
        return RecordingFailure([&] { return DQMCreateIndexResParser(text, kIndexRules, heap); });
      });

  for (const int type : param.intent_type) {
    const bool second = !reader.intents.empty();
    // By now `halftone.intent_type` holds the previous intent, so a repeated type ends the list:
    // A, A gives one intent and A, B gives two. If the first type is DQM_INTENT_NONE, no intent is
    // added and DQMReadAllResource throws kErrNoIntent.
    if (type == DQM_INTENT_NONE || (second && type == halftone.intent_type)) break;
    halftone.intent_type = type;
    const int matches = DQMGetMatchedPrintMode(reader.index, halftone);
    RequireWithCause(matches > 0, kErrNoMode, second ? kCauseNoSecondMode : kCauseNoFirstMode);
    // Exactly one row may match, which is why asking for match 1 below is unambiguous.
    RequireWithCause(matches == 1, kErrAmbiguousMode, kCauseAmbiguousMode);
    reader.intents.push_back({DQMCreateIndexInfo(reader.index, halftone, 1)});
  }
}

// Needs the modes that DQMFindPrintMode stored. Nothing is added to `intents` here, so the
// reference `first` stays valid throughout.
void DQMReadAllResource(ResReadController& reader, const ClrMgr& colors) {
  Require(!reader.intents.empty(), kErrNoIntent);
  ResMgr& resources = reader.resources;
  const IndexInfo& first = reader.intents[0].mode;
  ReadIntent(resources, reader.intents[0], kErrNoSecondSml);
  // One dither manager serves both intents and is built from the first mode's numbers alone;
  // CheckSecondMode therefore insists that the second mode names the same ones.
  reader.dither = FailingAs(kErrDither, [&] {
    return DQMCreateDthResMgr(first.dither_switch, first.dither_offset, colors, resources,
                              reader.intents.get_allocator().heap());
  });

  if (reader.intents.size() > 1) {
    // Comparing the modes first refuses a bad pairing before any resource of the second intent is
    // fetched.
    CheckSecondMode(first, reader.intents[1].mode);
    ReadIntent(resources, reader.intents[1], kErrNoSml);
  }
  // The configuration is optional: if it cannot be fetched, `config` is left as it was. One that
  // is present but does not parse still fails the job with kErrBadConfig.
  if (const auto block = DQMGetResource(resources, kConfigNumber, ResourceKind::kConfig)) {
    reader.config = FailingAs(kErrBadConfig, [&] {
      return ParsePresentBlock([&] { return DQMCreateCfgResParser(*block); });
    });
  }
}

}  // namespace kvcg

// The sample file's link tables.
#include "tools/resource/sample_links.h"

#include "printmode/print_mode.h"
#include "tools/resource/link_writer.h"
#include "tools/resource/sample_engine.h"
#include "tools/resource/sample_weave.h"

namespace kvcg::tools {
namespace {

using Pairs = std::vector<LinkWriter::Pair>;

constexpr int kAny = LinkWriter::kAny;

// Ink sets.
constexpr int kCmyk = 1;
constexpr int kSixInks = 3;
constexpr int kMostInks = 6;

template <class... Bits>
constexpr uint32_t Word(Bits... bits) {
  return (static_cast<uint32_t>(bits) | ...);
}

constexpr uint32_t kPreSysEx = Word(PreSysEx::kLargeFormat, PreSysEx::kRollPaper,
                                    PreSysEx::kPaperDimension, PreSysEx::kMechanismSettings);
constexpr uint32_t kPostSysEx =
    Word(PostSysEx::kLeavePacketMode, PostSysEx::kJobEnd, PostSysEx::kBorderless);
constexpr uint32_t kCapabilities =
    Word(Capability::kJobStartRecords, Capability::kColorSelect, Capability::kTopSkipAndPageGap);

class SampleLinks {
 public:
  SampleLinks(ResourceWriter& file, const SampleOptions& options)
      : m_links(file), m_options(options) {}

  void Write() {
    Table(LinkTable::kResolutionIndex, Paper());
    Table(LinkTable::kMedia, {{10000, kSampleEngineMedia}});  // whatever the medium
    const Pairs mode = Mode();
    Table(LinkTable::kModeColor, mode);
    Table(LinkTable::kModeMonochrome, mode);
    Table(LinkTable::kModeMonochromePhoto, mode);
    Table(LinkTable::kMisc, Misc());
    Table(LinkTable::kPrinterSettings, PrinterSettings());
    Table(LinkTable::kEncoding, {{29000, static_cast<int>(m_options.encoding)}, {29001, 1}});
    // These say only what would hold without them, but the log reports each one that is missing.
    Table(LinkTable::kTargetDevices, {{28500, kAny}});
    Table(LinkTable::kOverrides, {{30000, kAny}});
    Table(LinkTable::kDutyDefaults, FullDuties());
  }

 private:
  void Table(LinkTable name, const Pairs& pairs) {
    m_links.Chain(static_cast<uint16_t>(name), pairs);
  }

  // A value that is `chosen` when the key has one of the listed values.
  int When(LinkKey key, const std::vector<int>& listed, int chosen, int otherwise) {
    return m_links.Leaf({{key, listed}}, std::vector<int>(listed.size(), chosen), otherwise);
  }

  // The colour tables' subtype, the ink set and the number of inks.
  LinkWriter::Pair Inks() {
    return m_links.MultiKey({LinkKey::kPrtFormat, LinkKey::kLutFormat}, {11014, 11016, 11031},
                            {
                                {{kPrtFormatMono, kAny}, {kSampleRgbSubType, kPrtFormatMono, 1}},
                                {{kSixInks, kAny}, {kSampleSixInkSubType, kSixInks, 6}},
                                {{kAny, kSampleFourComponentLut}, {kSampleCmykSubType, kCmyk, 4}},
                                {{kCmyk, kAny}, {kSampleRgbSubType, kCmyk, 4}},
                                {{kPrtFormatOfMode, kAny}, {kSampleRgbSubType, kCmyk, 4}},
                            });
  }

  Pairs Paper() {
    return {
        {10100, 0},  // one resolution index serves all
        {10101, When(LinkKey::kBinId, {256, 257, 530, 531}, kBinTypeRoll, kBinTypeSheet)},
    };
  }

  Pairs Mode() {
    const uint32_t capabilities =
        kCapabilities | m_options.capabilities |
        (m_options.count_dots ? Word(Capability::kJobRecordsAndDotCounts) : 0);
    const auto byte = [](uint32_t word, int index) {
      return static_cast<uint8_t>(word >> 8 * index);
    };
    return {
        {11000, When(LinkKey::kBitsPerColor, {2}, 0x11, 0x01)},  // dot size: variable or fixed
        {11001, 1},                                              // the driver weaves
        {11002, byte(kPreSysEx, 1)},
        {11003, byte(kPreSysEx, 0)},
        {11004, byte(kPostSysEx, 1)},
        {11005, byte(kPostSysEx, 0)},
        {11006, byte(capabilities, 3)},
        {11007, byte(capabilities, 2)},
        {11008, byte(capabilities, 1)},
        {11009, byte(capabilities, 0)},
        {11025, m_options.names_unit ? kSampleWeaveUnit : 0xFFFF},
        Inks(),
    };
  }

  Pairs Misc() {
    Pairs pairs = {
        // The engine's input format: grey, four components, else RGBX.
        {12000, m_links.Leaf({{LinkKey::kLutFormat, {kPrtFormatMono, kSampleFourComponentLut}}},
                             {0, 4}, 7)},
        {12001, 1},  // no attributes in the pixels
        {12002, 0},
        {12003, 0},
        {12500, 132},  // the cutter: by default 0 cuts, at least 0, at most 2
        {12501, 0},
        {12502, 0},
        {12503, 2},
        {13000, kSampleFirstPageGap},
        {13002, kSampleNextPageGap},
        // The inks whose dots are reported.
        {12800, m_links.Leaf({{LinkKey::kPrtFormat, {kPrtFormatMono, kSixInks}}}, {1, 6}, 4)},
    };
    for (int ink = 1; ink <= kMostInks; ++ink) pairs.push_back({12800 + ink, ink});
    for (int i = 0; i < 3 * kMostInks; ++i) pairs.push_back({12901 + i, kSampleDotWeights[i % 3]});
    return pairs;
  }

  static Pairs PrinterSettings() {
    Pairs pairs = {
        {28020, 2},  // the cutter is set only on request
        {28034, 1},  // paper dimension and page length come with the document
        {28036, 1},
    };
    for (int key = 28001; key <= 28014; ++key) pairs.push_back({key, 1});  // every "JX" record
    return pairs;
  }

  static Pairs FullDuties() {
    Pairs pairs;
    for (int ink = 0; ink < kMostInks; ++ink) pairs.push_back({31000 + ink, kFullDuty});
    return pairs;
  }

  LinkWriter m_links;
  SampleOptions m_options;
};

}  // namespace

void AddSampleLinkTables(ResourceWriter& file, const SampleOptions& options) {
  SampleLinks(file, options).Write();
}

}  // namespace kvcg::tools

// The files that a whole job reads.
#include "fuzz/support/job_files.h"

#include <filesystem>

#include "core/calibration_request.h"
#include "fuzz/support/target.h"
#include "kvcg/dqm.h"
#include "printmode/print_mode.h"
#include "resource/packed_block.h"
#include "tools/resource/link_writer.h"
#include "tools/resource/sample_calibration.h"

namespace kvcg::fuzz {
namespace {

using namespace tools;
using Pairs = std::vector<LinkWriter::Pair>;

// Builds the resource and calibration files that a job reads. JobResources copies one prepared set
// of resources and puts edited pairs in front of its link tables; Calibrate writes measurement
// files and points the calibration request at them. Each pair put in front needs an unused table
// name, counted up from one of two starts: 50000 for the prepared set, 51000 for a run's own, so
// the first has 1000 names before it meets the second.
constexpr uint16_t kFirstOptionalName = 50000;
constexpr uint16_t kFirstEditedName = 51000;
constexpr int kIntentKey = 11034;
constexpr int kNotGiven = LinkWriter::kAny;

// The keys that the edits can give a value. Those of a run, given together, follow each other.
constexpr struct {
  const char* group;
  LinkTable table;
  int first;
  int last;
  // In a run, an edit of one key gives the others 1: setting 12221 to 3 yields 1, 3, 1, 1 for
  // 12220 to 12223.
  bool is_run = false;
} kKeys[] = {
    {"link", LinkTable::kMedia, 10000, 10006},
    {"link", LinkTable::kResolutionIndex, 10100, 10104},
    {"link_mode", LinkTable::kModeColor, 11000, 11038},
    {"link_mode", LinkTable::kModeMonochrome, 11000, 11038},
    {"link_bits", LinkTable::kModeColor, 11002, 11009},
    {"link_misc", LinkTable::kMisc, 12000, 12007},
    {"link_misc", LinkTable::kMisc, 12030, 12031, true},
    {"link_misc", LinkTable::kMisc, 12100, 12103},
    {"link_misc", LinkTable::kMisc, 12200, 12201, true},
    {"link_misc", LinkTable::kMisc, 12210, 12211, true},
    {"link_misc", LinkTable::kMisc, 12220, 12223, true},
    {"link_misc", LinkTable::kMisc, 12240, 12241, true},
    {"link_misc", LinkTable::kMisc, 12245, 12246},
    {"link_misc", LinkTable::kMisc, 12250, 12251, true},
    {"link_misc", LinkTable::kMisc, 12300, 12304},
    {"link_misc", LinkTable::kMisc, 12500, 12503, true},
    {"link_misc", LinkTable::kMisc, 12600, 12602},
    {"link_misc", LinkTable::kMisc, 12700, 12707},
    {"link_misc", LinkTable::kMisc, 12850, 12850},
    {"link_settings", LinkTable::kPrinterSettings, 28000, 28040},
    {"link_device", LinkTable::kTargetDevices, 28500, 28502},
    {"link_device", LinkTable::kEncoding, 29000, 29001},
    {"link", LinkTable::kOverrides, 30000, 30002},
    {"link", LinkTable::kDutyDefaults, 31000, 31001},
};

// The first pair of a key is the one that counts.
void Prepend(ResourceWriter& file, LinkTable table, const Pairs& pairs, uint16_t& free_name) {
  LinkWriter links(file);
  const auto name = static_cast<uint16_t>(table);
  // Each pass moves the table's head to a free name and writes the new pair, linked to it, in its
  // place. Going backwards keeps the given order: for A and B before H, B goes in first, then A,
  // giving A, B, H. The table must already exist.
  for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
    const Block head = file.entries().at({ResourceWriter::kLinkType, name});
    file.Add(ResourceWriter::kLinkType, free_name, head);
    links.Words(name, {pair->type, pair->value, free_name++});
  }
}

void AddMechanismTables(ResourceWriter& file) {
  uint16_t free_name = kFirstOptionalName;
  Prepend(file, LinkTable::kMedia, {{10002, 1}}, free_name);
  // 50000 is used up by now; the 2 keeps 50001 and 50002 for the two pairs that Prepend adds
  // below, so it must match their count.
  LinkWriter links(file, free_name + 2);
  const auto table = [&](LinkTable name, const Pairs& pairs) {
    links.Chain(static_cast<uint16_t>(name), pairs);
  };
  Prepend(file, LinkTable::kMisc, {{12600, 1}, {12601, 8}}, free_name);
  table(LinkTable::kSn04PaperId, {{20000, 1}});
  table(LinkTable::kSn04Yn, {{20001, 1}});
  table(LinkTable::kSn04SpeedMode, {{20002, 1}});
  table(LinkTable::kSn04PaperThick, {{20003, 1}});
  table(LinkTable::kSn04Root, {{21000, 300}, {22002, 3}, {23002, 400}});
  table(LinkTable::kAf06Root, {{24000, 1}, {24001, 2}, {24002, 3}, {24003, 4}});
  table(LinkTable::kAf07Root, {{24100, 1}, {24101, 2}, {24102, 3}, {24103, 4}, {24104, 5}});
}

ResourceWriter Unedited() {
  ResourceWriter file = SampleResources({.count_dots = true});
  PackedStreamDecoder decoder;
  for (const auto& [key, block] : file.entries()) {
    if (!IsPackedBlock(block)) continue;
    // Stored unpacked, so that edits reach the content and not its compressed form.
    const Vector<uint8_t> content = UnpackBlock(block, decoder, SystemHeap());
    file.Add(key.first, key.second, {content.begin(), content.end()});
  }
  AddMechanismTables(file);
  return file;
}

}  // namespace

ResourceWriter JobResources(Colors colors, Edits& edits) {
  static const ResourceWriter kUnedited = Unedited();
  // A fresh copy for each run, so edits do not pile up in the static.
  ResourceWriter file = kUnedited;
  uint16_t free_name = kFirstEditedName;
  if (colors == Colors::kPhoto) {
    Prepend(file, LinkTable::kModeColor, {{kIntentKey, DQM_INTENT_MGZT}}, free_name);
  }
  // Later entries go in front of earlier ones and so win: in the colour table link_bits.11002
  // beats link_mode.11002, and an edit of 11034 beats the photo intent above.
  for (const auto& keys : kKeys) {
    Pairs pairs;
    bool given = false;
    for (int key = keys.first; key <= keys.last; ++key) {
      // Edits keep their low 16 bits: 65537 becomes 1.
      const auto value = static_cast<uint16_t>(
          edits.Value(keys.group + ("." + std::to_string(key)), kNotGiven, {0, 1, 2, 3, 255}));
      given |= value != kNotGiven;
      if (value != kNotGiven || keys.is_run) pairs.push_back({key, value != kNotGiven ? value : 1});
    }
    if (given) Prepend(file, keys.table, pairs, free_name);
  }
  return file;
}

void Calibrate(bool calibrated, Edits& edits) {
  // The request outlives a run, so it is cleared before an uncalibrated run returns early.
  LastCalibrationRequest() = {};
  if (!calibrated) return;
  static const Block kRaster = SampleRasterMeasurements();
  static const Block kIms = SampleImsMeasurements();
  WriteFile("printer.BZ1", edits.Edited("calibration.BZ1", kRaster));
  WriteFile("printer.CA1", edits.Edited("calibration.CA1", kIms));
  const std::filesystem::path ids =
      WriteFile("printer.HC1", edits.Edited("calibration.HC1", Block{' ', 5, 0, 128, 32, 96, 128}));
  LastCalibrationRequest() = {"printer", ids.parent_path()};
}

}  // namespace kvcg::fuzz

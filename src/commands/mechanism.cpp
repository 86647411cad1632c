#include "commands/mechanism.h"

#include <optional>

#include "commands/printer_settings.h"

namespace kvcg {
namespace {

enum MechanismId {
  kFeedSequence = 0,
  kPlatenGap = 1,
  kMechanism4 = 4,
  kVacuum = 5,
  kTopMargin = 8,
  kFeedOffset = 130,
  kCutCount = 132,
  kRoller = 133,
  kRollTension = 137,
  kPageMargin = 143,
};
constexpr int kRetiredIds[] = {6, 7, 9};

enum DryTimeId {
  kPassDryTime = 0,
  kPageDryTime = 1,
  kLargeFormatPassDryTime = 64,
  kDryTime65 = 65,
  kDuplexDryTime = 66,
};

constexpr int kSmallestTopMargin = 15;
constexpr int kMaxVacuumPercent = 168;
constexpr int kNeutralFeedOffset = 71;
constexpr int kMaxFeedOffset = 141;
constexpr int kRollerKinds = 4;
constexpr int kRollTensions = 4;
constexpr int kPageMargins = 3;

// A value to send, if any.
using Choice = std::optional<int64_t>;

// Whether a value is sent depends on a printer setting, and on whether the caller gave an option.
Choice Allowed(const tagPRTINFOSTRUCT& mode, uint16_t key, bool given, int64_t value) {
  const uint16_t when = mode.PrinterSetting(key);
  if (when == setting::kAlways || (when == setting::kWhenGiven && given)) return value;
  return std::nullopt;
}

// The vacuum settings count from 1, and the option scales what lies above that.
int64_t Vacuum(int64_t usual, int percent) { return ((2 * usual - 2) * percent / 100 + 2) / 2; }

int TopMargin(int asked, int maximum) {
  return asked < kSmallestTopMargin ? 0 : std::min(asked, maximum);
}

// The gap between pages is part of the margin already.
int LessPageGap(int margin, const tagPRTINFOSTRUCT& mode) {
  return std::max(margin - mode.nPageGap / 10, 1);
}

int CutCount(const tagCUTCMD& cut) {
  const bool counted = cut.cut_option == CUTCMD_ONECUT || cut.cut_option == CUTCMD_TWOCUT;
  return cut.version == 1 && counted ? cut.cut_option : 0;
}

Choice Choose(const MechanismSetting& row, const tagPRTINFOSTRUCT& mode, const CMediaOpt& media,
              const tagCUTCMD* cut) {
  const auto option = [&](uint16_t key, Choice given) {
    return Allowed(mode, key, given.has_value(), given.value_or(row.value));
  };
  switch (row.id) {
    case kFeedSequence:
      return option(setting::kFeedSequence, media.Get_feed_sequence());
    case kPlatenGap: {
      Choice gap = media.Get_platen_gap_mode();
      if (gap && (*gap < row.minimum || *gap > row.maximum)) gap = row.value;
      return option(setting::kPlatenGap, gap);
    }
    case kMechanism4:
      return option(setting::kMechanism4, row.value);
    case kVacuum: {
      const auto percent = media.Get_vacuum_intensity();
      return option(setting::kVacuum, percent ? Vacuum(row.value, *percent) : Choice());
    }
    case kTopMargin: {
      if (mode.nBinType != kBinTypeRoll) return std::nullopt;
      const auto asked = media.Get_top_margin();
      const int margin = TopMargin(asked.value_or(0), row.maximum);
      if (mode.bPageGap) return LessPageGap(margin, mode);
      return option(setting::kTopMargin, asked ? margin : Choice());
    }
    case kFeedOffset: {
      const auto offset = media.Get_feeding_offset();
      return option(setting::kFeedOffset, offset ? row.value + *offset : Choice());
    }
    case kCutCount:
      return option(setting::kCutCount,
                    mode.Has(ExOption::kAutoCut) && cut ? CutCount(*cut) : Choice());
    case kRoller: {
      const auto eject = media.Get_eject_roller();
      return option(setting::kRoller, eject ? eject : media.Get_feed_roller_type());
    }
    case kRollTension:
      return option(setting::kRollTension, media.Get_roll_tension_mode());
    case kPageMargin:
      return option(setting::kPageMargin, media.Get_page_margin());
    default:
      return std::nullopt;
  }
}

Choice ChooseRevised(const MechanismSetting& row, const tagPRTINFOSTRUCT& mode,
                     const CMediaOpt& media, const tagCUTCMD* cut, int platen_gap_modes) {
  const auto option = [&](uint16_t key, Choice given) {
    return Allowed(mode, key, given.has_value(), given.value_or(row.value));
  };
  // An option that the printer does not have counts as given, with the usual value.
  const auto one_of = [&](int kinds, Choice given) {
    return given && *given >= kinds ? row.value : given;
  };
  switch (row.id) {
    case kPlatenGap:
      return option(setting::kPlatenGap, one_of(platen_gap_modes, media.Get_platen_gap_mode()));
    case kMechanism4:
      return option(setting::kMechanism4, std::nullopt);
    case kVacuum: {
      const auto percent = media.Get_vacuum_intensity();
      if (!percent) return option(setting::kVacuum, std::nullopt);
      return option(setting::kVacuum,
                    Vacuum(row.value & 0xFF, std::min<int>(*percent, kMaxVacuumPercent)));
    }
    case kTopMargin: {
      if (mode.nBinType != kBinTypeRoll) return option(setting::kTopMargin, std::nullopt);
      const auto asked = media.Get_top_margin();
      const int margin = TopMargin(asked.value_or(0), 0xFF);
      if (mode.bPageGap) return option(setting::kTopMargin, LessPageGap(margin, mode));
      return Allowed(mode, setting::kTopMargin, asked.has_value(), margin);
    }
    case kFeedOffset: {
      const auto offset = media.Get_feeding_offset();
      if (!offset) return option(setting::kFeedOffset, std::nullopt);
      return option(setting::kFeedOffset,
                    std::clamp(*offset + row.value + kNeutralFeedOffset, 1, kMaxFeedOffset));
    }
    case kCutCount: {
      const bool given = mode.Has(ExOption::kAutoCut) && cut && cut->version == 1;
      return Allowed(mode, setting::kCutCount, given, given ? CutCount(*cut) : 0);
    }
    case kRoller: {
      const auto eject = media.Get_eject_roller();
      const Choice roller = one_of(kRollerKinds, eject ? eject : media.Get_feed_roller_type());
      return Allowed(mode, setting::kRoller, eject.has_value(), roller.value_or(row.value));
    }
    case kRollTension:
      return option(setting::kRollTension, one_of(kRollTensions, media.Get_roll_tension_mode()));
    case kPageMargin:
      return option(setting::kPageMargin, one_of(kPageMargins, media.Get_page_margin()));
    default:
      return std::ranges::count(kRetiredIds, row.id) ? Choice() : row.value;
  }
}

// A drying time that the caller or a printer setting has a say in.
struct Adjustable {
  Choice delay;
  std::optional<uint16_t> key;
  bool has_option = true;
};

std::optional<Adjustable> FindAdjustable(int id, const tagPRTINFOSTRUCT& mode,
                                         const CMediaOpt& media) {
  const bool large_format = mode.Has(PreSysEx::kLargeFormat);
  if (id == (large_format ? kLargeFormatPassDryTime : kPassDryTime)) {
    const auto tenths = media.Get_path_delay_time();
    return Adjustable{tenths ? 100 * *tenths : Choice(),
                      large_format ? setting::kLargeFormatPassDryTime : setting::kPassDryTime};
  }
  if (id == kPageDryTime) return Adjustable{media.Get_page_delay_time(), setting::kPageDryTime};
  if (id == kDryTime65) return Adjustable{std::nullopt, setting::kDryTime65, false};
  if (id == kDuplexDryTime) return Adjustable{media.Get_auto_dp_delay_time(), std::nullopt};
  return std::nullopt;
}

Choice ChooseDryTime(IdValue row, const tagPRTINFOSTRUCT& mode, const CMediaOpt& media,
                     DryTimeRule rule) {
  const std::optional<Adjustable> time = FindAdjustable(row.id, mode, media);
  if (!time) return row.value;
  const int64_t value = row.value + time->delay.value_or(0);
  if (rule == DryTimeRule::kWhenGiven && time->has_option && !time->delay) return std::nullopt;
  if (rule == DryTimeRule::kByPrinterSetting && time->key) {
    return Allowed(mode, *time->key, time->delay.has_value(), value);
  }
  return value;
}

template <class Table, class Chooser>
std::vector<IdValue> Chosen(const Table& table, Chooser choose) {
  std::vector<IdValue> chosen;
  for (const auto& row : UsedRows(table)) {
    if (const Choice value = choose(row)) chosen.push_back({row.id, static_cast<uint16_t>(*value)});
  }
  return chosen;
}

}  // namespace

std::vector<IdValue> MechanismSequence(const tagPRTINFOSTRUCT& mode, const CMediaOpt& media,
                                       const tagCUTCMD* cut) {
  return Chosen(mode.mechanism_sequence, [&](const MechanismSetting& row) -> Choice {
    const Choice value = Choose(row, mode, media, cut);
    if (!value) return std::nullopt;
    // On bytes, and the maximum wins where a table has the two the wrong way round.
    return std::min<uint8_t>(std::max<uint8_t>(*value, row.minimum), row.maximum);
  });
}

std::vector<IdValue> RevisedMechanismSequence(const tagPRTINFOSTRUCT& mode, const CMediaOpt& media,
                                              const tagCUTCMD* cut, int platen_gap_modes) {
  return Chosen(mode.mechanism_sequence, [&](const MechanismSetting& row) {
    return ChooseRevised(row, mode, media, cut, platen_gap_modes);
  });
}

std::vector<IdValue> DryTimes(const tagPRTINFOSTRUCT& mode, const CMediaOpt& media,
                              DryTimeRule rule) {
  return Chosen(mode.dry_times, [&](IdValue row) { return ChooseDryTime(row, mode, media, rule); });
}

}  // namespace kvcg

// What the pairs of each link table mean for the print mode.
#pragma once

#include <span>

#include "printmode/media_options.h"
#include "printmode/print_info.h"
#include "resource/link_tables.h"

namespace kvcg {

// 0xFFFF, "not given", reads as -1.
int SignedValue(const RscLinkResult& pairs, uint16_t key);
// A word from its high byte at `key` and its low byte at the next key.
uint16_t WordOfBytes(const RscLinkResult& pairs, uint16_t key);

int TenthsOfMmToLines(int tenths, int resolution);

// Those that return a bool give false when a required value is missing or one is out of range.
bool ApplyMediaTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info);
bool ApplyResolutionTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info);
bool ApplyModeTable(const RscLinkResult& pairs, const PRTSTRUCT3& job, tagPRTINFOSTRUCT& info,
                    CMediaOpt& media);
bool ApplyMiscTable(RscLinkResult& pairs, const PRTSTRUCT3& job, tagPRTINFOSTRUCT& info);

// The four tables that each give one key of the mechanism tables.
bool ApplyPaperIdTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info);
bool ApplyYnTable(const RscLinkResult& pairs, MechanismData& data);
bool ApplySpeedModeTable(const RscLinkResult& pairs, MechanismData& data);
bool ApplyPaperThickTable(const RscLinkResult& pairs, MechanismData& data);

bool ApplyMechanismTable(RscLinkResult& pairs, MechanismData& data);
// Writes the pairs from the cursor on into `block`, whose positions count from `base` + 1.
bool SetSN04RscParam(RscLinkResult& pairs, std::span<uint8_t> block, int base);

void ApplyFeedTable(const RscLinkResult& pairs, FeedAdjust06& feed);
void ApplyFeedTable(const RscLinkResult& pairs, FeedAdjust07& feed);
void ApplyPrinterSettingsTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info);
void ApplyTargetDeviceTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info);
void ApplyEncodingTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info);
void ApplyOverrideTable(const RscLinkResult& pairs, PageOverrides& overrides);
void ApplyDutyTable(const RscLinkResult& pairs, int inks, CMediaOpt& media);

}  // namespace kvcg

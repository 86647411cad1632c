// The LUT workers by name: components, inks, stages, walk. Each is the entry that the generated
// tables of worker_table.cpp hold for that combination.
#pragma once

#include "engine/convert/lut_kernel.h"

namespace kvcg::workers {

using enum Walk;
using enum Stage;

// clang-format off
constexpr auto DQMColorConvert3D1CNormal = Convert<Lut3D, 1, kNormal>;
constexpr auto DQMColorConvert3D4CNormal = Convert<Lut3D, 4, kNormal>;
constexpr auto DQMColorConvert3D5CNormal = Convert<Lut3D, 5, kNormal>;
constexpr auto DQMColorConvert3D6CNormal = Convert<Lut3D, 6, kNormal>;
constexpr auto DQMColorConvert3D7CNormal = Convert<Lut3D, 7, kNormal>;
constexpr auto DQMColorConvert3D8CNormal = Convert<Lut3D, 8, kNormal>;
constexpr auto DQMColorConvert3D9CNormal = Convert<Lut3D, 9, kNormal>;
constexpr auto DQMColorConvert3D10CNormal = Convert<Lut3D, 10, kNormal>;
constexpr auto DQMColorConvert3D11CNormal = Convert<Lut3D, 11, kNormal>;
constexpr auto DQMColorConvert3D12CNormal = Convert<Lut3D, 12, kNormal>;

constexpr auto DQMColorConvert3D1CExpandH2NxV2 = Convert<Lut3D, 1, kExpand>;
constexpr auto DQMColorConvert3D4CExpandH2NxV2 = Convert<Lut3D, 4, kExpand>;
constexpr auto DQMColorConvert3D5CExpandH2NxV2 = Convert<Lut3D, 5, kExpand>;
constexpr auto DQMColorConvert3D6CExpandH2NxV2 = Convert<Lut3D, 6, kExpand>;
constexpr auto DQMColorConvert3D7CExpandH2NxV2 = Convert<Lut3D, 7, kExpand>;
constexpr auto DQMColorConvert3D8CExpandH2NxV2 = Convert<Lut3D, 8, kExpand>;
constexpr auto DQMColorConvert3D9CExpandH2NxV2 = Convert<Lut3D, 9, kExpand>;
constexpr auto DQMColorConvert3D10CExpandH2NxV2 = Convert<Lut3D, 10, kExpand>;
constexpr auto DQMColorConvert3D11CExpandH2NxV2 = Convert<Lut3D, 11, kExpand>;
constexpr auto DQMColorConvert3D12CExpandH2NxV2 = Convert<Lut3D, 12, kExpand>;

constexpr auto DQMColorConvert3D1CReduceH = Convert<Lut3D, 1, kReduceH>;
constexpr auto DQMColorConvert3D4CReduceH = Convert<Lut3D, 4, kReduceH>;
constexpr auto DQMColorConvert3D5CReduceH = Convert<Lut3D, 5, kReduceH>;
constexpr auto DQMColorConvert3D6CReduceH = Convert<Lut3D, 6, kReduceH>;
constexpr auto DQMColorConvert3D7CReduceH = Convert<Lut3D, 7, kReduceH>;
constexpr auto DQMColorConvert3D8CReduceH = Convert<Lut3D, 8, kReduceH>;
constexpr auto DQMColorConvert3D9CReduceH = Convert<Lut3D, 9, kReduceH>;
constexpr auto DQMColorConvert3D10CReduceH = Convert<Lut3D, 10, kReduceH>;
constexpr auto DQMColorConvert3D11CReduceH = Convert<Lut3D, 11, kReduceH>;
constexpr auto DQMColorConvert3D12CReduceH = Convert<Lut3D, 12, kReduceH>;

constexpr auto DQMColorConvert3D1CUserNormal = Convert<Lut3D, 1, kNormal, kUser>;
constexpr auto DQMColorConvert3D4CUserNormal = Convert<Lut3D, 4, kNormal, kUser>;
constexpr auto DQMColorConvert3D5CUserNormal = Convert<Lut3D, 5, kNormal, kUser>;
constexpr auto DQMColorConvert3D6CUserNormal = Convert<Lut3D, 6, kNormal, kUser>;
constexpr auto DQMColorConvert3D7CUserNormal = Convert<Lut3D, 7, kNormal, kUser>;
constexpr auto DQMColorConvert3D8CUserNormal = Convert<Lut3D, 8, kNormal, kUser>;
constexpr auto DQMColorConvert3D9CUserNormal = Convert<Lut3D, 9, kNormal, kUser>;
constexpr auto DQMColorConvert3D10CUserNormal = Convert<Lut3D, 10, kNormal, kUser>;
constexpr auto DQMColorConvert3D11CUserNormal = Convert<Lut3D, 11, kNormal, kUser>;
constexpr auto DQMColorConvert3D12CUserNormal = Convert<Lut3D, 12, kNormal, kUser>;

constexpr auto DQMColorConvert3D1CWpNormal = Convert<Lut3D, 1, kNormal, kWhitePrint>;
constexpr auto DQMColorConvert3D4CWpNormal = Convert<Lut3D, 4, kNormal, kWhitePrint>;
constexpr auto DQMColorConvert3D5CWpNormal = Convert<Lut3D, 5, kNormal, kWhitePrint>;
constexpr auto DQMColorConvert3D6CWpNormal = Convert<Lut3D, 6, kNormal, kWhitePrint>;
constexpr auto DQMColorConvert3D7CWpNormal = Convert<Lut3D, 7, kNormal, kWhitePrint>;
constexpr auto DQMColorConvert3D8CWpNormal = Convert<Lut3D, 8, kNormal, kWhitePrint>;
constexpr auto DQMColorConvert3D9CWpNormal = Convert<Lut3D, 9, kNormal, kWhitePrint>;
constexpr auto DQMColorConvert3D10CWpNormal = Convert<Lut3D, 10, kNormal, kWhitePrint>;
constexpr auto DQMColorConvert3D11CWpNormal = Convert<Lut3D, 11, kNormal, kWhitePrint>;
constexpr auto DQMColorConvert3D12CWpNormal = Convert<Lut3D, 12, kNormal, kWhitePrint>;

constexpr auto DQMColorConvert3D1CWpExpandH2NxV2 = Convert<Lut3D, 1, kExpand, kWhitePrint>;
constexpr auto DQMColorConvert3D4CWpExpandH2NxV2 = Convert<Lut3D, 4, kExpand, kWhitePrint>;
constexpr auto DQMColorConvert3D5CWpExpandH2NxV2 = Convert<Lut3D, 5, kExpand, kWhitePrint>;
constexpr auto DQMColorConvert3D6CWpExpandH2NxV2 = Convert<Lut3D, 6, kExpand, kWhitePrint>;
constexpr auto DQMColorConvert3D7CWpExpandH2NxV2 = Convert<Lut3D, 7, kExpand, kWhitePrint>;
constexpr auto DQMColorConvert3D8CWpExpandH2NxV2 = Convert<Lut3D, 8, kExpand, kWhitePrint>;
constexpr auto DQMColorConvert3D9CWpExpandH2NxV2 = Convert<Lut3D, 9, kExpand, kWhitePrint>;
constexpr auto DQMColorConvert3D10CWpExpandH2NxV2 = Convert<Lut3D, 10, kExpand, kWhitePrint>;
constexpr auto DQMColorConvert3D11CWpExpandH2NxV2 = Convert<Lut3D, 11, kExpand, kWhitePrint>;
constexpr auto DQMColorConvert3D12CWpExpandH2NxV2 = Convert<Lut3D, 12, kExpand, kWhitePrint>;

constexpr auto DQMColorConvert3D4CPdNormal = Convert<Lut3D, 4, kNormal, kPatternD>;
constexpr auto DQMColorConvert3D5CPdNormal = Convert<Lut3D, 5, kNormal, kPatternD>;
constexpr auto DQMColorConvert3D6CPdNormal = Convert<Lut3D, 6, kNormal, kPatternD>;
constexpr auto DQMColorConvert3D7CPdNormal = Convert<Lut3D, 7, kNormal, kPatternD>;
constexpr auto DQMColorConvert3D8CPdNormal = Convert<Lut3D, 8, kNormal, kPatternD>;
constexpr auto DQMColorConvert3D9CPdNormal = Convert<Lut3D, 9, kNormal, kPatternD>;
constexpr auto DQMColorConvert3D10CPdNormal = Convert<Lut3D, 10, kNormal, kPatternD>;
constexpr auto DQMColorConvert3D11CPdNormal = Convert<Lut3D, 11, kNormal, kPatternD>;
constexpr auto DQMColorConvert3D12CPdNormal = Convert<Lut3D, 12, kNormal, kPatternD>;

constexpr auto DQMColorConvert3D4CPdExpandH2NxV2 = Convert<Lut3D, 4, kExpand, kPatternD>;
constexpr auto DQMColorConvert3D5CPdExpandH2NxV2 = Convert<Lut3D, 5, kExpand, kPatternD>;
constexpr auto DQMColorConvert3D6CPdExpandH2NxV2 = Convert<Lut3D, 6, kExpand, kPatternD>;
constexpr auto DQMColorConvert3D7CPdExpandH2NxV2 = Convert<Lut3D, 7, kExpand, kPatternD>;
constexpr auto DQMColorConvert3D8CPdExpandH2NxV2 = Convert<Lut3D, 8, kExpand, kPatternD>;
constexpr auto DQMColorConvert3D9CPdExpandH2NxV2 = Convert<Lut3D, 9, kExpand, kPatternD>;
constexpr auto DQMColorConvert3D10CPdExpandH2NxV2 = Convert<Lut3D, 10, kExpand, kPatternD>;
constexpr auto DQMColorConvert3D11CPdExpandH2NxV2 = Convert<Lut3D, 11, kExpand, kPatternD>;
constexpr auto DQMColorConvert3D12CPdExpandH2NxV2 = Convert<Lut3D, 12, kExpand, kPatternD>;

constexpr auto DQMColorConvert3D4CPdReduceH = Convert<Lut3D, 4, kReduceH, kPatternD>;
constexpr auto DQMColorConvert3D5CPdReduceH = Convert<Lut3D, 5, kReduceH, kPatternD>;
constexpr auto DQMColorConvert3D6CPdReduceH = Convert<Lut3D, 6, kReduceH, kPatternD>;
constexpr auto DQMColorConvert3D7CPdReduceH = Convert<Lut3D, 7, kReduceH, kPatternD>;
constexpr auto DQMColorConvert3D8CPdReduceH = Convert<Lut3D, 8, kReduceH, kPatternD>;
constexpr auto DQMColorConvert3D9CPdReduceH = Convert<Lut3D, 9, kReduceH, kPatternD>;
constexpr auto DQMColorConvert3D10CPdReduceH = Convert<Lut3D, 10, kReduceH, kPatternD>;
constexpr auto DQMColorConvert3D11CPdReduceH = Convert<Lut3D, 11, kReduceH, kPatternD>;
constexpr auto DQMColorConvert3D12CPdReduceH = Convert<Lut3D, 12, kReduceH, kPatternD>;

constexpr auto DQMColorConvert3D4CUserPdNormal = Convert<Lut3D, 4, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert3D5CUserPdNormal = Convert<Lut3D, 5, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert3D6CUserPdNormal = Convert<Lut3D, 6, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert3D7CUserPdNormal = Convert<Lut3D, 7, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert3D8CUserPdNormal = Convert<Lut3D, 8, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert3D9CUserPdNormal = Convert<Lut3D, 9, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert3D10CUserPdNormal = Convert<Lut3D, 10, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert3D11CUserPdNormal = Convert<Lut3D, 11, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert3D12CUserPdNormal = Convert<Lut3D, 12, kNormal, kUser, kPatternD>;

constexpr auto DQMColorConvert4D4CNormal = Convert<Lut4D, 4, kNormal>;
constexpr auto DQMColorConvert4D5CNormal = Convert<Lut4D, 5, kNormal>;
constexpr auto DQMColorConvert4D6CNormal = Convert<Lut4D, 6, kNormal>;
constexpr auto DQMColorConvert4D7CNormal = Convert<Lut4D, 7, kNormal>;
constexpr auto DQMColorConvert4D8CNormal = Convert<Lut4D, 8, kNormal>;
constexpr auto DQMColorConvert4D9CNormal = Convert<Lut4D, 9, kNormal>;
constexpr auto DQMColorConvert4D10CNormal = Convert<Lut4D, 10, kNormal>;
constexpr auto DQMColorConvert4D11CNormal = Convert<Lut4D, 11, kNormal>;
constexpr auto DQMColorConvert4D12CNormal = Convert<Lut4D, 12, kNormal>;

constexpr auto DQMColorConvert4D4CExpandH2NxV2 = Convert<Lut4D, 4, kExpand>;
constexpr auto DQMColorConvert4D5CExpandH2NxV2 = Convert<Lut4D, 5, kExpand>;
constexpr auto DQMColorConvert4D6CExpandH2NxV2 = Convert<Lut4D, 6, kExpand>;
constexpr auto DQMColorConvert4D7CExpandH2NxV2 = Convert<Lut4D, 7, kExpand>;
constexpr auto DQMColorConvert4D8CExpandH2NxV2 = Convert<Lut4D, 8, kExpand>;
constexpr auto DQMColorConvert4D9CExpandH2NxV2 = Convert<Lut4D, 9, kExpand>;
constexpr auto DQMColorConvert4D10CExpandH2NxV2 = Convert<Lut4D, 10, kExpand>;
constexpr auto DQMColorConvert4D11CExpandH2NxV2 = Convert<Lut4D, 11, kExpand>;
constexpr auto DQMColorConvert4D12CExpandH2NxV2 = Convert<Lut4D, 12, kExpand>;

constexpr auto DQMColorConvert4D4CReduceH = Convert<Lut4D, 4, kReduceH>;
constexpr auto DQMColorConvert4D5CReduceH = Convert<Lut4D, 5, kReduceH>;
constexpr auto DQMColorConvert4D6CReduceH = Convert<Lut4D, 6, kReduceH>;
constexpr auto DQMColorConvert4D7CReduceH = Convert<Lut4D, 7, kReduceH>;
constexpr auto DQMColorConvert4D8CReduceH = Convert<Lut4D, 8, kReduceH>;
constexpr auto DQMColorConvert4D9CReduceH = Convert<Lut4D, 9, kReduceH>;
constexpr auto DQMColorConvert4D10CReduceH = Convert<Lut4D, 10, kReduceH>;
constexpr auto DQMColorConvert4D11CReduceH = Convert<Lut4D, 11, kReduceH>;
constexpr auto DQMColorConvert4D12CReduceH = Convert<Lut4D, 12, kReduceH>;

constexpr auto DQMColorConvert4D4CUserNormal = Convert<Lut4D, 4, kNormal, kUser>;
constexpr auto DQMColorConvert4D5CUserNormal = Convert<Lut4D, 5, kNormal, kUser>;
constexpr auto DQMColorConvert4D6CUserNormal = Convert<Lut4D, 6, kNormal, kUser>;
constexpr auto DQMColorConvert4D7CUserNormal = Convert<Lut4D, 7, kNormal, kUser>;
constexpr auto DQMColorConvert4D8CUserNormal = Convert<Lut4D, 8, kNormal, kUser>;
constexpr auto DQMColorConvert4D9CUserNormal = Convert<Lut4D, 9, kNormal, kUser>;
constexpr auto DQMColorConvert4D10CUserNormal = Convert<Lut4D, 10, kNormal, kUser>;
constexpr auto DQMColorConvert4D11CUserNormal = Convert<Lut4D, 11, kNormal, kUser>;
constexpr auto DQMColorConvert4D12CUserNormal = Convert<Lut4D, 12, kNormal, kUser>;

constexpr auto DQMColorConvert4D4CPdNormal = Convert<Lut4D, 4, kNormal, kPatternD>;
constexpr auto DQMColorConvert4D5CPdNormal = Convert<Lut4D, 5, kNormal, kPatternD>;
constexpr auto DQMColorConvert4D6CPdNormal = Convert<Lut4D, 6, kNormal, kPatternD>;
constexpr auto DQMColorConvert4D7CPdNormal = Convert<Lut4D, 7, kNormal, kPatternD>;
constexpr auto DQMColorConvert4D8CPdNormal = Convert<Lut4D, 8, kNormal, kPatternD>;
constexpr auto DQMColorConvert4D9CPdNormal = Convert<Lut4D, 9, kNormal, kPatternD>;
constexpr auto DQMColorConvert4D10CPdNormal = Convert<Lut4D, 10, kNormal, kPatternD>;
constexpr auto DQMColorConvert4D11CPdNormal = Convert<Lut4D, 11, kNormal, kPatternD>;
constexpr auto DQMColorConvert4D12CPdNormal = Convert<Lut4D, 12, kNormal, kPatternD>;

constexpr auto DQMColorConvert4D4CPdExpandH2NxV2 = Convert<Lut4D, 4, kExpand, kPatternD>;
constexpr auto DQMColorConvert4D5CPdExpandH2NxV2 = Convert<Lut4D, 5, kExpand, kPatternD>;
constexpr auto DQMColorConvert4D6CPdExpandH2NxV2 = Convert<Lut4D, 6, kExpand, kPatternD>;
constexpr auto DQMColorConvert4D7CPdExpandH2NxV2 = Convert<Lut4D, 7, kExpand, kPatternD>;
constexpr auto DQMColorConvert4D8CPdExpandH2NxV2 = Convert<Lut4D, 8, kExpand, kPatternD>;
constexpr auto DQMColorConvert4D9CPdExpandH2NxV2 = Convert<Lut4D, 9, kExpand, kPatternD>;
constexpr auto DQMColorConvert4D10CPdExpandH2NxV2 = Convert<Lut4D, 10, kExpand, kPatternD>;
constexpr auto DQMColorConvert4D11CPdExpandH2NxV2 = Convert<Lut4D, 11, kExpand, kPatternD>;
constexpr auto DQMColorConvert4D12CPdExpandH2NxV2 = Convert<Lut4D, 12, kExpand, kPatternD>;

constexpr auto DQMColorConvert4D4CPdReduceH = Convert<Lut4D, 4, kReduceH, kPatternD>;
constexpr auto DQMColorConvert4D5CPdReduceH = Convert<Lut4D, 5, kReduceH, kPatternD>;
constexpr auto DQMColorConvert4D6CPdReduceH = Convert<Lut4D, 6, kReduceH, kPatternD>;
constexpr auto DQMColorConvert4D7CPdReduceH = Convert<Lut4D, 7, kReduceH, kPatternD>;
constexpr auto DQMColorConvert4D8CPdReduceH = Convert<Lut4D, 8, kReduceH, kPatternD>;
constexpr auto DQMColorConvert4D9CPdReduceH = Convert<Lut4D, 9, kReduceH, kPatternD>;
constexpr auto DQMColorConvert4D10CPdReduceH = Convert<Lut4D, 10, kReduceH, kPatternD>;
constexpr auto DQMColorConvert4D11CPdReduceH = Convert<Lut4D, 11, kReduceH, kPatternD>;
constexpr auto DQMColorConvert4D12CPdReduceH = Convert<Lut4D, 12, kReduceH, kPatternD>;

constexpr auto DQMColorConvert4D4CUserPdNormal = Convert<Lut4D, 4, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert4D5CUserPdNormal = Convert<Lut4D, 5, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert4D6CUserPdNormal = Convert<Lut4D, 6, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert4D7CUserPdNormal = Convert<Lut4D, 7, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert4D8CUserPdNormal = Convert<Lut4D, 8, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert4D9CUserPdNormal = Convert<Lut4D, 9, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert4D10CUserPdNormal = Convert<Lut4D, 10, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert4D11CUserPdNormal = Convert<Lut4D, 11, kNormal, kUser, kPatternD>;
constexpr auto DQMColorConvert4D12CUserPdNormal = Convert<Lut4D, 12, kNormal, kUser, kPatternD>;

constexpr auto DQMColorConvert4D4CUnderWhiteNormal = Convert<Lut4D, 4, kNormal, kUnderWhite>;
constexpr auto DQMColorConvert4D5CUnderWhiteNormal = Convert<Lut4D, 5, kNormal, kUnderWhite>;
constexpr auto DQMColorConvert4D6CUnderWhiteNormal = Convert<Lut4D, 6, kNormal, kUnderWhite>;
constexpr auto DQMColorConvert4D7CUnderWhiteNormal = Convert<Lut4D, 7, kNormal, kUnderWhite>;
constexpr auto DQMColorConvert4D8CUnderWhiteNormal = Convert<Lut4D, 8, kNormal, kUnderWhite>;
constexpr auto DQMColorConvert4D9CUnderWhiteNormal = Convert<Lut4D, 9, kNormal, kUnderWhite>;
constexpr auto DQMColorConvert4D10CUnderWhiteNormal = Convert<Lut4D, 10, kNormal, kUnderWhite>;
constexpr auto DQMColorConvert4D11CUnderWhiteNormal = Convert<Lut4D, 11, kNormal, kUnderWhite>;
constexpr auto DQMColorConvert4D12CUnderWhiteNormal = Convert<Lut4D, 12, kNormal, kUnderWhite>;

constexpr auto DQMColorConvert4D4CUnderWhiteExpandH2NxV2 = Convert<Lut4D, 4, kExpand, kUnderWhite>;
constexpr auto DQMColorConvert4D5CUnderWhiteExpandH2NxV2 = Convert<Lut4D, 5, kExpand, kUnderWhite>;
constexpr auto DQMColorConvert4D6CUnderWhiteExpandH2NxV2 = Convert<Lut4D, 6, kExpand, kUnderWhite>;
constexpr auto DQMColorConvert4D7CUnderWhiteExpandH2NxV2 = Convert<Lut4D, 7, kExpand, kUnderWhite>;
constexpr auto DQMColorConvert4D8CUnderWhiteExpandH2NxV2 = Convert<Lut4D, 8, kExpand, kUnderWhite>;
constexpr auto DQMColorConvert4D9CUnderWhiteExpandH2NxV2 = Convert<Lut4D, 9, kExpand, kUnderWhite>;
constexpr auto DQMColorConvert4D10CUnderWhiteExpandH2NxV2 = Convert<Lut4D, 10, kExpand, kUnderWhite>;
constexpr auto DQMColorConvert4D11CUnderWhiteExpandH2NxV2 = Convert<Lut4D, 11, kExpand, kUnderWhite>;
constexpr auto DQMColorConvert4D12CUnderWhiteExpandH2NxV2 = Convert<Lut4D, 12, kExpand, kUnderWhite>;

constexpr auto DQMColorConvert4D4CUnderWhitePdNormal = Convert<Lut4D, 4, kNormal, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D5CUnderWhitePdNormal = Convert<Lut4D, 5, kNormal, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D6CUnderWhitePdNormal = Convert<Lut4D, 6, kNormal, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D7CUnderWhitePdNormal = Convert<Lut4D, 7, kNormal, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D8CUnderWhitePdNormal = Convert<Lut4D, 8, kNormal, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D9CUnderWhitePdNormal = Convert<Lut4D, 9, kNormal, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D10CUnderWhitePdNormal = Convert<Lut4D, 10, kNormal, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D11CUnderWhitePdNormal = Convert<Lut4D, 11, kNormal, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D12CUnderWhitePdNormal = Convert<Lut4D, 12, kNormal, kUnderWhite, kPatternD>;

constexpr auto DQMColorConvert4D4CUnderWhitePdExpandH2NxV2 = Convert<Lut4D, 4, kExpand, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D5CUnderWhitePdExpandH2NxV2 = Convert<Lut4D, 5, kExpand, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D6CUnderWhitePdExpandH2NxV2 = Convert<Lut4D, 6, kExpand, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D7CUnderWhitePdExpandH2NxV2 = Convert<Lut4D, 7, kExpand, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D8CUnderWhitePdExpandH2NxV2 = Convert<Lut4D, 8, kExpand, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D9CUnderWhitePdExpandH2NxV2 = Convert<Lut4D, 9, kExpand, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D10CUnderWhitePdExpandH2NxV2 = Convert<Lut4D, 10, kExpand, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D11CUnderWhitePdExpandH2NxV2 = Convert<Lut4D, 11, kExpand, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D12CUnderWhitePdExpandH2NxV2 = Convert<Lut4D, 12, kExpand, kUnderWhite, kPatternD>;

constexpr auto DQMColorConvert4D4CUserUnderWhiteNormal = Convert<Lut4D, 4, kNormal, kUser, kUnderWhite>;
constexpr auto DQMColorConvert4D5CUserUnderWhiteNormal = Convert<Lut4D, 5, kNormal, kUser, kUnderWhite>;
constexpr auto DQMColorConvert4D6CUserUnderWhiteNormal = Convert<Lut4D, 6, kNormal, kUser, kUnderWhite>;
constexpr auto DQMColorConvert4D7CUserUnderWhiteNormal = Convert<Lut4D, 7, kNormal, kUser, kUnderWhite>;
constexpr auto DQMColorConvert4D8CUserUnderWhiteNormal = Convert<Lut4D, 8, kNormal, kUser, kUnderWhite>;
constexpr auto DQMColorConvert4D9CUserUnderWhiteNormal = Convert<Lut4D, 9, kNormal, kUser, kUnderWhite>;
constexpr auto DQMColorConvert4D10CUserUnderWhiteNormal = Convert<Lut4D, 10, kNormal, kUser, kUnderWhite>;
constexpr auto DQMColorConvert4D11CUserUnderWhiteNormal = Convert<Lut4D, 11, kNormal, kUser, kUnderWhite>;
constexpr auto DQMColorConvert4D12CUserUnderWhiteNormal = Convert<Lut4D, 12, kNormal, kUser, kUnderWhite>;

constexpr auto DQMColorConvert4D4CUserUnderWhitePdNormal = Convert<Lut4D, 4, kNormal, kUser, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D5CUserUnderWhitePdNormal = Convert<Lut4D, 5, kNormal, kUser, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D6CUserUnderWhitePdNormal = Convert<Lut4D, 6, kNormal, kUser, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D7CUserUnderWhitePdNormal = Convert<Lut4D, 7, kNormal, kUser, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D8CUserUnderWhitePdNormal = Convert<Lut4D, 8, kNormal, kUser, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D9CUserUnderWhitePdNormal = Convert<Lut4D, 9, kNormal, kUser, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D10CUserUnderWhitePdNormal = Convert<Lut4D, 10, kNormal, kUser, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D11CUserUnderWhitePdNormal = Convert<Lut4D, 11, kNormal, kUser, kUnderWhite, kPatternD>;
constexpr auto DQMColorConvert4D12CUserUnderWhitePdNormal = Convert<Lut4D, 12, kNormal, kUser, kUnderWhite, kPatternD>;
// clang-format on

}  // namespace kvcg::workers

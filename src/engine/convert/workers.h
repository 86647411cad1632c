// The LUT workers by name: components, inks, walk, stages. The generated tables of worker_table.cpp
// hold each of them for that combination.
#pragma once

#include <string_view>

#include "engine/convert/lut_kernel.h"

namespace kvcg::workers {

using enum Walk;
using enum Stage;

// clang-format off
#define KVCG_LUT_WORKERS(X) \
  X(DQMColorConvert3D1CNormal, Lut3D, 1, kNormal) \
  X(DQMColorConvert3D4CNormal, Lut3D, 4, kNormal) \
  X(DQMColorConvert3D5CNormal, Lut3D, 5, kNormal) \
  X(DQMColorConvert3D6CNormal, Lut3D, 6, kNormal) \
  X(DQMColorConvert3D7CNormal, Lut3D, 7, kNormal) \
  X(DQMColorConvert3D8CNormal, Lut3D, 8, kNormal) \
  X(DQMColorConvert3D9CNormal, Lut3D, 9, kNormal) \
  X(DQMColorConvert3D10CNormal, Lut3D, 10, kNormal) \
  X(DQMColorConvert3D11CNormal, Lut3D, 11, kNormal) \
  X(DQMColorConvert3D12CNormal, Lut3D, 12, kNormal) \
  X(DQMColorConvert3D1CExpandH2NxV2, Lut3D, 1, kExpand) \
  X(DQMColorConvert3D4CExpandH2NxV2, Lut3D, 4, kExpand) \
  X(DQMColorConvert3D5CExpandH2NxV2, Lut3D, 5, kExpand) \
  X(DQMColorConvert3D6CExpandH2NxV2, Lut3D, 6, kExpand) \
  X(DQMColorConvert3D7CExpandH2NxV2, Lut3D, 7, kExpand) \
  X(DQMColorConvert3D8CExpandH2NxV2, Lut3D, 8, kExpand) \
  X(DQMColorConvert3D9CExpandH2NxV2, Lut3D, 9, kExpand) \
  X(DQMColorConvert3D10CExpandH2NxV2, Lut3D, 10, kExpand) \
  X(DQMColorConvert3D11CExpandH2NxV2, Lut3D, 11, kExpand) \
  X(DQMColorConvert3D12CExpandH2NxV2, Lut3D, 12, kExpand) \
  X(DQMColorConvert3D1CReduceH, Lut3D, 1, kReduceH) \
  X(DQMColorConvert3D4CReduceH, Lut3D, 4, kReduceH) \
  X(DQMColorConvert3D5CReduceH, Lut3D, 5, kReduceH) \
  X(DQMColorConvert3D6CReduceH, Lut3D, 6, kReduceH) \
  X(DQMColorConvert3D7CReduceH, Lut3D, 7, kReduceH) \
  X(DQMColorConvert3D8CReduceH, Lut3D, 8, kReduceH) \
  X(DQMColorConvert3D9CReduceH, Lut3D, 9, kReduceH) \
  X(DQMColorConvert3D10CReduceH, Lut3D, 10, kReduceH) \
  X(DQMColorConvert3D11CReduceH, Lut3D, 11, kReduceH) \
  X(DQMColorConvert3D12CReduceH, Lut3D, 12, kReduceH) \
  X(DQMColorConvert3D1CUserNormal, Lut3D, 1, kNormal, kUser) \
  X(DQMColorConvert3D4CUserNormal, Lut3D, 4, kNormal, kUser) \
  X(DQMColorConvert3D5CUserNormal, Lut3D, 5, kNormal, kUser) \
  X(DQMColorConvert3D6CUserNormal, Lut3D, 6, kNormal, kUser) \
  X(DQMColorConvert3D7CUserNormal, Lut3D, 7, kNormal, kUser) \
  X(DQMColorConvert3D8CUserNormal, Lut3D, 8, kNormal, kUser) \
  X(DQMColorConvert3D9CUserNormal, Lut3D, 9, kNormal, kUser) \
  X(DQMColorConvert3D10CUserNormal, Lut3D, 10, kNormal, kUser) \
  X(DQMColorConvert3D11CUserNormal, Lut3D, 11, kNormal, kUser) \
  X(DQMColorConvert3D12CUserNormal, Lut3D, 12, kNormal, kUser) \
  X(DQMColorConvert3D1CWpNormal, Lut3D, 1, kNormal, kWhitePrint) \
  X(DQMColorConvert3D4CWpNormal, Lut3D, 4, kNormal, kWhitePrint) \
  X(DQMColorConvert3D5CWpNormal, Lut3D, 5, kNormal, kWhitePrint) \
  X(DQMColorConvert3D6CWpNormal, Lut3D, 6, kNormal, kWhitePrint) \
  X(DQMColorConvert3D7CWpNormal, Lut3D, 7, kNormal, kWhitePrint) \
  X(DQMColorConvert3D8CWpNormal, Lut3D, 8, kNormal, kWhitePrint) \
  X(DQMColorConvert3D9CWpNormal, Lut3D, 9, kNormal, kWhitePrint) \
  X(DQMColorConvert3D10CWpNormal, Lut3D, 10, kNormal, kWhitePrint) \
  X(DQMColorConvert3D11CWpNormal, Lut3D, 11, kNormal, kWhitePrint) \
  X(DQMColorConvert3D12CWpNormal, Lut3D, 12, kNormal, kWhitePrint) \
  X(DQMColorConvert3D1CWpExpandH2NxV2, Lut3D, 1, kExpand, kWhitePrint) \
  X(DQMColorConvert3D4CWpExpandH2NxV2, Lut3D, 4, kExpand, kWhitePrint) \
  X(DQMColorConvert3D5CWpExpandH2NxV2, Lut3D, 5, kExpand, kWhitePrint) \
  X(DQMColorConvert3D6CWpExpandH2NxV2, Lut3D, 6, kExpand, kWhitePrint) \
  X(DQMColorConvert3D7CWpExpandH2NxV2, Lut3D, 7, kExpand, kWhitePrint) \
  X(DQMColorConvert3D8CWpExpandH2NxV2, Lut3D, 8, kExpand, kWhitePrint) \
  X(DQMColorConvert3D9CWpExpandH2NxV2, Lut3D, 9, kExpand, kWhitePrint) \
  X(DQMColorConvert3D10CWpExpandH2NxV2, Lut3D, 10, kExpand, kWhitePrint) \
  X(DQMColorConvert3D11CWpExpandH2NxV2, Lut3D, 11, kExpand, kWhitePrint) \
  X(DQMColorConvert3D12CWpExpandH2NxV2, Lut3D, 12, kExpand, kWhitePrint) \
  X(DQMColorConvert3D4CPdNormal, Lut3D, 4, kNormal, kPatternD) \
  X(DQMColorConvert3D5CPdNormal, Lut3D, 5, kNormal, kPatternD) \
  X(DQMColorConvert3D6CPdNormal, Lut3D, 6, kNormal, kPatternD) \
  X(DQMColorConvert3D7CPdNormal, Lut3D, 7, kNormal, kPatternD) \
  X(DQMColorConvert3D8CPdNormal, Lut3D, 8, kNormal, kPatternD) \
  X(DQMColorConvert3D9CPdNormal, Lut3D, 9, kNormal, kPatternD) \
  X(DQMColorConvert3D10CPdNormal, Lut3D, 10, kNormal, kPatternD) \
  X(DQMColorConvert3D11CPdNormal, Lut3D, 11, kNormal, kPatternD) \
  X(DQMColorConvert3D12CPdNormal, Lut3D, 12, kNormal, kPatternD) \
  X(DQMColorConvert3D4CPdExpandH2NxV2, Lut3D, 4, kExpand, kPatternD) \
  X(DQMColorConvert3D5CPdExpandH2NxV2, Lut3D, 5, kExpand, kPatternD) \
  X(DQMColorConvert3D6CPdExpandH2NxV2, Lut3D, 6, kExpand, kPatternD) \
  X(DQMColorConvert3D7CPdExpandH2NxV2, Lut3D, 7, kExpand, kPatternD) \
  X(DQMColorConvert3D8CPdExpandH2NxV2, Lut3D, 8, kExpand, kPatternD) \
  X(DQMColorConvert3D9CPdExpandH2NxV2, Lut3D, 9, kExpand, kPatternD) \
  X(DQMColorConvert3D10CPdExpandH2NxV2, Lut3D, 10, kExpand, kPatternD) \
  X(DQMColorConvert3D11CPdExpandH2NxV2, Lut3D, 11, kExpand, kPatternD) \
  X(DQMColorConvert3D12CPdExpandH2NxV2, Lut3D, 12, kExpand, kPatternD) \
  X(DQMColorConvert3D4CPdReduceH, Lut3D, 4, kReduceH, kPatternD) \
  X(DQMColorConvert3D5CPdReduceH, Lut3D, 5, kReduceH, kPatternD) \
  X(DQMColorConvert3D6CPdReduceH, Lut3D, 6, kReduceH, kPatternD) \
  X(DQMColorConvert3D7CPdReduceH, Lut3D, 7, kReduceH, kPatternD) \
  X(DQMColorConvert3D8CPdReduceH, Lut3D, 8, kReduceH, kPatternD) \
  X(DQMColorConvert3D9CPdReduceH, Lut3D, 9, kReduceH, kPatternD) \
  X(DQMColorConvert3D10CPdReduceH, Lut3D, 10, kReduceH, kPatternD) \
  X(DQMColorConvert3D11CPdReduceH, Lut3D, 11, kReduceH, kPatternD) \
  X(DQMColorConvert3D12CPdReduceH, Lut3D, 12, kReduceH, kPatternD) \
  X(DQMColorConvert3D4CUserPdNormal, Lut3D, 4, kNormal, kUser, kPatternD) \
  X(DQMColorConvert3D5CUserPdNormal, Lut3D, 5, kNormal, kUser, kPatternD) \
  X(DQMColorConvert3D6CUserPdNormal, Lut3D, 6, kNormal, kUser, kPatternD) \
  X(DQMColorConvert3D7CUserPdNormal, Lut3D, 7, kNormal, kUser, kPatternD) \
  X(DQMColorConvert3D8CUserPdNormal, Lut3D, 8, kNormal, kUser, kPatternD) \
  X(DQMColorConvert3D9CUserPdNormal, Lut3D, 9, kNormal, kUser, kPatternD) \
  X(DQMColorConvert3D10CUserPdNormal, Lut3D, 10, kNormal, kUser, kPatternD) \
  X(DQMColorConvert3D11CUserPdNormal, Lut3D, 11, kNormal, kUser, kPatternD) \
  X(DQMColorConvert3D12CUserPdNormal, Lut3D, 12, kNormal, kUser, kPatternD) \
  X(DQMColorConvert4D4CNormal, Lut4D, 4, kNormal) \
  X(DQMColorConvert4D5CNormal, Lut4D, 5, kNormal) \
  X(DQMColorConvert4D6CNormal, Lut4D, 6, kNormal) \
  X(DQMColorConvert4D7CNormal, Lut4D, 7, kNormal) \
  X(DQMColorConvert4D8CNormal, Lut4D, 8, kNormal) \
  X(DQMColorConvert4D9CNormal, Lut4D, 9, kNormal) \
  X(DQMColorConvert4D10CNormal, Lut4D, 10, kNormal) \
  X(DQMColorConvert4D11CNormal, Lut4D, 11, kNormal) \
  X(DQMColorConvert4D12CNormal, Lut4D, 12, kNormal) \
  X(DQMColorConvert4D4CExpandH2NxV2, Lut4D, 4, kExpand) \
  X(DQMColorConvert4D5CExpandH2NxV2, Lut4D, 5, kExpand) \
  X(DQMColorConvert4D6CExpandH2NxV2, Lut4D, 6, kExpand) \
  X(DQMColorConvert4D7CExpandH2NxV2, Lut4D, 7, kExpand) \
  X(DQMColorConvert4D8CExpandH2NxV2, Lut4D, 8, kExpand) \
  X(DQMColorConvert4D9CExpandH2NxV2, Lut4D, 9, kExpand) \
  X(DQMColorConvert4D10CExpandH2NxV2, Lut4D, 10, kExpand) \
  X(DQMColorConvert4D11CExpandH2NxV2, Lut4D, 11, kExpand) \
  X(DQMColorConvert4D12CExpandH2NxV2, Lut4D, 12, kExpand) \
  X(DQMColorConvert4D4CReduceH, Lut4D, 4, kReduceH) \
  X(DQMColorConvert4D5CReduceH, Lut4D, 5, kReduceH) \
  X(DQMColorConvert4D6CReduceH, Lut4D, 6, kReduceH) \
  X(DQMColorConvert4D7CReduceH, Lut4D, 7, kReduceH) \
  X(DQMColorConvert4D8CReduceH, Lut4D, 8, kReduceH) \
  X(DQMColorConvert4D9CReduceH, Lut4D, 9, kReduceH) \
  X(DQMColorConvert4D10CReduceH, Lut4D, 10, kReduceH) \
  X(DQMColorConvert4D11CReduceH, Lut4D, 11, kReduceH) \
  X(DQMColorConvert4D12CReduceH, Lut4D, 12, kReduceH) \
  X(DQMColorConvert4D4CUserNormal, Lut4D, 4, kNormal, kUser) \
  X(DQMColorConvert4D5CUserNormal, Lut4D, 5, kNormal, kUser) \
  X(DQMColorConvert4D6CUserNormal, Lut4D, 6, kNormal, kUser) \
  X(DQMColorConvert4D7CUserNormal, Lut4D, 7, kNormal, kUser) \
  X(DQMColorConvert4D8CUserNormal, Lut4D, 8, kNormal, kUser) \
  X(DQMColorConvert4D9CUserNormal, Lut4D, 9, kNormal, kUser) \
  X(DQMColorConvert4D10CUserNormal, Lut4D, 10, kNormal, kUser) \
  X(DQMColorConvert4D11CUserNormal, Lut4D, 11, kNormal, kUser) \
  X(DQMColorConvert4D12CUserNormal, Lut4D, 12, kNormal, kUser) \
  X(DQMColorConvert4D4CPdNormal, Lut4D, 4, kNormal, kPatternD) \
  X(DQMColorConvert4D5CPdNormal, Lut4D, 5, kNormal, kPatternD) \
  X(DQMColorConvert4D6CPdNormal, Lut4D, 6, kNormal, kPatternD) \
  X(DQMColorConvert4D7CPdNormal, Lut4D, 7, kNormal, kPatternD) \
  X(DQMColorConvert4D8CPdNormal, Lut4D, 8, kNormal, kPatternD) \
  X(DQMColorConvert4D9CPdNormal, Lut4D, 9, kNormal, kPatternD) \
  X(DQMColorConvert4D10CPdNormal, Lut4D, 10, kNormal, kPatternD) \
  X(DQMColorConvert4D11CPdNormal, Lut4D, 11, kNormal, kPatternD) \
  X(DQMColorConvert4D12CPdNormal, Lut4D, 12, kNormal, kPatternD) \
  X(DQMColorConvert4D4CPdExpandH2NxV2, Lut4D, 4, kExpand, kPatternD) \
  X(DQMColorConvert4D5CPdExpandH2NxV2, Lut4D, 5, kExpand, kPatternD) \
  X(DQMColorConvert4D6CPdExpandH2NxV2, Lut4D, 6, kExpand, kPatternD) \
  X(DQMColorConvert4D7CPdExpandH2NxV2, Lut4D, 7, kExpand, kPatternD) \
  X(DQMColorConvert4D8CPdExpandH2NxV2, Lut4D, 8, kExpand, kPatternD) \
  X(DQMColorConvert4D9CPdExpandH2NxV2, Lut4D, 9, kExpand, kPatternD) \
  X(DQMColorConvert4D10CPdExpandH2NxV2, Lut4D, 10, kExpand, kPatternD) \
  X(DQMColorConvert4D11CPdExpandH2NxV2, Lut4D, 11, kExpand, kPatternD) \
  X(DQMColorConvert4D12CPdExpandH2NxV2, Lut4D, 12, kExpand, kPatternD) \
  X(DQMColorConvert4D4CPdReduceH, Lut4D, 4, kReduceH, kPatternD) \
  X(DQMColorConvert4D5CPdReduceH, Lut4D, 5, kReduceH, kPatternD) \
  X(DQMColorConvert4D6CPdReduceH, Lut4D, 6, kReduceH, kPatternD) \
  X(DQMColorConvert4D7CPdReduceH, Lut4D, 7, kReduceH, kPatternD) \
  X(DQMColorConvert4D8CPdReduceH, Lut4D, 8, kReduceH, kPatternD) \
  X(DQMColorConvert4D9CPdReduceH, Lut4D, 9, kReduceH, kPatternD) \
  X(DQMColorConvert4D10CPdReduceH, Lut4D, 10, kReduceH, kPatternD) \
  X(DQMColorConvert4D11CPdReduceH, Lut4D, 11, kReduceH, kPatternD) \
  X(DQMColorConvert4D12CPdReduceH, Lut4D, 12, kReduceH, kPatternD) \
  X(DQMColorConvert4D4CUserPdNormal, Lut4D, 4, kNormal, kUser, kPatternD) \
  X(DQMColorConvert4D5CUserPdNormal, Lut4D, 5, kNormal, kUser, kPatternD) \
  X(DQMColorConvert4D6CUserPdNormal, Lut4D, 6, kNormal, kUser, kPatternD) \
  X(DQMColorConvert4D7CUserPdNormal, Lut4D, 7, kNormal, kUser, kPatternD) \
  X(DQMColorConvert4D8CUserPdNormal, Lut4D, 8, kNormal, kUser, kPatternD) \
  X(DQMColorConvert4D9CUserPdNormal, Lut4D, 9, kNormal, kUser, kPatternD) \
  X(DQMColorConvert4D10CUserPdNormal, Lut4D, 10, kNormal, kUser, kPatternD) \
  X(DQMColorConvert4D11CUserPdNormal, Lut4D, 11, kNormal, kUser, kPatternD) \
  X(DQMColorConvert4D12CUserPdNormal, Lut4D, 12, kNormal, kUser, kPatternD) \
  X(DQMColorConvert4D4CUnderWhiteNormal, Lut4D, 4, kNormal, kUnderWhite) \
  X(DQMColorConvert4D5CUnderWhiteNormal, Lut4D, 5, kNormal, kUnderWhite) \
  X(DQMColorConvert4D6CUnderWhiteNormal, Lut4D, 6, kNormal, kUnderWhite) \
  X(DQMColorConvert4D7CUnderWhiteNormal, Lut4D, 7, kNormal, kUnderWhite) \
  X(DQMColorConvert4D8CUnderWhiteNormal, Lut4D, 8, kNormal, kUnderWhite) \
  X(DQMColorConvert4D9CUnderWhiteNormal, Lut4D, 9, kNormal, kUnderWhite) \
  X(DQMColorConvert4D10CUnderWhiteNormal, Lut4D, 10, kNormal, kUnderWhite) \
  X(DQMColorConvert4D11CUnderWhiteNormal, Lut4D, 11, kNormal, kUnderWhite) \
  X(DQMColorConvert4D12CUnderWhiteNormal, Lut4D, 12, kNormal, kUnderWhite) \
  X(DQMColorConvert4D4CUnderWhiteExpandH2NxV2, Lut4D, 4, kExpand, kUnderWhite) \
  X(DQMColorConvert4D5CUnderWhiteExpandH2NxV2, Lut4D, 5, kExpand, kUnderWhite) \
  X(DQMColorConvert4D6CUnderWhiteExpandH2NxV2, Lut4D, 6, kExpand, kUnderWhite) \
  X(DQMColorConvert4D7CUnderWhiteExpandH2NxV2, Lut4D, 7, kExpand, kUnderWhite) \
  X(DQMColorConvert4D8CUnderWhiteExpandH2NxV2, Lut4D, 8, kExpand, kUnderWhite) \
  X(DQMColorConvert4D9CUnderWhiteExpandH2NxV2, Lut4D, 9, kExpand, kUnderWhite) \
  X(DQMColorConvert4D10CUnderWhiteExpandH2NxV2, Lut4D, 10, kExpand, kUnderWhite) \
  X(DQMColorConvert4D11CUnderWhiteExpandH2NxV2, Lut4D, 11, kExpand, kUnderWhite) \
  X(DQMColorConvert4D12CUnderWhiteExpandH2NxV2, Lut4D, 12, kExpand, kUnderWhite) \
  X(DQMColorConvert4D4CUnderWhitePdNormal, Lut4D, 4, kNormal, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D5CUnderWhitePdNormal, Lut4D, 5, kNormal, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D6CUnderWhitePdNormal, Lut4D, 6, kNormal, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D7CUnderWhitePdNormal, Lut4D, 7, kNormal, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D8CUnderWhitePdNormal, Lut4D, 8, kNormal, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D9CUnderWhitePdNormal, Lut4D, 9, kNormal, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D10CUnderWhitePdNormal, Lut4D, 10, kNormal, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D11CUnderWhitePdNormal, Lut4D, 11, kNormal, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D12CUnderWhitePdNormal, Lut4D, 12, kNormal, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D4CUnderWhitePdExpandH2NxV2, Lut4D, 4, kExpand, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D5CUnderWhitePdExpandH2NxV2, Lut4D, 5, kExpand, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D6CUnderWhitePdExpandH2NxV2, Lut4D, 6, kExpand, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D7CUnderWhitePdExpandH2NxV2, Lut4D, 7, kExpand, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D8CUnderWhitePdExpandH2NxV2, Lut4D, 8, kExpand, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D9CUnderWhitePdExpandH2NxV2, Lut4D, 9, kExpand, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D10CUnderWhitePdExpandH2NxV2, Lut4D, 10, kExpand, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D11CUnderWhitePdExpandH2NxV2, Lut4D, 11, kExpand, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D12CUnderWhitePdExpandH2NxV2, Lut4D, 12, kExpand, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D4CUserUnderWhiteNormal, Lut4D, 4, kNormal, kUser, kUnderWhite) \
  X(DQMColorConvert4D5CUserUnderWhiteNormal, Lut4D, 5, kNormal, kUser, kUnderWhite) \
  X(DQMColorConvert4D6CUserUnderWhiteNormal, Lut4D, 6, kNormal, kUser, kUnderWhite) \
  X(DQMColorConvert4D7CUserUnderWhiteNormal, Lut4D, 7, kNormal, kUser, kUnderWhite) \
  X(DQMColorConvert4D8CUserUnderWhiteNormal, Lut4D, 8, kNormal, kUser, kUnderWhite) \
  X(DQMColorConvert4D9CUserUnderWhiteNormal, Lut4D, 9, kNormal, kUser, kUnderWhite) \
  X(DQMColorConvert4D10CUserUnderWhiteNormal, Lut4D, 10, kNormal, kUser, kUnderWhite) \
  X(DQMColorConvert4D11CUserUnderWhiteNormal, Lut4D, 11, kNormal, kUser, kUnderWhite) \
  X(DQMColorConvert4D12CUserUnderWhiteNormal, Lut4D, 12, kNormal, kUser, kUnderWhite) \
  X(DQMColorConvert4D4CUserUnderWhitePdNormal, Lut4D, 4, kNormal, kUser, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D5CUserUnderWhitePdNormal, Lut4D, 5, kNormal, kUser, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D6CUserUnderWhitePdNormal, Lut4D, 6, kNormal, kUser, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D7CUserUnderWhitePdNormal, Lut4D, 7, kNormal, kUser, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D8CUserUnderWhitePdNormal, Lut4D, 8, kNormal, kUser, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D9CUserUnderWhitePdNormal, Lut4D, 9, kNormal, kUser, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D10CUserUnderWhitePdNormal, Lut4D, 10, kNormal, kUser, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D11CUserUnderWhitePdNormal, Lut4D, 11, kNormal, kUser, kUnderWhite, kPatternD) \
  X(DQMColorConvert4D12CUserUnderWhitePdNormal, Lut4D, 12, kNormal, kUser, kUnderWhite, kPatternD)
// clang-format on

#define KVCG_DEFINE_LUT_WORKER(name, ...) constexpr auto name = Convert<__VA_ARGS__>;
// Each entry becomes a constant pointer to one instance of Convert, so the first line of the list
// gives DQMColorConvert3D1CNormal = Convert<Lut3D, 1, kNormal>. The order of the stages is part of
// the template arguments: kUser comes before kUnderWhite, and both before kPatternD, as in
// worker_table.cpp. With another order the name would stand for a different instance, and its
// pointer would no longer equal the one in the table. A name that is listed twice does not
// compile, because it would define the same constant again.
KVCG_LUT_WORKERS(KVCG_DEFINE_LUT_WORKER)
#undef KVCG_DEFINE_LUT_WORKER

struct NamedWorker {
  // Views the string literal made from the entry's name, which lasts as long as the program, so a
  // copy of a NamedWorker may be kept freely. Names are unique, since each is also the name of a
  // constant in this namespace.
  std::string_view name;
  // Holds the address of a Convert instance and so is not null, unlike the fields of a WorkerRow
  // for an ink count without workers. It can be compared with a table field to find the name of a
  // chosen worker. The two dummies of the half-width column are not in the list, so such a search
  // must expect to find nothing for them.
  ColorCvtColorFunc worker;
};

// The # operator turns the entry's name into text as it is spelled, while the second use refers to
// the constant defined above. The list therefore has to be expanded into constants before it is
// expanded here. The remaining arguments are dropped, as the constant already stands for them.
// Each entry ends in its own comma, and the one after the last entry is allowed in a braced list.
#define KVCG_NAME_LUT_WORKER(name, ...) NamedWorker{#name, name},
// The array takes its length and order from the list, so a new worker needs just one new X line,
// and both expansions pick it up. The order is by components, stages, walk and ink count and not
// alphabetical, so a search by name has to go through the entries one by one. Kinds with kUser
// have no kExpand entry, because their table rows use the normal worker for identical lines too.
// Kinds with kUser, kWhitePrint or kUnderWhite have no kReduceH entry, because their rows hold a
// dummy there.
inline constexpr NamedWorker kNamedWorkers[] = {KVCG_LUT_WORKERS(KVCG_NAME_LUT_WORKER)};
#undef KVCG_NAME_LUT_WORKER

}  // namespace kvcg::workers

// The generator's instance, its table sections, and what it answers for bad data.
#include <gmock/gmock.h>

#include <set>

#include "calibration/ink_order.h"
#include "calibration/memory_manager.h"
#include "calibration/mode_resources.h"
#include "tests/calibration/host.h"
#include "tests/support/data.h"
#include "tools/resource/packer.h"

namespace kvcg::test {
namespace {

using namespace tools;

// A kind of product and the command language that it is made for. Together they decide which
// resources are read and which range the error codes come from.
struct Road {
  uint32_t mode;
  CDG_MODE language;
};
constexpr Road kRaster2{CDG_GENERATE_RC_DATA, CDG_MODE_QRSL2};
constexpr Road kRaster3{CDG_GENERATE_RC_DATA, CDG_MODE_QRSL3};
constexpr Road kRasterSection{CDG_GENERATE_RC_SLUT, CDG_MODE_QRSL3};
constexpr Road kIms2{CDG_GENERATE_IMS_DATA, CDG_MODE_QRSL2};
constexpr Road kIms3{CDG_GENERATE_IMS_DATA, CDG_MODE_QRSL3};
constexpr Road kImsSection{CDG_GENERATE_IMS_SLUT, CDG_MODE_QRSL3};
constexpr Road kIds{CDG_GENERATE_CID_DATA, CDG_MODE_QRSL3};
// The order fixes the columns of the lists of codes below. Moving a road silently changes what
// those lists mean, and adding one leaves their last column at 0.
constexpr Road kRoads[] = {kRaster2, kRaster3, kRasterSection, kIms2, kIms3, kImsSection, kIds};

// One code for each of kRoads.
using Codes = std::array<uint32_t, std::size(kRoads)>;

// Runs all the roads on the same host, so that one spoiled resource shows which of them depend on
// it: a road that does not use it still answers 0.
Codes CodesOf(Host& host) {
  Codes codes;
  for (size_t i = 0; i < codes.size(); ++i) {
    codes[i] = host.Generate(kRoads[i].mode, kRoads[i].language).code;
  }
  return codes;
}

TEST(Sections, HoldWhatThePrinterNeedsToCalibrateItself) {
  Host host;
  // Each entry is an ink and three percentages, for the start, the knee and the value asked for at
  // the knee. The section holds them as levels of 255, the last one times 16: 20, 40 and 50
  // percent become 51, 102 and 128 * 16 = 2048, written 3300 6600 0008.
  host.blocks[Host::kRasterDuty] = host.blocks[Host::kImsDuty] =
      WriteDutyTable({{3, 0, 100, 100}, {0, 20, 40, 50}, {1, 20, 40, 60}, {2, 20, 40, 80}});
  auto ratios = EvenHeads({0, 1, 0}, 4);
  ratios.inks = {3, 0};
  ratios.table_of_ink = {1, 0};
  ratios.heads = 3;
  ratios.percent = [](int table, int head, int, int level) {
    // Makes each stored byte tell its place: 0x13 is 16 + 2 + 1, so table 1, head 1, full level.
    // Of the three heads, the section carries the rows of heads 0 and 1.
    return 16 * table + 2 * head + level / 255;
  };
  host.SetHeadRatios(ratios);

  // The duty limits follow the section's own list of inks, here 3 and then 0, and not the order of
  // the duty table.
  EXPECT_EQ(host.Generate(CDG_GENERATE_RC_SLUT).product,
            Hex("01000600 44000000  01 00 03 02 0300 0200 0400 0200  00000000 01000000 00000000"
                "03 00  00 64 FF  00 FF  3F000000 3B000000  09 02 15 16 00 00 00 00"
                "0000 FF00 F00F  3300 6600 0008  00 01 02 03  10 11 12 13  00"));
  // The second word counts the bytes after the first eight, with the zeros that fill them up to a
  // multiple of four. Here 3 + 4 + 8 + 24 = 39 bytes and one zero make 0x28.
  EXPECT_EQ(host.Generate(CDG_GENERATE_IMS_SLUT).product,
            Hex("01000700 28000000  01 00 04  00 01 02 03  09 02 15 16 00 00 00 00"
                "3300 6600 0008  3300 6600 9009  3300 6600 C00C  0000 FF00 F00F  00"));

  // Monochrome has a double gamma of its own, under which 20, 40 and 50 percent lie higher.
  host.mode.output_type = 0;
  // With one ink, 3 + 1 + 8 + 6 = 18 bytes and two zeros make 0x14. The gamma lifts level 51 to
  // 76, 102 to 127 and 128 to 149.
  EXPECT_EQ(host.Generate(CDG_GENERATE_IMS_SLUT).product,
            Hex("01000700 14000000  01 00 01  00  09 02 15 16 00 00 00 00  4C00 7F00 5009  0000"));
}

// The columns of zeros show two separate sets of resources. Command language 2 and the sections go
// through the index and the tables of modes, while the tables for language 3 take the dot sizes of
// single inks and, for measurements, a section block of their own.
TEST(Generator, NamesTheResourceThatIsMissingOrCutShort) {
  const struct {
    int block;
    Codes missing;  // one more for a block that is cut short
  } cases[] = {
      {Host::kIndex, {5010, 0, 6110, 5210, 0, 6310, 0}},
      {kRasterIndexBlock, {5020, 0, 6120, 0, 0, 0, 0}},
      {kRasterMicroBlock, {5030, 0, 6130, 0, 0, 0, 0}},
      {Host::kRasterDuty, {5040, 0, 6140, 0, 0, 0, 0}},
      {Host::kHeadRatios, {5060, 0, 6150, 0, 0, 0, 0}},
      {Host::kDotSizes, {5050, 0, 0, 5250, 0, 0, 0}},
      {kImsIndexBlock, {0, 0, 0, 5220, 0, 6320, 0}},
      {kImsMicroBlock, {0, 0, 0, 5230, 0, 6330, 0}},
      {Host::kImsDuty, {0, 0, 0, 5240, 0, 6340, 0}},
      {Host::kFirstInkDotSizes + 3, {0, 5111, 0, 0, 5311, 0, 5511}},
      {Host::kRasterSection, {0, 5120, 0, 0, 0, 0, 0}},
      {Host::kImsSection, {0, 0, 0, 0, 5320, 0, 0}},
  };
  for (const auto& c : cases) {
    Host host;
    Block& block = host.blocks[c.block];
    // The cut block is tried before it is erased, since both checks share one host and the second
    // needs the block gone.
    block.resize(block.size() * 3 / 4);
    Codes malformed = c.missing;
    // Adds one to the codes in use and leaves a 0 alone, so a road that ignores the block must
    // ignore the damage too.
    for (uint32_t& code : malformed) code += code != 0;
    EXPECT_EQ(CodesOf(host), malformed);
    host.blocks.erase(c.block);
    EXPECT_EQ(CodesOf(host), c.missing);
  }
}

// Works on its own copy of the specification, so a case can state just the field that it changes
// in an otherwise valid one.
template <class Spec, class Change>
Spec With(Spec spec, Change change) {
  change(spec);
  return spec;
}

TEST(Generator, RefusesDataThatItCannotUse) {
  // The helpers and the cases capture this pointer by reference and read it when a case is run. It
  // has no value while the table of cases is built, so nothing may call them before the loop sets
  // it.
  Host* host;
  const auto dots = [&](auto change) { host->SetDotSizes(With(PlainDotSizes(), change)); };
  const auto ratios = [&](auto change) {
    host->blocks[Host::kHeadRatios] = WriteHeadRatios(With(EvenHeads(), change));
  };
  const auto raster = [&](auto change) {
    host->raster_file = WriteRasterMeasurements(With(RasterFile(), change));
  };
  const auto ims = [&](auto change) {
    host->ims_file = WriteImsMeasurements(With(ImsFile(), change));
  };
  // Raster and IMS data get the same entry, so one case covers the columns of both.
  const auto micros = [&](const MicroEntry& entry) {
    host->blocks[kRasterMicroBlock] = host->blocks[kImsMicroBlock] = WriteMicroTable({entry});
  };

  const struct {
    Codes codes;
    std::function<void()> spoil;
  } cases[] = {
      {{6036, 6036, 0, 6230, 6230, 6391, 6430}, [&] { host->mode.output_type = 32; }},
      {{5063, 5123, 0, 6240, 2731, 1510, 0},
       [&] {
         // Inks 4 and 5 borrow the dot sizes of ink 0, so the road of correction ids succeeds, and
         // the codes of the other columns do not come from missing blocks of dot sizes.
         host->mode.output_type = 3;
         for (const int ink : {4, 5}) {
           host->blocks[Host::kFirstInkDotSizes + ink] = host->blocks[Host::kFirstInkDotSizes];
         }
       }},
      // Three inks without black: black's dot sizes and duty limit are neither needed nor looked
      // up.
      {{5063, 5123, 0, 0, 0, 0, 0},
       [&] {
         host->mode.output_type = 2;
         host->blocks.erase(Host::kFirstInkDotSizes);
         host->blocks[Host::kImsDuty] =
             WriteDutyTable({{1, 60, 80, 0}, {2, 60, 80, 0}, {3, 60, 80, 0}});
       }},
      {{5012, 0, 6112, 5212, 0, 6312, 0}, [&] { host->mode.media_type = 4; }},
      {{2010, 0, 2010, 2510, 0, 2510, 0}, [&] { host->mode.unit += 0x10000; }},
      {{0, 5110, 0, 0, 5310, 0, 5510}, [&] { host->callbacks.get_resource_id = nullptr; }},
      // A lookup that knows no ink's tables is as good as none.
      {{0, 5110, 0, 0, 5310, 0, 5510},
       [&] {
         host->callbacks.get_resource_id = [](void*, int32_t, int32_t, int32_t) { return -1; };
       }},
      {{1610, 0, 1610, 1610, 0, 1610, 0},
       [&] {
         // The name lacks the last letter of weave-on, the one that the mode asks for. A name that
         // matches in part is not found, which gives 1610.
         micros({"weave-o", 0, {1}});
       }},
      {{6035, 0, 0, 6232, 0, 0, 0},
       [&] {
         // The name is found but has no values. Both sections accept that; the tables for command
         // language 2 need the values and refuse.
         micros({"weave-on", 0, {}});
       }},
      {{5072, 0, 0, 5260, 0, 0, 0},
       [&] {
         micros({"weave-on", 0, Block(7)});
       }},
      {{0, 0, 0, 1510, 0, 1510, 0}, [&] { host->blocks[Host::kImsDuty][9] = 77; }},
      // A section's resources are all read before the mode's entries are looked up in them.
      {{1610, 0, 6140, 1610, 0, 6340, 0},
       [&] {
         micros({"weave-o", 0, {1}});
         host->blocks.erase(Host::kRasterDuty);
         host->blocks.erase(Host::kImsDuty);
       }},
      {{6036, 6036, 6130, 6230, 6230, 6330, 6430},
       [&] {
         // Two faults at once show which is noticed first. The five roads that make tables report
         // the unknown ink set, but both sections report the missing block.
         host->mode.output_type = 32;
         host->blocks.erase(kRasterMicroBlock);
         host->blocks.erase(kImsMicroBlock);
       }},
      {{1610, 0, 2111, 1610, 0, 1610, 0},
       [&] {
         // Raising this byte alone gives 2111 in both raster columns that read the head ratios.
         // With a mode that cannot be found as well, the table stops at 1610 first, whereas the
         // section has already read the ratios and still answers 2111.
         ++host->blocks[Host::kHeadRatios][31];
         micros({"weave-o", 0, {1}});
       }},
      {{6040, 6040, 0, 6240, 6240, 0, 6440}, [&] { dots([](auto& s) { s.gradations = 255; }); }},
      {{6040, 6040, 0, 6240, 6240, 0, 6440},
       [&] { dots([](auto& s) { s.rate = [](int, int level) { return 16 * level + 1; }; }); }},
      {{5051, 5112, 0, 5251, 5312, 0, 5512},
       [&] {
         // Seven dot sizes fail like a block that is cut short, with 5051 and 5112. The cases with
         // no weights or with zeros for weights pass that stage and are refused in the generator's
         // own range, with 6041 and 6042.
         dots([](auto& s) {
           s.weights.assign(7, 10);
           s.rate = [](int, int level) { return level; };
         });
       }},
      {{6041, 6041, 0, 6241, 6241, 0, 6441}, [&] { dots([](auto& s) { s.weights = {}; }); }},
      {{6042, 6042, 0, 6242, 6242, 0, 6442}, [&] { dots([](auto& s) {
                                                     s.weights = {0, 0};
                                                   }); }},
      {{5061, 0, 6151, 0, 0, 0, 0}, [&] { ratios([](auto& s) { s.heads = 4; }); }},
      {{5061, 0, 6151, 0, 0, 0, 0}, [&] { host->blocks[Host::kHeadRatios][10] = 0; }},
      {{5061, 0, 6151, 0, 0, 0, 0},
       [&] {
         // At 10 percent for each head no sum exceeds 100, which leaves the number of heads as the
         // reason for the refusal.
         ratios([](auto& s) {
           s.heads = 9;
           s.percent = [](int, int, int, int) { return 10; };
         });
       }},
      {{5064, 0, 0, 0, 0, 0, 0}, [&] { ratios([](auto& s) {
                                         s.inks = {0, 2, 1, 3};
                                       }); }},
      {{6051, 0, 0, 0, 0, 0, 0}, [&] { ratios([](auto& s) {
                                         s.levels = {0, 200};
                                       }); }},
      {{2111, 0, 2111, 0, 0, 0, 0}, [&] { ++host->blocks[Host::kHeadRatios][31]; }},
      // Each table's rows sum to 100, and a row read past the first table's end would not.
      {{0, 0, 0, 0, 0, 0, 0},
       [&] {
         ratios([](auto& s) {
           s.heads = 3;
           s.table_of_ink = {0, 1};
           // Table 0 holds 10 and 90, table 1 holds 90 and 10. Reading one row too far would add
           // 90 and 90 to 180.
           s.percent = [](int table, int head, int, int) { return table == head ? 10 : 90; };
         });
       }},
      {{6060, 6060, 0, 0, 0, 0, 0}, [&] { host->raster_file[20] = 0; }},
      {{6060, 6060, 0, 0, 0, 0, 0}, [&] { host->raster_file.resize(300); }},
      {{6001, 6001, 0, 0, 0, 0, 0}, [&] { raster([](auto& s) { s.groups = {}; }); }},
      {{2101, 2101, 0, 0, 0, 0, 0}, [&] { raster([](auto& s) { s.groups = {{0}}; }); }},
      {{6051, 6051, 0, 0, 0, 0, 0}, [&] { raster([](auto& s) {
                                            s.levels = {0, 0, 255};
                                          }); }},
      {{2201, 2201, 0, 0, 0, 0, 0}, [&] { host->raster_file[25] = 2; }},
      {{0, 0, 0, 6260, 6260, 0, 0}, [&] { host->ims_file.pop_back(); }},
      {{0, 0, 0, 6260, 6260, 0, 0}, [&] { ims([](auto& s) { s.heads = 9; }); }},
      {{0, 0, 0, 2610, 2610, 0, 0}, [&] { host->head_in_use = {1}; }},
      {{0, 0, 0, 2620, 2620, 0, 0}, [&] { ims([](auto& s) { s.micros = {}; }); }},
      {{0, 0, 0, 2630, 2630, 0, 0}, [&] { ims([](auto& s) { s.levels = {{254}}; }); }},
      {{0, 0, 0, 2640, 2640, 0, 0}, [&] { ims([](auto& s) {
                                            s.weights = {{0b11, {0}}};
                                          }); }},
      {{0, 0, 0, 6251, 6251, 0, 0}, [&] { ims([](auto& s) {
                                            s.levels = {{0, 255}};
                                          }); }},
      {{0, 0, 0, 0, 0, 0, 5520}, [&] { host->id_block = Hex("'1' 02 00 00"); }},
      {{0, 0, 0, 0, 0, 0, 5520}, [&] { host->id_block = Hex("' ' 09 00 00"); }},
  };
  for (const auto& c : cases) {
    Host fresh;
    // Must come before the case is run, which changes whatever host this points to. A fresh one
    // for each case keeps the faults apart.
    host = &fresh;
    c.spoil();
    // The distance from the first case is the index, which names the failing row in the message.
    EXPECT_EQ(CodesOf(fresh), c.codes) << "case " << &c - cases;
  }
}

TEST(Generator, RefusesALanguageThatHasNoSuchTable) {
  Host host;
  EXPECT_EQ(host.Generate(CDG_GENERATE_CID_DATA, CDG_MODE_QRSL2).code, 6401u);
  // The bare 3 is not the value of CDG_MODE_QRSL3, for which this table exists. It names no known
  // language and gets the range's first code, 6001, as 0 gets 6201 below.
  EXPECT_EQ(host.Generate(CDG_GENERATE_RC_DATA, 3).code, 6001u);
  EXPECT_EQ(host.Generate(CDG_GENERATE_IMS_DATA, 0).code, 6201u);
}

// Allows no allocation at first and then one more on each run, so that every allocation on the way
// to a product is once the one that fails. The first run to succeed ends the loop.
TEST(Generator, FailsCleanlyWhereverMemoryRunsOut) {
  Host host;
  // Head ratios and a duty limit are set so that the runs also pass through the code that
  // allocates for them.
  host.SetHeadRatios(EvenHeads({0, 1, 0}));
  host.SetDutyLimit(10, 20, 100);
  // Among the codes: 2 from the instance, the generator's own for memory (its range + 2), and those
  // of the table writer (+ 65) and of the duty-limit bend (+ 70) where a generator has them.
  const std::pair<Road, std::vector<uint32_t>> cases[] = {
      {kRaster2, {2, 6002, 6065, 6070}},
      {kRaster3, {2, 6002, 6065, 6070}},
      {kRasterSection, {2, 6102}},
      {kIms2, {2, 6202, 6265, 6270}},
      {kIms3, {2, 6202, 6265, 6270}},
      {kImsSection, {2, 6302}},
      {kIds, {2, 6465}},
  };
  for (const auto& [road, some_codes] : cases) {
    std::set<uint32_t> codes;
    for (int allowed = 0;; ++allowed) {
      Host::allocations_left = allowed;
      const uint32_t code = host.Generate(road.mode, road.language).code;
      // Checked after failed and successful runs alike: nothing that was allocated may outlive the
      // instance.
      ASSERT_EQ(Host::live_blocks, 0);
      // The counter drops below zero once more is asked for than was allowed. A failure without a
      // shortage is thus an error, and so is a shortage that goes unreported.
      ASSERT_EQ(code != 0, Host::allocations_left < 0) << allowed << " allocations";
      if (code == 0) break;
      codes.insert(code);
    }
    // Other codes may turn up as well, depending on where an allocation fails; the listed ones
    // must be among them.
    EXPECT_THAT(codes, testing::IsSupersetOf(some_codes)) << road.mode << " " << road.language;
  }
}

TEST(Generator, KeepsResourcesButNeitherOldNorFailedProducts) {
  Host host;
  const Block section = host.Generate(CDG_GENERATE_IMS_SLUT).product;
  // From here on the host serves packed blocks, and the section must still equal the one made from
  // plain blocks.
  for (auto& [id, block] : host.blocks) block = PackBlock(block);
  host.fetches = 0;
  CDG_HANDLE handle = nullptr;
  ASSERT_EQ(CDG_CreateInstance(&handle, &host.callbacks), 0u);
  const auto generate = [&](uint32_t mode, const void* parameters) {
    return CDG_GenerateData(handle, CDG_MODE_QRSL2, mode, parameters);
  };
  const void* data = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(CDG_GetData(handle, &data, &size), 1u);

  const CDG_IMS_PARAM unmeasured{Host::kMode, 0, nullptr, nullptr, 0};
  // Fails for want of measurements, but by then has loaded the resources of this road, which
  // include those of the section made below.
  EXPECT_EQ(generate(CDG_GENERATE_IMS_DATA, &unmeasured), 6260u);
  // Taken after that failure, so it counts the resources that the instance keeps and no product.
  // Taken earlier, it would be too low for the comparison in the loop.
  const int resting = Host::live_blocks;
  for (int page = 0; page < 3; ++page) {
    ASSERT_EQ(generate(CDG_GENERATE_IMS_SLUT, &Host::kMode), 0u);
    ASSERT_EQ(CDG_GetData(handle, &data, &size), 0u);
    EXPECT_EQ(ToVector({static_cast<const uint8_t*>(data), size}), section);
    // Fails in two ways, with an unknown kind of product on the first page and with missing
    // measurements on the others. Either way the section made just before must be gone.
    EXPECT_NE(generate(page == 0 ? 6 : CDG_GENERATE_IMS_DATA, &unmeasured), 0u);
    EXPECT_EQ(CDG_GetData(handle, &data, &size), 1u);
    EXPECT_EQ(Host::live_blocks, resting);
  }
  // Index, dot sizes, modes, micro values and duty limits: one fetch for each, although seven
  // products were asked for.
  EXPECT_EQ(host.fetches, 5);
  EXPECT_EQ(CDG_Option(handle, 0, CDG_OPTION_ACCUMULATED_MEMORY, nullptr, &size), 0u);
  EXPECT_EQ(CDG_Option(handle, 0, 2, nullptr, &size), 1u);
  CDG_DeleteInstance(handle);

  // The callbacks stay spoiled from here on. With both missing the answer is 1, so the lack of
  // string_to_int takes precedence over that of free_resource.
  host.callbacks.free_resource = nullptr;
  EXPECT_EQ(CDG_CreateInstance(&handle, &host.callbacks), 2u);
  host.callbacks.string_to_int = nullptr;
  EXPECT_EQ(CDG_CreateInstance(&handle, &host.callbacks), 1u);
}

TEST(Generator, CountsTheMemoryThatItHoldsAndHasHeld) {
  Host host;
  const auto memory = calibration::CDGCreateMemMgr(host.callbacks);
  void* first = memory->CDGAllocMem(10);
  void* second = memory->CDGAllocMem(20);
  memory->CDGFreeMem(first);
  // A pointer that the manager did not hand out is ignored and leaves the sums as they are.
  memory->CDGFreeMem(&host);
  EXPECT_EQ(memory->CDGGetMemSize(second), 20u);
  // A block counts for 32 bytes more than was asked for, 10 + 32 = 42 and 20 + 32 = 52, and
  // another 32 are counted beside the blocks. Freeing the first takes its 42 out of this sum but
  // not out of the accumulated one.
  EXPECT_EQ(memory->CDGGetAllMemSize(), 32u + 52);
  EXPECT_EQ(memory->CDGGetAccumulateMemSize(), 32u + 42 + 52);
}

TEST(Generator, KnowsTheInksOfEachInkSet) {
  using calibration::CDGGetDitherColorOrder;
  EXPECT_EQ(ToVector(CDGGetDitherColorOrder(0)), Block{0});
  EXPECT_EQ(ToVector(CDGGetDitherColorOrder(22)), Hex("80 84 85 83 90"));
  EXPECT_EQ(ToVector(CDGGetDitherColorOrder(50)), Hex("00 01 02 03 04 05 07 0B 0E 0F 09 17"));
  // The last number would turn into the existing set 50 if it were narrowed to a byte.
  for (const uint32_t missing : {32u, 36u, 39u, 44u, 49u, 51u, 256u + 50}) {
    EXPECT_TRUE(CDGGetDitherColorOrder(missing).empty()) << missing;
  }
  // No set names an ink twice, since each ink has one curve in a table.
  for (uint32_t output_type = 0; output_type < 64; ++output_type) {
    const std::vector<uint8_t> inks = ToVector(CDGGetDitherColorOrder(output_type));
    // A number without a set gives an empty list, which passes as 0 equal to 0.
    EXPECT_EQ(std::set(inks.begin(), inks.end()).size(), inks.size()) << output_type;
  }
}

TEST(Generator, ListsTheModesOfItsTables) {
  using namespace calibration;
  Host host;
  const ModeTable raster = CDG_CreateRCIndexResParser(host.blocks[kRasterIndexBlock]);
  EXPECT_EQ(CDG_GetRCIndexResPrintModeNum(raster), 2u);
  EXPECT_EQ(CDG_GetRCIndexResPrintMode(raster, 1).unit, Host::kMode.unit);
  // Modes are numbered from 0, so with two of them 2 is the first number out of range.
  EXPECT_THAT([&] { CDG_GetRCIndexResPrintMode(raster, 2); }, testing::Throws<int>(2001));
  const ModeTable ims = CDG_CreateIMSIndexResParser(host.blocks[kImsIndexBlock]);
  EXPECT_EQ(CDG_GetIMSIndexResPrintModeNum(ims), 2u);
  EXPECT_EQ(CDG_GetIMSIndexResPrintMode(ims, 1).unit, Host::kMode.unit);
  EXPECT_THAT([&] { CDG_GetIMSIndexResPrintMode(ims, 2); }, testing::Throws<int>(2501));

  // The index may have 3000 lines, some of them empty ones at its end.
  Block text = host.blocks[Host::kIndex];
  while (std::count(text.begin(), text.end(), '\n') < 2999) text.insert(text.end(), {'\r', '\n'});
  const auto modes =
      CDG_DQMGetPrintModeList(CDG_DQMCreateIndexResParser(text, SystemHeap()), SystemHeap());
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[1].media, 3);
  // The text had 2999 line breaks, which makes 3000 lines with the empty one after the last break.
  // One more goes over the limit.
  text.insert(text.end(), {'\r', '\n'});
  EXPECT_THROW(CDG_DQMCreateIndexResParser(text, SystemHeap()), int);
}

}  // namespace
}  // namespace kvcg::test

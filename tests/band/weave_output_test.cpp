// The core's wrapper of the weave engine, on the real engine and the sample's weave resources.
#include <gmock/gmock.h>

#include "band/intent.h"
#include "band/irac.h"
#include "band/irac_dll.h"
#include "band/mw_output.h"
#include "commands/spooler.h"
#include "platform/block_length.h"
#include "printmode/resolution_buffer.h"
#include "tests/support/data.h"
#include "tests/support/private_logs.h"
#include "tools/resource/sample_weave.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;

class OneInk : public CIntentX {
  ERR_CODE GetHalftoneColor(std::span<signed char> order) override {
    order[0] = 3;
    return 0;
  }
};

class WeaveOutputTest : public testing::Test {
 protected:
  WeaveOutputTest() { tools::AddSampleWeaveResources(m_file); }
  ~WeaveOutputTest() override { kvs_resUnLoadFile(); }

  void LoadResources() {
    ASSERT_EQ(kvs_resLoadFile(m_logs.Write("weave.res", m_file.Finish()).c_str()), 0);
  }

  static int Spool(void* stream, const BYTE* bytes, ULONG count) {
    auto& sent = *static_cast<std::vector<uint8_t>*>(stream);
    sent.insert(sent.end(), bytes, bytes + count);
    return 1;
  }

  PrivateLogs m_logs;
  tools::ResourceWriter m_file;
  std::vector<uint8_t> m_sent;
  COndelSpooler m_spooler{false, Spool, &m_sent};
  // 16 pixels from pixel 8, each of which becomes 2 x 2 dots.
  COndelBuffer m_buffer{1, 1, 8, 16, {180, 180}, {360, 360}, 1, false};
  CIRACDLL m_binding{"weave"};
  CRscDLL m_resources{"resources"};
  OneInk m_intent;
  tagIRACINITSTRUCT m_init{.page_length = 100,
                           .spooler = &m_spooler,
                           .send = ODSpoolerSendDataIRAC,
                           .binding = &m_binding,
                           .resources = &m_resources,
                           .buffer = &m_buffer,
                           .layout_offset = {4, 0},
                           .unit_word = tools::kSampleWeaveUnit,
                           .bits_per_color = 1,
                           .top_skip = true};
};

TEST_F(WeaveOutputTest, DrivesThePagesOfAJob) {
  LoadResources();
  CMWOutput output(m_init);
  CIRAC& irac = output.irac();
  ASSERT_EQ(irac.StartJob(), 0);
  ASSERT_EQ(irac.StartPage(m_intent), 0);
  int32_t minimum = 0;
  SwitchingPositions positions{};
  EXPECT_EQ(output.GetMinimumLength(minimum), 0);
  EXPECT_EQ(minimum, 8);
  EXPECT_EQ(output.SetSkipLength(195), -21026);
  EXPECT_EQ(output.SetSkipLength(100), 0);
  EXPECT_EQ(output.GetSwitchingPosition(positions), 0);
  EXPECT_THAT(positions, ElementsAre(2, 0, 78, 0, 0, 0));  // the bottom of 100 rasters is at 77

  uint8_t dots[] = {0, 0x80, 0, 0};
  uint8_t* const line = dots;
  EXPECT_EQ(output.RasterOut(1, 32, &line, 4), 0);
  EXPECT_EQ(irac.EndPage(false), 0);
  EXPECT_EQ(m_sent, Hex("1B'(v' 0400 20000000 1B'($' 0400 20000000"
                        "1B'i' 04 04 01 0100 0100 00 01000000 80 0D"));
  EXPECT_THAT(std::tuple(irac.first_raster(), irac.next_raster(), irac.skip_length()),
              FieldsAre(32, 33, 100));
  ASSERT_EQ(irac.StartPage(m_intent), 0);
  EXPECT_THAT(std::tuple(irac.first_raster(), irac.next_raster(), irac.skip_length()),
              FieldsAre(UINT32_MAX, 0, 0));
  EXPECT_EQ(irac.EndPage(true), 0);
  EXPECT_EQ(irac.instance(), nullptr);
  EXPECT_EQ(output.RasterOut(1, 0, &line, 4), -21004);
}

TEST_F(WeaveOutputTest, FillsTheStartRecords) {
  static IRACS_IDENTIFIER identifier;
  static IRACS_PRINTDATA_INFO print_data;
  static IRACS_OPTION option;
  m_binding.IRAC_StartJob = [](auto**, auto* who, auto* what, auto* how, auto*, auto*) {
    identifier = *who, print_data = *what, option = *how;
    return 1029u;
  };
  m_init.unit_word = 0x105;
  EXPECT_EQ(CIRAC(m_init).StartJob(), -21029);
  EXPECT_THAT(identifier, FieldsAre(0, 1, 1, 4, 0x105));
  EXPECT_THAT(print_data, FieldsAre(4, 200, 1));

  m_init.minor_version = 3;
  m_init.bin_type = 1;
  m_init.banner = m_init.t0 = true;
  m_init.head_byte = 0xFE;
  m_init.pixel_shift = "SB:0102-17";
  CIRAC irac(m_init);
  irac.StartJob();
  EXPECT_THAT(identifier, FieldsAre(5, 3, 1, 3, 0));
  EXPECT_EQ(print_data.length, 21543311);
  EXPECT_THAT(option, FieldsAre(-2, testing::_, 0x19));
  EXPECT_THAT(std::vector(option.pixel_shift, option.pixel_shift + 4), ElementsAre(1, 2, -1, 0));
  EXPECT_THAT(m_logs.DebugLog(), HasSubstr("m_IRACSOption.instruction (:::T0) =   19\n"));
  EXPECT_THAT(m_logs.DebugLog(), HasSubstr("failed to CIRACDLL::IRAC_StartJob()"));
}

// The engine asks by id, 0 being its default resource. Every resource but the direct driver's is
// unpacked; that one is handed over as it is stored.
TEST_F(WeaveOutputTest, UnpacksEveryResourceButTheDirectDriversOne) {
  struct Recorder : WeaveUnpacker {
    MemBlock GetIracResource(Bytes stored, bool decompress) override {
      unpacked.push_back(decompress);
      MemBlock copy(stored.size());
      std::ranges::copy(stored, copy.bytes().begin());
      return copy;
    }
    std::vector<bool> unpacked;
  } recorder;
  for (const auto& [id, text] :
       {std::pair(768, "'direct'"), {16384, "'default'"}, {300, "'other'"}}) {
    m_file.Add(tools::ResourceWriter::kWeaveType, id, Hex(text));
  }
  LoadResources();
  m_resources.SetWeaveUnpacker(&recorder);
  for (const auto& [id, text] : {std::pair(768, "direct"), {0, "default"}, {300, "other"}}) {
    void* copy = IRAC_KVF_GetResource(&m_resources, id);
    ASSERT_NE(copy, nullptr) << id;
    EXPECT_EQ(AsText(LentBlock(copy)), text);
    KVF_FreeResource(&m_resources, copy);
  }
  EXPECT_THAT(recorder.unpacked, ElementsAre(false, true, true));
}

TEST_F(WeaveOutputTest, HandsOverNothingThatFailedToUnpack) {
  const tools::Block sound = tools::WriteWeaveResource(tools::SampleWeaveModel());
  tools::Block unsigned_resource = sound;
  unsigned_resource[9] = 0;  // only the unpacking looks at the signature
  tools::Block cut = tools::PackWeaveResource(sound);
  cut.pop_back();
  for (const tools::Block& damaged : {tools::PackWeaveResource(unsigned_resource), cut}) {
    m_file.Add(tools::ResourceWriter::kWeaveType, tools::kWeaveResourceId, damaged);
    LoadResources();
    EXPECT_EQ(CIRAC(m_init).StartJob(), -22007);
  }
}

}  // namespace
}  // namespace kvcg::test

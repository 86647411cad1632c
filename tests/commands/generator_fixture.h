// A job around a command generator, whose output is read back as text.
#pragma once

#include <gmock/gmock.h>

#include <memory>

#include "commands/encode_buffer.h"
#include "commands/generator.h"
#include "commands/generator_qrsl3.h"
#include "commands/generator_qrslr.h"
#include "commands/qrsl3_commands.h"
#include "tests/support/data.h"
#include "tools/printer/stream.h"

namespace kvcg::test {

using testing::HasSubstr;
using testing::Not;

// "<3>, ESC U 01, AC 0041, <4>": each command with its parameters, unless they are long.
inline std::string Spell(const tools::Stream& stream) {
  std::string text;
  // The comma goes in front of an item once text holds something, so the result neither opens nor
  // ends with one.
  const auto add = [&](const std::string& item) { text += (text.empty() ? "" : ", ") + item; };
  stream.Walk(
      [&](const tools::Command& command) {
        std::string item = command.name;
        // More than 64 parameter bytes leave the bare name, which is how a 65529-byte weave
        // resource comes to read as a plain EX in the prologue tests.
        if (!command.parameters.empty() && command.parameters.size() <= 64) {
          item += ' ';
          for (const uint8_t byte : command.parameters) {
            item += {"0123456789ABCDEF"[byte >> 4], "0123456789ABCDEF"[byte & 15]};
          }
        }
        add(item);
      },
      [&](const tools::EscapeRecord& escape) { add('<' + std::to_string(escape.code) + '>'); });
  return text;
}

// The flag words and mode bits, as the numbers that resource files and callers give.
struct Bits {
  // Designated initialisers have to follow this order: pre, post, field, ex, mw.
  uint16_t pre = 0;
  uint16_t post = 0;
  uint32_t field = 0;
  uint32_t ex = 0;
  uint32_t mw = 0;
};

struct GeneratorJob {
  explicit GeneratorJob(Bits bits = {}) {
    mode.ModeData.wPreSysEx = Flags<PreSysEx>(bits.pre);
    mode.ModeData.wPostSysEx = Flags<PostSysEx>(bits.post);
    mode.ModeData.dwBitField = Flags<Capability>(bits.field);
    mode.bExOption = Flags<ExOption>(bits.ex);
    mode.bMwType = Flags<MwType>(bits.mw);
    mode.nBinType = kBinTypeRoll;
    mode.nNumPlane = 4;
    mode.SN04_Data.nMediaType = 0x21;
    mode.SN04_Data.nPaperID = 0x22;
    parameters.prt_format = 1;
    // Many expected strings rest on these sizes. The paper length 0x120 goes out low byte first as
    // 2001, and with both resolutions at 360 a source line is one printer line.
    parameters.src_resolution = parameters.prt_resolution = {360, 360};
    parameters.src_paper_size = {0x200, 0x120};
    parameters.src_print_area = parameters.src_print_area_ex = {0x1E0, 0x100};
    options.version = MEDIAOPT_VERSION;
  }

  // Keys count from 28000, so 28034 lands at index 34; at() throws for a key outside the array.
  void Set(uint16_t key, uint16_t value) { mode.printer_settings.at(key - 28000) = value; }
  void TakeAllJobRecords() {
    for (uint16_t key = 28001; key <= 28014; ++key) Set(key, 1);
  }

  template <class Generator>
  std::unique_ptr<Generator> Make(CEncodeBuffer* other_strips = nullptr) {
    // Runs for every generator made, so options changed between two calls count for the next one.
    media.Init(&options);
    if constexpr (std::is_same_v<Generator, CMWCmd_QRSLR>) {
      return std::make_unique<Generator>(parameters, mode, spooler, media);
    } else if constexpr (std::is_base_of_v<CMWCmd_QRSL3, Generator>) {
      // These generators work on the job's own commands and strips, which a test can fill
      // beforehand or read afterwards.
      return std::make_unique<Generator>(parameters, mode, spooler, media, parameters.lpCutCmdData,
                                         parameters.lpTrimInfo, parameters.lpJobData, commands,
                                         other_strips ? *other_strips : strips);
    } else {
      return std::make_unique<Generator>(parameters, mode, spooler, media, parameters.lpCutCmdData,
                                         parameters.lpTrimInfo, parameters.lpJobData);
    }
  }

  // What has been sent since the last call.
  tools::Stream Take(tools::Language language = tools::Language::kQrsl2) {
    spooler.Flush();
    // The flush has to come first, or bytes still held back would turn up in the next call. The
    // exchange leaves output empty for that call.
    std::vector<uint8_t> framed = std::exchange(output, {});
    // The reader knows framed output by the escape record that opens it.
    if (!framed.empty() && (framed[0] || framed[1])) framed.insert(framed.begin(), {0, 0, 99, 0});
    return tools::Stream(framed, language);
  }
  std::string Sent(tools::Language language = tools::Language::kQrsl2) {
    const std::string text = Spell(Take(language));
    // Drops the six characters of the marker record that Take puts in front, which no generator
    // sent.
    return text.starts_with("<99>, ") ? text.substr(6) : text;
  }

  template <class Generator>
  std::string StartDoc() {
    Make<Generator>()->SendStartDocCmd(0);
    return Sent();
  }

  static int Spool(void* job, const BYTE* bytes, uint32_t length) {
    std::vector<uint8_t>& output = static_cast<GeneratorJob*>(job)->output;
    output.insert(output.end(), bytes, bytes + length);
    return 1;
  }

  PRTSTRUCT3 parameters{};
  tagPRTINFOSTRUCT mode;
  MEDIAOPT options{};
  CMediaOpt media;
  std::vector<uint8_t> output;
  // The callback gets this job's address, so a job has to stay where it was built. Members are
  // destroyed in reverse order, so output outlives the spooler, and the spooler outlives strips.
  COndelSpooler spooler{true, Spool, this};
  // Repeats the resolutions, paper size and print area set in the constructor; change them
  // together.
  CQRSL3V1_1 commands{{360, 360}, {360, 360}, {0x200, 0x120}, {0x1E0, 0x100}, {0, 0}};
  CEncodeRhv2Buffer strips{spooler, commands, 0x100};
};

}  // namespace kvcg::test

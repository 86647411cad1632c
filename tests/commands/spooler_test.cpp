/*
 * Runs the spooler against an in-memory sink that keeps the bytes it takes and can refuse on
 * demand. Framed output is split back into data and marks, to be compared with a record of what
 * was sent. The refusal tests check that a failure sticks to the spooler even once the sink
 * accepts again.
 */
#include "commands/spooler.h"

#include <gtest/gtest.h>

#include "tests/support/data.h"
#include "tests/support/private_logs.h"
#include "tests/support/thrown.h"

namespace kvcg::test {
namespace {

struct Sink {
  static int Take(void* self, const BYTE* bytes, uint32_t length) {
    Sink& sink = *static_cast<Sink*>(self);
    EXPECT_LE(length, 32767u);
    // Starting at 1, the counter lets one call through, refuses the second, then goes negative and
    // accepts again.
    if (!sink.accepts || sink.calls_before_refusal-- == 0) return 0;
    sink.stream.insert(sink.stream.end(), bytes, bytes + length);
    return 1;
  }

  std::vector<uint8_t> stream;
  bool accepts = true;
  int calls_before_refusal = -1;  // none while negative
};

// Data, with the marks that framed output adds: a flush as 0, an escape as its code.
struct Content {
  std::vector<uint8_t> data;
  std::vector<std::pair<size_t, int>> marks;

  void Mark(int code) { marks.emplace_back(data.size(), code); }
};

// A block opens with a little-endian word: the low 15 bits count its data bytes and the top bit
// marks a flush after them, so 0x8002 is two bytes, then mark 0. A zero word is followed by an
// escape code. Reading with at() makes a truncated stream throw.
Content Deframe(const std::vector<uint8_t>& stream) {
  Content content;
  for (size_t at = 0; at < stream.size();) {
    const auto word = [&] { return at += 2, stream.at(at - 2) | stream.at(at - 1) << 8; };
    const int header = word();
    for (int i = 0; i < (header & 0x7FFF); ++i) content.data.push_back(stream.at(at++));
    if (header == 0) content.Mark(word());
    if (header & 0x8000) content.Mark(0);
  }
  return content;
}

TEST(Spooler, RandomWritesFlushesAndEscapesComeBack) {
  for (const bool framed : {false, true}) {
    Sink sink;
    COndelSpooler spooler(framed, Sink::Take, &sink);
    Random random(3);
    Content sent;
    size_t flushed = 0;
    for (int step = 0; step <= 200; ++step) {
      const int sizes[] = {0, 1, random.Between(2, 99), 32765, 32767, 2 * 32765, 70000};
      const auto bytes = random.Noise(sizes[random.Between(0, 6)]);
      spooler.SendData(bytes);
      sent.data.insert(sent.data.end(), bytes.begin(), bytes.end());
      // Step 200 never skips, so nothing is left pending at the comparison.
      if (step < 200 && random.OneIn(2)) continue;
      // A flush mark is expected only if data came since the last flush or escape; an escape
      // pushes pending data out first, so 0 and 3 can share an offset.
      if (std::exchange(flushed, sent.data.size()) != sent.data.size()) sent.Mark(0);
      if (random.OneIn(2)) {
        spooler.Flush();
      } else {
        spooler.SendEscape(Escape::kEndPageBegin);
        sent.Mark(3);
      }
    }
    // Unframed output carries no marks, so only its data is really compared.
    const Content received = framed ? Deframe(sink.stream) : Content{sink.stream, sent.marks};
    EXPECT_TRUE(received.data == sent.data);
    EXPECT_EQ(received.marks, sent.marks);
  }
}

TEST(Spooler, WidensTheDummyCommandOnceAndReportsRefusals) {
  Sink sink;
  COndelSpooler spooler(false, Sink::Take, &sink);
  const auto dummy = Hex("1B '(d' 0100 00");
  EXPECT_EQ(ODSpoolerSendData(dummy.data(), 6, 1, &spooler), 1);
  EXPECT_EQ(ODSpoolerSendDataIRAC(&spooler, dummy.data(), 6, 1), 1);
  // A widened command takes 5 + 0x7FFF = 32772 bytes; two of them join two short ones.
  ASSERT_EQ(sink.stream.size(), 6 + 2 * 32772 + 6u);
  EXPECT_EQ(ToVector(Bytes(sink.stream).subspan(6 + 32772, 6)), Hex("1B '(d' FF7F 00"));

  sink.accepts = false;
  EXPECT_EQ(ODSpoolerSendData(dummy.data(), 6, 1, &spooler), 0);
  EXPECT_EQ(CodeOf([&] { spooler.Flush(); }), 1006) << "the refused bytes are no longer pending";
}

// Whatever the printer read after a hole would be out of place, so nothing follows one.
TEST(Spooler, SendsNothingAfterARefusal) {
  const PrivateLogs logs;
  Sink sink;
  COndelSpooler spooler(true, Sink::Take, &sink);
  const auto pending = Hex("0102");
  const auto run = Random(4).Noise(70000);
  spooler.SendData(pending);
  // The full block goes out; the length of the next one is refused.
  sink.calls_before_refusal = 1;
  const auto refused = [&](auto&& send) { return CodeOf(send) == 1006; };
  EXPECT_TRUE(refused([&] { spooler.SendData(run); }));
  EXPECT_TRUE(spooler.failed());

  // The sink would accept again, so the refusals below come from the spooler itself.
  sink.calls_before_refusal = -1;
  const auto one = Hex("03");
  EXPECT_TRUE(refused([&] { spooler.SendData(one), spooler.Flush(); }));
  EXPECT_TRUE(refused([&] { spooler.SendData(run); }));
  EXPECT_TRUE(refused([&] { spooler.SendEscape(Escape::kEndDocBegin); }));
  EXPECT_TRUE(refused([&] { spooler.SendHeader(0, 1); }));
  EXPECT_TRUE(refused([&] { spooler.SendDummyBlock(); }));
  EXPECT_EQ(ODSpoolerSendDataIRAC(&spooler, one.data(), 1, 1), 0);

  // The one block taken holds 32765 bytes: 2 pending and 32763 of the run.
  std::vector<uint8_t> expected = pending;
  expected.insert(expected.end(), run.begin(), run.begin() + 32765 - pending.size());
  EXPECT_TRUE(Deframe(sink.stream).data == expected);

  const std::string log = logs.DebugLog();
  constexpr std::string_view kRefusal = "failed to m_lpSpoolFnc()\t\t\tErrorCode = 1006";
  const size_t first = log.find(kRefusal);
  // Must stop the test here: npos plus the length would wrap to a small offset.
  ASSERT_NE(first, log.npos);
  EXPECT_EQ(log.find("m_lpSpoolFnc", first + kRefusal.size()), log.npos) << "logged again";
}

}  // namespace
}  // namespace kvcg::test

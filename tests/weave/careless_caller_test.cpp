// A careless caller of the weave engine: random jobs of the host-side driver and of the direct one,
// in which one send or one allocation fails or one call is refused, and which the caller carries on
// with as if nothing had happened. A failed send or allocation fails the call that made it, and the
// job: nothing more is sent, and no further page starts. (The engine's job end has no answer, and
// the end of a page that failed answers 0: the failure has been told already.) A refused call
// leaves what was sent readable; it costs nothing, or else it failed its page, which ends the job
// in the same way. Instances share nothing, so the next job prints as the first.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "tests/support/explore.h"
#include "tests/weave/host_job.h"
#include "tests/weave/modes.h"
#include "tools/printer/stream.h"

namespace kvcg::test {
namespace {

using tools::Block;

// The direct driver on the platform's own weave and direct-mode resources.
class DirectJob : private TestPlatform, public WeaveJob {
 public:
  DirectJob() : WeaveJob(static_cast<TestPlatform&>(*this)) {}
};

struct Piece {
  int first;
  int count;
};

struct WeaveDraw {
  bool host = true;
  size_t model = 0;  // of AllModels(), for the host-side driver
  int length = 0;
  int line_bytes = 0;
  std::vector<Lines> pages;
  std::vector<std::vector<Piece>> pieces;  // in which each page is drawn
};

WeaveDraw DrawWeaveJob(Random& random, const std::vector<NamedModel>& models) {
  WeaveDraw draw;
  draw.host = !random.OneIn(3);
  if (draw.host) {
    draw.model = random.Between(0, static_cast<int>(models.size()) - 1);
    draw.length = models[draw.model].shortest_page + random.Between(0, 40);
    draw.line_bytes = 2 * 5;  // two inks of five bytes, as a HostJob has them
  } else {
    draw.length = 100;
    draw.line_bytes = 4 * 4;  // and a direct WeaveJob four of four
  }
  for (int pages = random.Between(1, 3); pages > 0; --pages) {
    Lines lines(draw.length, Block(draw.line_bytes));
    for (int first = 0; first < draw.length;) {
      const int count = random.OneIn(8) ? random.Between(1, 12) : 1;
      const bool blank = random.OneIn(4);
      for (int raster = first; raster < std::min(first + count, draw.length); ++raster) {
        if (!blank) lines[raster] = random.Noise(draw.line_bytes);
      }
      first += count;
    }
    // A piece of blank lines alone may be left out: the engine feeds past such a gap itself.
    std::vector<Piece> pieces;
    for (int first = 0, count = 0; first < draw.length; first += count) {
      count = std::min(random.Between(1, 24), draw.length - first);
      const bool blank = std::all_of(&lines[first], &lines[first] + count,
                                     [](const Block& line) { return std::ranges::max(line) == 0; });
      if (!blank || !random.OneIn(2)) pieces.push_back({first, count});
    }
    draw.pages.push_back(std::move(lines));
    draw.pieces.push_back(std::move(pieces));
  }
  return draw;
}

// The calls of a job after its start, in their order.
enum class CallKind { kStartPage, kDraw, kEndPage };

struct PlannedCall {
  CallKind kind;
  int page = 0;
  int piece = 0;
};

std::vector<PlannedCall> Plan(const WeaveDraw& draw) {
  std::vector<PlannedCall> calls;
  for (int page = 0; page < std::ssize(draw.pages); ++page) {
    calls.push_back({CallKind::kStartPage, page});
    for (int piece = 0; piece < std::ssize(draw.pieces[page]); ++piece) {
      calls.push_back({CallKind::kDraw, page, piece});
    }
    calls.push_back({CallKind::kEndPage, page});
  }
  return calls;
}

// A call that the caller should not have made, before the planned call `at`.
struct Slip {
  const char* name;
  std::function<uint32_t(WeaveJob&)> call;
  size_t at = 0;
};

std::vector<Slip> Slips(const std::vector<PlannedCall>& plan, bool host) {
  const auto anywhere = [](size_t) { return true; };
  const auto in_page = [&](size_t i) { return plan[i].kind != CallKind::kStartPage; };
  const auto between_pages = [&](size_t i) { return plan[i].kind == CallKind::kStartPage; };
  // The direct driver takes such lines as the next rasters, as long as its band has not gone out.
  const auto after_a_draw = [&](size_t i) {
    return host && i > 0 && plan[i - 1].kind == CallKind::kDraw;
  };
  struct Kind {
    Slip slip;
    std::function<bool(size_t)> fits;
  };
  const Kind kinds[] = {
      {{"IRAC_DrawData without a block",
        [](WeaveJob& job) { return IRAC_DrawData(job.instance, nullptr); }},
       anywhere},
      {{"IRAC_StartPage on an open page", [](WeaveJob& job) { return job.StartPage(); }}, in_page},
      {{"IRAC_EndPage without a page", [](WeaveJob& job) { return job.EndPage(); }}, between_pages},
      {{"IRAC_DrawData of a raster drawn already",
        [](WeaveJob& job) {
          const Block line(job.print_data.h_size * job.print_data.ink, 0xFF);
          return job.Draw(0, std::span(&line, 1));
        }},
       after_a_draw},
      {{"IRAC_GetValue of an unknown id",
        [](WeaveJob& job) {
          uint32_t value = 0;
          return job.Get(9999, value);
        }},
       anywhere},
      {{"IRAC_GetValue into no record",
        [](WeaveJob& job) {
          return IRAC_GetValue(job.instance, IRACD_VALUE_MINIMUM_LENGTH, nullptr);
        }},
       anywhere},
      {{"IRAC_SetValue of an unknown id", [](WeaveJob& job) { return job.Set(9999, uint32_t{0}); }},
       anywhere},
      // By the page's end every raster has been drawn, and passes have gone out.
      {{"IRAC_SetValue of a length once passes have gone out",
        [](WeaveJob& job) {
          return job.Set(IRACD_SET_VALUE_LENGTH, uint32_t(job.print_data.length));
        }},
       [&](size_t i) { return host && plan[i].kind == CallKind::kEndPage; }},
      {{"IRAC_SetValue of a length of no rasters",
        [](WeaveJob& job) { return job.Set(IRACD_SET_VALUE_LENGTH, uint32_t{0}); }},
       [&](size_t i) { return host && in_page(i); }},
      {{"IRAC_StartPage with a negative left offset",
        [](WeaveJob& job) { return job.StartPage(-1); }},
       between_pages},
      {{"IRAC_StartPage without ink codes",
        [](WeaveJob& job) { return IRAC_StartPage(job.instance, 0, nullptr); }},
       between_pages},
      {{"IRAC_DrawData of a block of no lines",
        [](WeaveJob& job) {
          const uint8_t* lines[1] = {};
          const IRACS_RASTERDATA block{lines, job.print_data.h_size, 0, 0};
          return IRAC_DrawData(job.instance, &block);
        }},
       anywhere},
      {{"IRAC_DrawData without lines",
        [](WeaveJob& job) {
          const IRACS_RASTERDATA block{nullptr, job.print_data.h_size, 1, 0};
          return IRAC_DrawData(job.instance, &block);
        }},
       anywhere},
  };
  std::vector<Slip> slips;
  for (const Kind& kind : kinds) {
    for (size_t at = 0; at < plan.size(); ++at) {
      if (!kind.fits(at)) continue;
      slips.push_back(kind.slip);
      slips.back().at = at;
    }
  }
  return slips;
}

struct Mistake {
  std::optional<Slip> slip = {};
  int failing_send = 0;        // counted from 1
  int failing_allocation = 0;  // counted from 1, among those after the job's start
};

struct Outcome {
  Block sent;
  int sends = 0;
  std::vector<uint32_t> answers;   // of the planned calls
  std::vector<size_t> sent_after;  // the bytes sent once each had returned
  std::vector<int> sends_after;
  int allocations = 0;  // after the job's start
  std::vector<int> allocations_after;
  std::optional<uint32_t> slip;
};

// Starts the job, makes every planned call whatever the answers, and leaves the end to the job.
Outcome Print(WeaveJob& job, const WeaveDraw& draw, const Mistake& mistake) {
  job.platform.failing_send = mistake.failing_send;
  Outcome outcome;
  EXPECT_EQ(job.Start(), 0u);
  const int started = job.platform.allocations;
  if (mistake.failing_allocation != 0) {
    job.platform.failing_allocation = started + mistake.failing_allocation;
  }
  // The direct driver learns the dots' size from its caller.
  EXPECT_TRUE(draw.host || job.Set(IRACD_SET_VALUE_BITLEN, int32_t{2}) == 0);
  const std::vector<PlannedCall> plan = Plan(draw);
  for (size_t i = 0; i < plan.size(); ++i) {
    if (mistake.slip && mistake.slip->at == i) outcome.slip = mistake.slip->call(job);
    const PlannedCall& call = plan[i];
    uint32_t answer = 0;
    switch (call.kind) {
      case CallKind::kStartPage:
        answer = job.StartPage();
        break;
      case CallKind::kDraw: {
        const Piece piece = draw.pieces[call.page][call.piece];
        answer = job.Draw(piece.first,
                          std::span(draw.pages[call.page]).subspan(piece.first, piece.count));
        break;
      }
      case CallKind::kEndPage:
        answer = job.EndPage();
        break;
    }
    outcome.answers.push_back(answer);
    outcome.sent_after.push_back(job.platform.sent.size());
    outcome.sends_after.push_back(job.platform.sends);
    outcome.allocations_after.push_back(job.platform.allocations - started);
  }
  outcome.allocations = job.platform.allocations - started;
  outcome.sent = job.platform.sent;
  outcome.sends = job.platform.sends;
  return outcome;
}

Outcome Print(const WeaveDraw& draw, const std::vector<NamedModel>& models,
              const Mistake& mistake = {}) {
  if (!draw.host) {
    DirectJob job;
    return Print(job, draw, mistake);
  }
  HostJob job(models[draw.model].model, draw.length);
  return Print(job, draw, mistake);
}

// Nothing more is sent from call `from` on, and no page starts.
void ExpectJobOver(const std::vector<PlannedCall>& plan, const Outcome& outcome, size_t from,
                   size_t sent) {
  for (size_t i = from; i < plan.size(); ++i) {
    EXPECT_EQ(outcome.sent_after[i], sent) << "sent after the failure: " << i;
    EXPECT_TRUE(plan[i].kind != CallKind::kStartPage || outcome.answers[i] != 0)
        << "a page starts after the failure: " << i;
  }
}

void CheckJob(const WeaveDraw& draw, const Mistake& mistake, const Outcome& outcome,
              const Outcome& whole) {
  const std::vector<PlannedCall> plan = Plan(draw);
  if (mistake.failing_send != 0) {
    size_t failed = 0;
    while (outcome.sends_after[failed] < mistake.failing_send) ++failed;
    EXPECT_NE(outcome.answers[failed], 0u) << "the call that lost a send";
    return ExpectJobOver(plan, outcome, failed, outcome.sent_after[failed]);
  }
  if (mistake.failing_allocation != 0) {
    size_t failed = 0;
    while (outcome.allocations_after[failed] < mistake.failing_allocation) ++failed;
    EXPECT_NE(outcome.answers[failed], 0u) << "the call that lacked memory";
    return ExpectJobOver(plan, outcome, failed, outcome.sent_after[failed]);
  }
  try {
    const tools::Stream stream(outcome.sent);
  } catch (const tools::MalformedStream& error) {
    ADD_FAILURE() << error.what();
  }
  ASSERT_TRUE(outcome.slip);
  EXPECT_NE(*outcome.slip, 0u) << "the slip was taken";
  if (outcome.answers == whole.answers && outcome.sent == whole.sent) return;
  // A block that the page cannot take fails it, and so ends the job there.
  const size_t at = mistake.slip->at;
  ExpectJobOver(plan, outcome, at, at == 0 ? 0 : outcome.sent_after[at - 1]);
}

TEST(CarelessWeaveCaller, LosesNoMoreThanOneSendOrRefusalCosts) {
  const std::vector<NamedModel> models = AllModels();
  Explore(5000, [&](uint32_t, Random& random) {
    const WeaveDraw draw = DrawWeaveJob(random, models);
    SCOPED_TRACE(testing::Message()
                 << (draw.host ? models[draw.model].name : "direct") << ", length " << draw.length
                 << ", " << draw.pages.size() << " pages");
    const Outcome whole = Print(draw, models);
    for (const uint32_t answer : whole.answers) ASSERT_EQ(answer, 0u);

    Mistake mistake;
    const int kind = random.Between(0, 3);
    if (whole.sends > 0 && kind < 2) {
      mistake.failing_send = random.Between(1, whole.sends);
    } else if (whole.allocations > 0 && kind == 2) {
      mistake.failing_allocation = random.Between(1, whole.allocations);
    } else {
      const std::vector<Slip> slips = Slips(Plan(draw), draw.host);
      mistake.slip = slips[random.Between(0, static_cast<int>(slips.size()) - 1)];
    }
    SCOPED_TRACE(mistake.slip ? testing::Message()
                                    << mistake.slip->name << " before call " << mistake.slip->at
                 : mistake.failing_allocation
                     ? testing::Message() << "allocation " << mistake.failing_allocation << " fails"
                     : testing::Message() << "send " << mistake.failing_send << " fails");
    CheckJob(draw, mistake, Print(draw, models, mistake), whole);
    EXPECT_TRUE(Print(draw, models).sent == whole.sent) << "the next job differs from the first";
  });
}

}  // namespace
}  // namespace kvcg::test

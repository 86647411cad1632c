// A whole A4 job through the front end: set-up, debug log and 12-bit JPEG strips.
#include "bench/compare.h"
#include "bench/image_peers.h"
#include "bench/roads.h"

namespace kvcg::bench {
namespace {

class A4Job {
 public:
  explicit A4Job(Picture picture) {
    const POINT size = PrintThroughFrontEnd(m_resources, "A4", tools::Image::Filled(1, 1, 3, 255));
    m_page = MakePage(picture, 3, size.x, size.y);
  }

  const tools::Image& page() const { return m_page; }

  void Print(Until until) const { PrintThroughFrontEnd(m_resources, "A4", m_page, until); }

 private:
  SampleFile m_resources;
  tools::Image m_page;
};

void FrontEndJob(benchmark::State& state, Picture picture) {
  const A4Job job(picture);
  Compare(
      state, {.peer = "libjpeg-turbo", .reach = 0.8, .pixels = PixelsOf(job.page())},
      [&] { job.Print(Until::kPageEnd); }, [&] { EncodeWithLibjpeg(job.page()); });
}
KVCG_COMPARISON(FrontEndJob);

// The end of the shortened job is counted too.
void FirstStrip(benchmark::State& state, Picture picture) {
  const A4Job job(picture);
  const Seconds best = TimeInTurns(
      state, [&] { job.Print(Until::kFirstStrip); }, [&] { job.Print(Until::kPageEnd); });
  ReportCost(state, {.ours = 1e3 * best.ours,
                     .peer = 1e3 * best.peer,
                     .limit = 0.25,
                     .label = "ms; the whole page"});
}
KVCG_COMPARISON(FirstStrip);

}  // namespace
}  // namespace kvcg::bench

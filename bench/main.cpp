// Runs the benchmarks and prints one line for each. Takes Google Benchmark's options.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/cpu.h"
#include "platform/debug_log.h"
#include "tests/support/scratch.h"

namespace {

class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override {
    std::printf("Millions of pixels a second, %s AVX2.\n\n", kvcg::UseAvx2() ? "with" : "without");
    std::printf("%-40s %8s %8s %7s %7s  %s\n", "work", "ours", "peer", "ratio", "reach", "beside");
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      std::printf("%-40s ", run.run_name.function_name.c_str());
      if (run.counters.contains("ratio")) {
        const auto value = [&](const char* name) { return run.counters.at(name).value; };
        std::printf("%8.1f %8.1f %7.2f %7.2f", value("ours") / 1e6, value("peer") / 1e6,
                    value("ratio"), value("reach"));
      } else {
        // A benchmark without a peer.
        std::printf("%8.3g %s", run.GetAdjustedCPUTime(), GetTimeUnitString(run.time_unit));
        for (const auto& [name, counter] : run.counters) {
          std::printf("  %s %.4g", name.c_str(), counter.value);
        }
      }
      std::printf("  %s\n", run.report_label.c_str());
      std::fflush(stdout);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  const kvcg::test::ScratchDirectory logs;
  kvcg::SetOndelTempPath(logs.path().native());
  TableReporter reporter;
  return benchmark::RunSpecifiedBenchmarks(&reporter) > 0 ? 0 : 1;
}

// Runs the benchmarks and prints one line for each. Takes Google Benchmark's options.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/cpu.h"
#include "platform/debug_log.h"
#include "tests/support/scratch.h"

namespace {

// Every successful run must carry the counters "ours", "peer" and "ratio", and either "limit" or
// "reach", because at() throws for a missing one.
class TableReporter : public benchmark::BenchmarkReporter {
 public:
  // Returning false here would keep the benchmarks from running.
  bool ReportContext(const Context&) override {
    std::printf("%s AVX2.\n\n", kvcg::UseAvx2() ? "With" : "Without");
    std::printf("%-32s %8s %8s %7s %8s  %s\n", "work", "ours", "peer", "ratio", "aim",
                "unit; peer");
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.error_occurred) {
        std::printf("%-32s %s\n", name.c_str(), run.error_message.c_str());
        continue;
      }
      const auto value = [&](const char* counter) { return run.counters.at(counter).value; };
      // A limit is an upper bound and a reach a lower one: a reach of 1.2 prints as ">= 1.20".
      const bool is_cost = run.counters.contains("limit");
      std::printf("%-32s %8.1f %8.1f %7.2f  %s %4.2f  %s\n", name.c_str(), value("ours"),
                  value("peer"), value("ratio"),
                  is_cost ? "<=" : ">=", value(is_cost ? "limit" : "reach"),
                  run.report_label.c_str());
      std::fflush(stdout);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  const kvcg::test::ScratchDirectory logs;
  // The path is set before any benchmark runs, and `logs` lives until main returns.
  kvcg::SetOndelTempPath(logs.path().native());
  TableReporter reporter;
  // The result counts the benchmarks that ran, so a filter that matches none exits with 1. A run
  // that reports an error still counts.
  return benchmark::RunSpecifiedBenchmarks(&reporter) > 0 ? 0 : 1;
}

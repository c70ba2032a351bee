#pragma once
// Google Benchmark's console report, keeping each benchmark's real time per iteration so that
// a driver can print the ratios of ours to the peer's at the end. With repetitions
// (--benchmark_repetitions=N, best with --benchmark_enable_random_interleaving=true, so that a
// burst of load on the machine falls on both sides alike) the median of the repetitions is
// kept.

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      if (!median && (run.iterations == 0 || medians_.count(run.run_name.str()) != 0)) continue;
      if (median) medians_.insert(run.run_name.str());
      seconds[run.run_name.str()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  std::map<std::string, double> seconds;

 private:
  std::set<std::string> medians_;
};

// benchmarks OUTPUT.tsv [--brief] [FILTER]
//
// Prints the median ratio of each case whose "area/name" holds FILTER. --brief runs each once, to show that it runs.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench.h"
#include "host/host.h"

namespace duzevu::bench {
namespace {

struct Pair {
  std::string area, name;
  double target;
  Body ours, baseline;
};

// A function-local static is built at its first use, so Case constructors in other files can add
// to it before main starts, whatever order the files are initialised in.
std::vector<Pair>& Pairs() {
  static std::vector<Pair> pairs;
  return pairs;
}

// Registers the body as the sole benchmark, so RunSpecifiedBenchmarks runs nothing else. The
// reporter keeps the time of one iteration, in the library's default unit of nanoseconds, instead
// of printing it.
double NanosecondsOf(const Body& body, bool brief) {
  struct : benchmark::BenchmarkReporter {
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override { time = runs.front().GetAdjustedRealTime(); }
    double time = 0;
  } reporter;
  benchmark::ClearRegisteredBenchmarks();
  auto* registered = benchmark::RegisterBenchmark("case", body)->UseRealTime();
  brief ? registered->Iterations(1) : registered->MinTime(0.05);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return reporter.time;
}

void RunAll(const char* outputPath, bool brief, const std::string& filter) {
  std::ofstream output(outputPath);
  output << "area\tcase\tratio\ttarget\n";
  std::printf("%-10s %-52s %14s %14s %7s %7s\n", "area", "case", "ours (ns)", "baseline (ns)", "ratio", "target");
  // The order in which files add their cases is unspecified. Sorting by area groups them, and
  // stability keeps each file's own order.
  std::ranges::stable_sort(Pairs(), {}, &Pair::area);
  for (const Pair& pair : Pairs()) {
    if ((pair.area + "/" + pair.name).find(filter) == std::string::npos) continue;
    struct Round {
      double Ratio() const { return ours / baseline; }
      double ours, baseline;
    };
    std::vector<Round> rounds(brief ? 1 : 5);
    // The two sides alternate, so a slow spell of the machine tends to affect both halves of a
    // ratio.
    for (Round& round : rounds) round = {NanosecondsOf(pair.ours, brief), NanosecondsOf(pair.baseline, brief)};
    std::ranges::sort(rounds, {}, &Round::Ratio);
    // Index 2 of five rounds, or 0 of one. The printed times come from the round with the median
    // ratio, not from separate medians.
    Round median = rounds[rounds.size() / 2];
    // The target is an upper limit: 1.25 against 1.2 is marked as missed. A brief run is never
    // marked.
    std::printf("%-10s %-52s %14.1f %14.1f %7.2f %7.2f%s\n", pair.area.c_str(), pair.name.c_str(), median.ours,
                median.baseline, median.Ratio(), pair.target, brief || median.Ratio() <= pair.target ? "" : "  missed");
    std::fflush(stdout);
    output << pair.area << '\t' << pair.name << '\t' << median.Ratio() << '\t' << pair.target << std::endl;
  }
}

}  // namespace

Case::Case(const char* area, const char* name, double target, Body ours, Body baseline) {
  Pairs().push_back({area, name, target, std::move(ours), std::move(baseline)});
}

}  // namespace duzevu::bench

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  bool brief = argc > 2 && argv[2] == std::string("--brief");
  // With --brief the filter is argv[3], otherwise argv[2].
  std::string filter = argc > 2 + brief ? argv[2 + brief] : "";
  return duzevu::host::WithRuntime([&] {
    duzevu::bench::RunAll(argv[1], brief, filter);
    return 0;
  });
}

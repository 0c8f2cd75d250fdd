// A console reporter that also remembers each benchmark's time per
// iteration, so that a run can print ratios between its benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();  // default unit: ns
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints measured / baseline against a goal; returns false when a
    // benchmark did not run.
    bool printRatio(const std::string& measured, const std::string& baseline, double goal) const
    {
        const auto m = nanoseconds_.find(measured);
        const auto b = nanoseconds_.find(baseline);
        if (m == nanoseconds_.end() || b == nanoseconds_.end() || b->second <= 0)
            return false;
        const double ratio = m->second / b->second;
        std::printf("%s / %s = %.3f (goal <= %.2f: %s)\n", measured.c_str(), baseline.c_str(), ratio, goal,
                    ratio <= goal ? "met" : "missed");
        return true;
    }

private:
    std::map<std::string, double> nanoseconds_;
};

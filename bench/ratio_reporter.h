// A console reporter that also remembers each benchmark's time per
// iteration in CPU time (the median when repetitions are run), so that a run can print
// ratios between its benchmarks.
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
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedCPUTime();  // default unit: ns
            else if (run.run_type == Run::RT_Iteration)
                nanoseconds_[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints measured / baseline against a goal; returns false when a
    // benchmark did not run.
    bool printRatio(const std::string& measured, const std::string& baseline, double goal) const
    {
        const double m = timeOf(measured);
        const double b = timeOf(baseline);
        if (m <= 0 || b <= 0)
            return false;
        const double ratio = m / b;
        std::printf("%s / %s = %.3f (goal <= %.2f: %s)\n", measured.c_str(), baseline.c_str(), ratio, goal,
                    ratio <= goal ? "met" : "missed");
        return true;
    }

    // Prints measured / baseline for reading only, with the reason it has
    // no goal.
    bool printRatio(const std::string& measured, const std::string& baseline, const char* whyNoGoal) const
    {
        const double m = timeOf(measured);
        const double b = timeOf(baseline);
        if (m <= 0 || b <= 0)
            return false;
        std::printf("%s / %s = %.3f (no goal: %s)\n", measured.c_str(), baseline.c_str(), m / b, whyNoGoal);
        return true;
    }

private:
    double timeOf(const std::string& name) const
    {
        if (const auto median = medians_.find(name); median != medians_.end())
            return median->second;
        const auto last = nanoseconds_.find(name);
        return last == nanoseconds_.end() ? 0 : last->second;
    }

    std::map<std::string, double> nanoseconds_;
    std::map<std::string, double> medians_;
};

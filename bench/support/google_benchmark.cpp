#include "google_benchmark.h"

#include "smoke.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace kadenzo::bench
{
namespace
{
// The console's report, and whether every run came out.
class CheckingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            ++count;
            if (run.error_occurred)
            {
                failed = true;
            }
            else if (run.run_type == Run::RT_Iteration &&
                     (run.iterations < 1 || !std::isfinite(run.GetAdjustedRealTime()) ||
                      run.GetAdjustedRealTime() < 0.0))
            {
                std::fprintf(stderr, "%s: no time measured\n", run.benchmark_name().c_str());
                failed = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    int count = 0;
    bool failed = false;
};
} // namespace

int runGoogleBenchmarks(int argc, char** argv)
{
    // A copy: the application object may hold on to the program's own.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    int count = argc;
    char oneIteration[] = "--benchmark_min_time=0";
    if (takeSmokeFlag(count, arguments.data()))
    {
        // In the place the flag leaves free; the terminator stays behind it.
        arguments[static_cast<std::size_t>(count++)] = oneIteration;
    }
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    CheckingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return smokeCheck(reporter.count > 0, "no benchmark ran") && !reporter.failed ? 0 : 1;
}
} // namespace kadenzo::bench

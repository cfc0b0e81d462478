#pragma once

namespace kadenzo::bench
{
// Runs the program's Google Benchmark benchmarks with its arguments
// (--benchmark_filter=..., --benchmark_min_time=...); `--smoke` (smoke.h)
// runs each for one iteration. Returns the program's exit status: 1 when an
// argument is unknown, when nothing ran, or when a benchmark reported an
// error or a time that is not a finite number. Main thread.
int runGoogleBenchmarks(int argc, char** argv);
} // namespace kadenzo::bench

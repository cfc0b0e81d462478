#pragma once

#include <vector>

namespace kadenzo::bench
{
// The smoke mode that every benchmark has: `--smoke` anywhere among the
// arguments runs one short round (a few hits, one iteration, a few seconds
// of audio) and checks that what was measured came out: sound heard, events
// counted, figures finite. It says nothing about speed. The test run
// registers each benchmark so (kadenzo_add_bench(), KadenzoTesting.cmake),
// so a benchmark that no longer runs fails there. Main thread only.

// Whether `--smoke` is among the arguments; takes it out of them, so that
// the benchmark's own argument parsing does not see it.
bool takeSmokeFlag(int& argc, char** argv);

// Whether `ok` holds; when it does not, says "smoke check failed: <what>"
// on stderr.
bool smokeCheck(bool ok, const char* what);

// Whether every latency (microseconds) is finite and above zero and below
// `limitUs`; says which is not on stderr.
bool saneLatencies(const std::vector<double>& latenciesUs, double limitUs);
} // namespace kadenzo::bench

#pragma once

#include "jack_output_probe.h"

namespace kadenzo::bench
{
// The start of the latency benchmarks, on their main thread: the library
// started on the event recorder with the probe listening to its output, and
// the Standard kit loaded as the app sends it.

// Starts the library (message port 1) and connects `probe` to the output
// port it opens. Says on stderr what failed.
bool startLibraryHeardBy(JackOutputProbe& probe);

// Sends the Standard kit and waits up to ten seconds for it to be loaded.
// Says on stderr when it was not.
bool loadStandardKit();
} // namespace kadenzo::bench

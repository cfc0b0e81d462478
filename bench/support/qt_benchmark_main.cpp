// The main of the benchmarks whose code needs a QCoreApplication (timers,
// queued signals, the loopback server's sockets). Main thread only.
#include "support/google_benchmark.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kadenzo::bench::runGoogleBenchmarks(argc, argv);
}

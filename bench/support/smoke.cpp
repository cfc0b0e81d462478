/*
 * Takes the smoke flag off the command line and judges a short run's results, reporting failures
 * on stderr.
 */
#include "smoke.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kadenzo::bench
{
bool takeSmokeFlag(int& argc, char** argv)
{
    bool found = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        // Kept arguments move down over removed ones in their order; kept never passes i, so no
        // unread argument is overwritten.
        if (std::strcmp(argv[i], "--smoke") == 0)
            found = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return found;
}

bool smokeCheck(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "smoke check failed: %s\n", what);
    return ok;
}

bool saneLatencies(const std::vector<double>& latenciesUs, double limitUs)
{
    for (const double us : latenciesUs)
    {
        // The finite test is needed for NaN, which passes both comparisons. The first bad value
        // ends the check.
        if (!std::isfinite(us) || us <= 0.0 || us >= limitUs)
        {
            std::fprintf(stderr,
                         "smoke check failed: a latency of %.1f us (expected between 0 and %.0f us)\n", us,
                         limitUs);
            return false;
        }
    }
    return smokeCheck(!latenciesUs.empty(), "no latency measured");
}
} // namespace kadenzo::bench

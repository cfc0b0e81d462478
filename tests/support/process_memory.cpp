#include "process_memory.h"

#include <fstream>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KADENZO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KADENZO_TEST_ASAN 1
#endif

#ifdef KADENZO_TEST_ASAN
// Read by the address sanitizer as the process starts; ASAN_OPTIONS from the
// environment adds to it. The other options keep their defaults.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=8";
}
#endif

namespace kadenzo::test
{
namespace
{
long long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.compare(0, field.size() + 1, field + ':') == 0)
        {
            return std::stoll(line.substr(field.size() + 1));
        }
    }
    return -1;
}
} // namespace

long long residentKiB()
{
    return statusKiB("VmRSS");
}

long long peakResidentKiB()
{
    return statusKiB("VmHWM");
}

bool resetPeakResident()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << '5';
    refs.flush();
    return static_cast<bool>(refs);
}
} // namespace kadenzo::test

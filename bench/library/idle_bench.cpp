// Idle cost of the library: starts it as the app module does, leaves it
// alone, and prints per thread the CPU time and the wake-ups (voluntary
// context switches) per second, and the process total.
// Usage: kadenzo_idle_bench [seconds, default 30] [--smoke]
// Without an audio server: JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER=none
// ALSA_CONFIG_PATH=tools/alsa-no-devices.conf
#include "support/library_rig.h"
#include "support/smoke.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace kadenzo::test;

namespace
{
struct ThreadFigures
{
    std::string name;
    double cpuSeconds = 0;
    long long wakeUps = 0;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<int, ThreadFigures> sample()
{
    std::map<int, ThreadFigures> threads;
    const double tick = (double)sysconf(_SC_CLK_TCK);
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return threads;
    while (auto* entry = readdir(dir))
    {
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0)
            continue;
        const auto base = std::string("/proc/self/task/") + entry->d_name;
        ThreadFigures f;
        f.name = readFile(base + "/comm");
        if (!f.name.empty() && f.name.back() == '\n')
            f.name.pop_back();
        const auto stat = readFile(base + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
        {
            if (i == 14)
                utime = std::stoull(field);
            if (i == 15)
                stime = std::stoull(field);
        }
        f.cpuSeconds = (double)(utime + stime) / tick;
        const auto status = readFile(base + "/status");
        const auto at = status.find("voluntary_ctxt_switches:");
        if (at != std::string::npos)
            f.wakeUps = std::atoll(status.c_str() + at + 24);
        threads[tid] = f;
    }
    closedir(dir);
    return threads;
}
} // namespace

int main(int argc, char** argv)
{
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    const int seconds = smoke ? 1 : argc > 1 ? std::atoi(argv[1]) : 30;
    if (!startLibrary(1))
    {
        std::fprintf(stderr, "the library did not start\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2)); // start-up settles

    const auto before = sample();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto after = sample();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const int self = (int)gettid();
    double totalCpu = 0;
    std::printf("%-20s %12s %12s\n", "thread", "CPU ms/s", "wake-ups/s");
    for (const auto& [tid, a] : after)
    {
        const auto b = before.find(tid);
        const double cpu = a.cpuSeconds - (b != before.end() ? b->second.cpuSeconds : 0);
        const long long wakes = a.wakeUps - (b != before.end() ? b->second.wakeUps : 0);
        totalCpu += cpu;
        std::printf("%-20s %12.2f %12.1f%s\n", a.name.c_str(), 1000.0 * cpu / elapsed, wakes / elapsed,
                    tid == self ? "  (this bench's own thread)" : "");
    }
    std::printf("%-20s %12.2f\n", "process", 1000.0 * totalCpu / elapsed);
    std::fflush(stdout);
    // The library's threads are there beside this one, and were counted.
    if (smoke && !kadenzo::bench::smokeCheck(after.size() > 1 && before.size() > 1 && totalCpu >= 0.0,
                                             "no thread of the library was sampled"))
        return 1;
    return 0;
}

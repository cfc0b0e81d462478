// Idle cost of the library: starts it as the app module does, leaves it
// alone, and prints per thread the CPU time and the wake-ups (voluntary
// context switches) per second, and the process total. Then the same while
// it is driven as the tab shell's device timer drives it at rest (device
// discovery, the sensor request and the handshake every 500 ms).
// Usage: kadenzo_idle_bench [seconds per phase, default 30] [--smoke]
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

extern "C" void startBluetoothDiscovery();
extern "C" void requestSensors();
extern "C" void performHandshake();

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
        // Time on a CPU in nanoseconds: finer than the clock ticks of stat.
        const auto schedstat = readFile(base + "/schedstat");
        if (schedstat.empty())
            continue;
        f.cpuSeconds = std::strtod(schedstat.c_str(), nullptr) / 1e9;
        const auto status = readFile(base + "/status");
        const auto at = status.find("voluntary_ctxt_switches:");
        if (at != std::string::npos)
            f.wakeUps = std::atoll(status.c_str() + at + 24);
        threads[tid] = f;
    }
    closedir(dir);
    return threads;
}

// The CPU time of the library's threads: every thread but this one, whose
// reading of /proc is the measurement's own cost.
double libraryCpuSeconds()
{
    const int self = (int)gettid();
    double total = 0;
    for (const auto& [tid, figures] : sample())
        if (tid != self)
            total += figures.cpuSeconds;
    return total;
}

// Waits until the library's start-up has ended: a 200 ms stretch in which
// the library's threads spend under 2 ms of CPU, for at most 10 s. False when it
// never rests.
bool waitUntilAtRest()
{
    constexpr auto stretch = std::chrono::milliseconds(200);
    double before = libraryCpuSeconds();
    for (int i = 0; i < 50; ++i)
    {
        std::this_thread::sleep_for(stretch);
        const double now = libraryCpuSeconds();
        if (now - before < 0.002)
            return true;
        before = now;
    }
    return false;
}

// Prints the figures of one phase; false when no thread of the library was
// sampled. `drive` runs every 500 ms during the phase, if given.
bool measure(const char* title, int seconds, void (*drive)())
{
    const auto before = sample();
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    for (auto next = start; next < end; next += std::chrono::milliseconds(500))
    {
        std::this_thread::sleep_until(next);
        if (drive != nullptr)
            drive();
    }
    std::this_thread::sleep_until(end);
    const auto after = sample();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int self = (int)gettid();
    double totalCpu = 0;
    std::printf("%s\n%-20s %12s %12s\n", title, "thread", "CPU ms/s", "wake-ups/s");
    for (const auto& [tid, a] : after)
    {
        const auto b = before.find(tid);
        const double cpu = a.cpuSeconds - (b != before.end() ? b->second.cpuSeconds : 0);
        const long long wakes = a.wakeUps - (b != before.end() ? b->second.wakeUps : 0);
        totalCpu += cpu;
        std::printf("%-20s %12.2f %12.1f%s\n", a.name.c_str(), 1000.0 * cpu / elapsed, wakes / elapsed,
                    tid == self ? "  (this bench's own thread)" : "");
    }
    std::printf("%-20s %12.2f\n\n", "process", 1000.0 * totalCpu / elapsed);
    std::fflush(stdout);
    return after.size() > 1 && before.size() > 1 && totalCpu >= 0.0;
}

void driveAsTheTabShellDoes()
{
    startBluetoothDiscovery();
    requestSensors();
    performHandshake();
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
    if (!waitUntilAtRest())
        std::fprintf(stderr, "the library's start-up did not come to rest within 10 s; measuring anyway\n");
    const bool alone = measure("left alone", seconds, nullptr);
    const bool driven = measure("driven by the tab shell's device timer", seconds, &driveAsTheTabShellDoes);
    // The library's threads are there beside this one, and were counted.
    if (smoke && !kadenzo::bench::smokeCheck(alone && driven, "no thread of the library was sampled"))
        return 1;
    return 0;
}

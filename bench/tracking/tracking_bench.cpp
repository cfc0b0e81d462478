// Building and writing the request of a 50,000-note free-play session: the
// tracker's request (the session's notes copied into it) and its JSON text,
// as the post does on the UI thread. Goal: under 50 ms.
#include "services/analytics/activity_tracking.h"

#include "support/google_benchmark.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

kadenzo::ActivityTracking freePlaySession(int notes)
{
    kadenzo::ActivityTracking session(kadenzo::ActivityTracking::Kind::freePlay, 1772366400);
    session.data.reserve(notes);
    for (int i = 0; i < notes; ++i)
    {
        kadenzo::TrackingSessionDataRequest record;
        record.note = 35 + (i % 20);
        record.time = 1772366400.0 + i * 0.125;
        record.velocity = 40 + (i % 80);
        session.data.append(record);
    }
    return session;
}

void buildAndWriteFreePlayRequest(benchmark::State& state)
{
    const kadenzo::ActivityTracking session = freePlaySession(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const QByteArray body = QByteArray::fromStdString(session.toRequest(1772372650).toJsonText());
        benchmark::DoNotOptimize(body.constData());
    }
}
BENCHMARK(buildAndWriteFreePlayRequest)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kadenzo::bench::runGoogleBenchmarks(argc, argv);
}

// How long a played note keeps the UI thread busy with usage reporting on:
// `NotesModel::handleNoteOn` (new current note, notification, drum-hit
// event turned into its hit and queued), and the same with the delivery of
// the queued hits (requests built, sent and answered) counted per note. The
// collector answers from its own thread, as the real service would.
#include "models/provider/model_registry.h"
#include "models/state/notes_model.h"
#include "models/state/user_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/measurement_client.h"
#include "test_http_server.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace
{
using namespace kadenzo;

// The loopback collector on a thread of its own.
class CollectorThread : public QThread
{
public:
    CollectorThread()
    {
        start();
        m_ready.acquire();
    }
    ~CollectorThread() override
    {
        quit();
        wait();
    }
    QUrl url() const { return m_url; }

protected:
    void run() override
    {
        TestHttpServer server;
        TestHttpServer::Response ok;
        server.Route("/collect", ok);
        server.Route("/batch", ok);
        m_url = server.Url();
        m_ready.release();
        exec();
    }

private:
    QSemaphore m_ready;
    QUrl m_url;
};

struct Reporting
{
    Reporting()
    {
        registry.provide<UserModel>([] { return std::make_unique<UserModel>(); });
        registry.setRootUiExists(true);
        MeasurementSettings settings;
        settings.url = collector.url();
        settings.trackingId = QStringLiteral("UA-424242-1");
        settings.folder = folder.path();
        controller = std::make_unique<AnalyticsController>(UserModel::staffCheck(registry), settings);
        notes = std::make_unique<NotesModel>(nullptr, controller.get());
        notes->setDrumKitName(QStringLiteral("Rock Kit"));
        // A listener, as the session driver would have.
        QObject::connect(notes.get(), &StateModel::changed,
                         [this] { listened += notes->currentNote()->midiNote; });
    }

    // Lets every queued hit go out and be answered.
    void drain() const
    {
        MeasurementClient* client = controller->client();
        while (client->queuedHits() > 0 || client->requestInFlight())
        {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
    }

    CollectorThread collector;
    QTemporaryDir folder;
    ModelRegistry registry;
    std::unique_ptr<AnalyticsController> controller;
    std::unique_ptr<NotesModel> notes;
    qint64 listened = 0;
};

const int kNotes[] = {36, 38, 42, 44, 46, 49, 51, 146};

void handleNoteOn(benchmark::State& state)
{
    Reporting reporting;
    int i = 0;
    for (auto _ : state)
    {
        reporting.notes->handleNoteOn(QStringLiteral("VX2 Sticks"), 9, kNotes[i % 8], 100.0, 12.5);
        if (++i % 500 == 0)
        {
            state.PauseTiming();
            reporting.drain();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(reporting.listened);
}
BENCHMARK(handleNoteOn)->Unit(benchmark::kMicrosecond);

// Notes in bursts of `range(0)`, each burst followed by the delivery of its
// hits on the UI thread; time per note.
void handleNoteOnWithDelivery(benchmark::State& state)
{
    Reporting reporting;
    const int burst = int(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < burst; ++i)
        {
            reporting.notes->handleNoteOn(QStringLiteral("VX2 Sticks"), 9, kNotes[i % 8], 100.0, 12.5);
        }
        // The hits are sent in the next turns of the event loop; the
        // collector's answers take their time on its thread, so only the
        // UI thread's own share is counted.
        MeasurementClient* client = reporting.controller->client();
        while (client->queuedHits() > 0 || client->requestInFlight())
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (client->requestInFlight())
            {
                state.PauseTiming();
                while (client->requestInFlight())
                {
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
                }
                state.ResumeTiming();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * burst);
    state.counters["per_note"] = benchmark::Counter(
        double(state.iterations() * burst), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(handleNoteOnWithDelivery)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);
} // namespace

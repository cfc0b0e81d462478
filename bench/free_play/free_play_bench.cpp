// Free play's kit view at 1400 x 1000 (the kit 1400 x 920), offscreen, on
// the seeded Standard kit: three pieces lit by pointing sticks and a fourth
// played and bouncing.
// - one paint of the whole view, and one frame of the bounce (the view
//   repainted where it changed), median and worst of many;
// - the UI thread's CPU while a piece is played every 100 ms for 10 s, the
//   view shown and painting as the app would, in percent of one core.
//
//   kadenzo_free_play_bench [--smoke]
// The smoke run paints a few times and plays for one second.
#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/hover_model.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "services/database/database_handler.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "services/storage/memory_credential_store.h"
#include "services/storage/preferences.h"
#include "support/smoke.h"
#include "support/test_app_context.h"
#include "utils/context/app_context.h"
#include "widgets/drum_kit/drum_kit_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

using namespace kadenzo;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop until `done` holds or `ms` have passed.
bool runUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

void runFor(int ms)
{
    runUntil([]() { return false; }, ms);
}

struct Figures
{
    double median = 0.0;
    double worst = 0.0;
};

Figures timed(int rounds, const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
    {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool smoke = bench::takeSmokeFlag(argc, argv);
    QApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    appContext().assetsPath = QString::fromUtf8(KADENZO_BENCH_ASSET_DIR);

    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
    MemoryCredentialStore credentials;
    DatabaseHandler database(folder.path(), preferences, credentials);
    DrumKitDatabaseService drumKits(database, preferences);
    LibraryDatabaseService libraries(database, preferences);
    QFuture<void> setUp = database.setupDatabase();
    if (!runUntil([&setUp]() { return setUp.isFinished(); }, 20000))
    {
        std::fprintf(stderr, "the database was not set up\n");
        return 1;
    }
    ModelRegistry models;
    models.provide<NotesModel>([]() { return std::make_unique<NotesModel>(); });
    models.provide<HoverModel>([]() { return std::make_unique<HoverModel>(); });
    models.provide<SensorsModel>([]() { return std::make_unique<SensorsModel>(); });
    models.setRootUiExists(true);
    DrumKitModel::Services services;
    services.preferences = &preferences;
    services.drumKits = &drumKits;
    services.libraries = &libraries;
    QFuture<void> ready;
    std::shared_ptr<std::unique_ptr<DrumKitModel>> built =
        std::make_shared<std::unique_ptr<DrumKitModel>>(DrumKitModel::create(services, &ready));
    DrumKitModel* kitModel = built->get();
    models.provide<DrumKitModel>([built]() { return std::move(*built); });
    models.get<DrumKitModel>();
    if (!runUntil([&ready, kitModel]() { return ready.isFinished() && kitModel->selectedDrumKit(); }, 20000))
    {
        std::fprintf(stderr, "no kit was selected\n");
        return 1;
    }

    DrumKitWidget kit(models, 1400.0 / DrumKitWidget::kBaseWidth);
    kit.resize(kit.sizeHint());
    kit.show();
    if (!runUntil([&kit]() { return kit.decoded(); }, 5000))
    {
        std::fprintf(stderr, "the kit's pictures were not decoded\n");
        return 1;
    }
    // Three pieces lit by sticks pointing at them, the snare played.
    std::vector<int> pointed;
    int snarePad = -1;
    for (const DrumKitItem& item : kitModel->drumKitItems())
    {
        snarePad = item.midiNote == 38 ? kitModel->getPadId(item) : snarePad;
    }
    for (const DrumKitItem& item : kitModel->drumKitItems())
    {
        const int pad = kitModel->getPadId(item);
        // Pad 0 (the pedal) lights the hi-hat, which has a pad of its own.
        if (item.midiNote != 0 && pad != snarePad && pad != 0 && pointed.size() < 3 &&
            std::find(pointed.begin(), pointed.end(), pad) == pointed.end())
        {
            pointed.push_back(pad);
        }
    }
    auto* hover = models.get<HoverModel>();
    for (std::size_t i = 0; i < pointed.size(); ++i)
    {
        hover->handleHoverStateChanged(QStringLiteral("stick %1").arg(i), 0, pointed[i]);
    }
    runFor(200);
    NotesModel* notes = models.get<NotesModel>();
    notes->handleNoteOn(QStringLiteral("Kit"), 0, 38, 120.0, 0.0);
    runFor(15); // rising
    int lit = 0;
    for (const DrumKitItem& item : kitModel->drumKitItems())
    {
        lit += kit.lightLevel(kitModel->getPadId(item), int(item.midiNote)) > 0.0 ? 1 : 0;
    }

    const int rounds = smoke ? 5 : 300;
    QImage target(kit.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    const Figures whole = timed(rounds, [&]() { kit.render(&target); });
    // A bounce frame: what the view asks to repaint after a step.
    const QRect snare =
        QRectF(kit.pieceRect(38).topLeft() * kit.scale(), kit.pieceRect(38).size() * kit.scale() * 1.05)
            .toAlignedRect()
            .adjusted(-8, -8, 8, 8);
    const Figures frame = timed(rounds, [&]() { kit.render(&target, snare.topLeft(), QRegion(snare)); });

    // Playing: a piece every 100 ms, the view painting as it asks.
    const int playMs = smoke ? 1000 : 10000;
    runFor(300);
    const double cpuBefore = threadCpuMs();
    QElapsedTimer played;
    played.start();
    int hits = 0;
    const int pieces[] = {38, 36, 42, 48};
    QTimer hitter;
    hitter.setTimerType(Qt::PreciseTimer);
    hitter.setInterval(100);
    QObject::connect(&hitter, &QTimer::timeout,
                     [&]()
                     {
                         notes->handleNoteOn(QStringLiteral("Kit"), 0, pieces[hits % 4], 100.0, 0.0);
                         ++hits;
                     });
    QEventLoop loop;
    QTimer::singleShot(playMs, &loop, &QEventLoop::quit);
    hitter.start();
    loop.exec();
    hitter.stop();
    const double cpu = threadCpuMs() - cpuBefore;
    const double percent = cpu / double(played.elapsed()) * 100.0;

    std::printf("kit view %d x %d, %d pieces lit, the snare bouncing\n", kit.width(), kit.height(), lit);
    std::printf("whole paint:   median %.3f ms, worst %.3f ms (%d paints)\n", whole.median, whole.worst,
                rounds);
    std::printf("bounce frame:  median %.3f ms, worst %.3f ms (%d x %d pixels)\n", frame.median, frame.worst,
                snare.width(), snare.height());
    std::printf("playing every 100 ms for %.1f s: UI thread %.1f ms CPU, %.2f %% of one core (%d hits)\n",
                double(played.elapsed()) / 1e3, cpu, percent, hits);
    if (smoke)
    {
        const bool ok =
            bench::smokeCheck(lit == 4, "four pieces were lit") &&
            bench::smokeCheck(std::isfinite(whole.median) && whole.median > 0.0, "a paint was timed") &&
            bench::smokeCheck(hits >= 5, "pieces were played") &&
            bench::smokeCheck(std::isfinite(percent) && percent > 0.0, "CPU was measured");
        return ok ? 0 : 1;
    }
    return 0;
}

// Key-to-sound latency of finger drumming in the running program: the
// host's window in-process with the real app module and native library on
// the JACK sink, finger drumming on. Presses of "5" (the first pad key,
// note 50 of the Standard kit) are posted to the window 125 ms apart or
// more while the pads flash, interleaved with direct calls of the
// library's playNote(50); each is timed on the JACK clock to the first
// non-zero sample of the library's output.
//
// A hit can only be timed from silence, and the Standard kit's high tom
// rings for about 1.2 s, so each hit waits for the previous one to die away
// and a run of 200 presses takes about eight minutes; progress goes to
// stderr.
//
//   kadenzo_key_to_sound_bench [presses] [--smoke]
// The smoke run times two presses and two direct calls.
// Needs a running JACK server (the test runner's: dummy driver, 128 frames).
#include "glintel_window.h"
#include "support/jack_output_probe.h"
#include "support/smoke.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using kadenzo::bench::JackOutputProbe;
using kadenzo::host::GlintelWindow;

namespace
{

QWidget* findInApp(QWidget* window, const QString& name)
{
    auto* canvas = window->findChild<QGraphicsView*>(QStringLiteral("scaledCanvas"));
    if (!canvas || !canvas->scene())
    {
        return nullptr;
    }
    for (QGraphicsItem* item : canvas->scene()->items())
    {
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item); proxy && proxy->widget())
        {
            return proxy->widget()->findChild<QWidget*>(name);
        }
    }
    return nullptr;
}

// Runs the UI's event loop until `done` or `timeoutMs`.
bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done())
    {
        if (clock.elapsed() > timeoutMs)
        {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Longer than any of the kit's notes rings.
constexpr int kLongestRingMs = 4000;

// How long a hit may take to be heard before it counts as not heard: far
// beyond any latency worth timing, so that a slow hit on a busy machine is
// timed (and shows in the figures) rather than taken for a lost one.
constexpr int kHeardTimeoutMs = 10000;

// Waits with the UI running until the output is silent, then a random part
// of a period so that hits start at different places in the block. False
// when the output did not fall silent: a hit then cannot be timed.
bool waitForSilence(const JackOutputProbe& probe)
{
    if (!spinUntil([&probe] { return probe.silentNow(); }, kLongestRingMs))
    {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const qint64 phase = std::rand() % 3000;
    spinUntil([&] { return clock.nsecsElapsed() / 1000 >= phase; }, 10);
    return true;
}

void pressFive(QWindow* window)
{
    QCoreApplication::postEvent(
        window, new QKeyEvent(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5")));
    QCoreApplication::postEvent(
        window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QStringLiteral("5")));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir profile;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    {
        const QString path = profile.filePath(QString::fromLatin1(variable));
        QDir().mkpath(path);
        qputenv(variable, path.toUtf8());
    }
    qputenv("XKB_DEFAULT_LAYOUT", "us");
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int presses = smoke ? 2 : argc > 1 ? std::atoi(argv[1]) : 200;
    {
        // The guide was done and finger drumming is on.
        QSettings preferences(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                                  QStringLiteral("/preferences.ini"),
                              QSettings::IniFormat);
        preferences.setValue(QStringLiteral("tried_onboarding"), QStringLiteral("true"));
        preferences.setValue(QStringLiteral("drumPadsEnabled"), QStringLiteral("true"));
    }

    JackOutputProbe probe("kadenzo_key_probe");
    if (!probe.isOpen())
    {
        return 1;
    }
    const auto before = probe.libraryPorts();

    GlintelWindow window(glintel::Project(QStringLiteral("data")));
    if (!window.Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(1131, 846)))
    {
        std::fprintf(stderr, "the window could not be created\n");
        return 1;
    }
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window, 10000))
    {
        std::fprintf(stderr, "the window did not become active\n");
        return 1;
    }
    QWidget* kitView = nullptr;
    if (!spinUntil(
            [&]
            {
                kitView = findInApp(&window, QStringLiteral("drumKitLoadingWidget"));
                QWidget* pads = findInApp(&window, QStringLiteral("fingerDrumPadDesktop"));
                // At start the kit's view shows no loading while the library
                // reads the sounds; the library's progress reaches 1 once the
                // last of them has arrived.
                return kitView && pads && pads->isVisible() && window.IsFingerDrumming() &&
                       !kitView->property("loading").toBool() &&
                       kitView->property("progress").toDouble() >= 1.0;
            },
            30000))
    {
        std::fprintf(stderr, "free play with the pads and a loaded kit did not come\n");
        return 1;
    }
    if (!probe.connectToNewPort(before))
    {
        return 1;
    }
    // The library the app module opened: the same handle, its playNote export.
    void* library = dlopen((QCoreApplication::applicationDirPath() + QStringLiteral("/libkadenzo_library.so"))
                               .toUtf8()
                               .constData(),
                           RTLD_NOW | RTLD_NOLOAD);
    auto* playNote = library ? reinterpret_cast<void (*)(int)>(dlsym(library, "playNote")) : nullptr;
    if (!playNote)
    {
        std::fprintf(stderr, "the app module has not opened the library\n");
        return 1;
    }
    spinUntil([] { return false; }, 500); // the kit's last samples settle

    QWindow* target = window.windowHandle();
    std::vector<double> keys;   // microseconds
    std::vector<double> direct; // microseconds
    int missedKeys = 0;
    int missedDirect = 0;
    int neverSilent = 0;
    QElapsedTimer run;
    run.start();
    for (int i = 0; i < presses; ++i)
    {
        if (i > 0 && i % 20 == 0)
        {
            std::fprintf(stderr, "%d of %d presses, %lld s\n", i, presses, run.elapsed() / 1000);
        }
        for (const bool viaKey : {true, false})
        {
            QElapsedTimer spacing;
            spacing.start();
            if (!waitForSilence(probe))
            {
                ++neverSilent;
                continue;
            }
            probe.arm();
            const jack_time_t start = JackOutputProbe::now();
            if (viaKey)
            {
                pressFive(target);
            }
            else
            {
                playNote(50);
            }
            if (!spinUntil([&probe] { return probe.heard(); }, kHeardTimeoutMs))
            {
                probe.disarm();
                ++(viaKey ? missedKeys : missedDirect);
            }
            else
            {
                (viaKey ? keys : direct).push_back(double(static_cast<long long>(probe.getOnset() - start)));
            }
            // 125 ms from one press to the next at least; the pads keep flashing.
            spinUntil([&spacing] { return spacing.elapsed() >= 125; }, 200);
        }
    }
    if (keys.empty() || direct.empty())
    {
        std::fprintf(stderr, "nothing was heard (%d keys, %d direct calls missed)\n", missedKeys,
                     missedDirect);
        return 1;
    }
    std::printf(
        "Key to sound (\"5\" posted to the window, finger drumming, to the first non-zero output sample), "
        "%zu presses (%d not heard), JACK %u frames at %.0f Hz:\n",
        keys.size(), missedKeys, probe.getPeriod(), probe.getSampleRate());
    kadenzo::bench::printLatencies(keys, probe.getSampleRate());
    std::printf("Direct playNote(50) of the same run, %zu calls (%d not heard):\n", direct.size(),
                missedDirect);
    if (neverSilent > 0)
    {
        std::printf("%d hits not timed: the output did not fall silent before them\n", neverSilent);
    }
    kadenzo::bench::printLatencies(direct, probe.getSampleRate());
    if (smoke && !(kadenzo::bench::smokeCheck(missedKeys == 0 && missedDirect == 0 && neverSilent == 0,
                                              "a press or a call was not timed") &&
                   kadenzo::bench::saneLatencies(keys, kHeardTimeoutMs * 1000.0) &&
                   kadenzo::bench::saneLatencies(direct, kHeardTimeoutMs * 1000.0)))
    {
        return 1;
    }
    std::sort(keys.begin(), keys.end());
    std::sort(direct.begin(), direct.end());
    const auto at = [](const std::vector<double>& values, double q)
    { return values[static_cast<std::size_t>(q * double(values.size() - 1))]; };
    const double medianGap = (at(keys, 0.5) - at(direct, 0.5)) / 1000.0;
    const double p99Gap = (at(keys, 0.99) - at(direct, 0.99)) / 1000.0;
    std::printf("Key minus direct: median %+.2f ms (goal <= 0.5 ms), p99 %+.2f ms (goal <= 1.5 ms)\n",
                medianGap, p99Gap);
    return 0;
}

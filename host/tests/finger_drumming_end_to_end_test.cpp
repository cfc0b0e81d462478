// Free play in the running program: the host's window in-process with the
// real app module (data/app.so) and native library on the test runner's
// JACK sink, a German keymap and finger drumming on. Keys of the user's
// layout light their pads and are heard; keys outside it stay silent; a
// click on a pad plays it. Saves a picture of free play.
#include "glintel_window.h"

#include "jack_capture.h"
#include "jack_server.h"
#include "wait_for.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMetaObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

using namespace kadenzo::host;
using kadenzo::test::JackCapture;

namespace
{

constexpr float kSound = 0.01f;

QWidget* appRoot(QWidget* window)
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
            return proxy->widget();
        }
    }
    return nullptr;
}

QWidget* findInApp(QWidget* window, const QString& name)
{
    QWidget* root = appRoot(window);
    return root ? root->findChild<QWidget*>(name) : nullptr;
}

// The pads and the kit's loading state live in the app module; the test
// reads them through their meta-objects.
double flashOf(QWidget* pads, int index)
{
    double flash = 0.0;
    QMetaObject::invokeMethod(pads, "flash", Qt::DirectConnection, Q_RETURN_ARG(double, flash),
                              Q_ARG(int, index));
    return flash;
}

QRectF padRect(QWidget* pads, int index)
{
    QRectF rect;
    QMetaObject::invokeMethod(pads, "padRect", Qt::DirectConnection, Q_RETURN_ARG(QRectF, rect),
                              Q_ARG(int, index));
    return rect;
}

class FingerDrummingEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* variable :
             {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        {
            const QString path = folder.filePath(QString::fromLatin1(variable));
            QDir().mkpath(path);
            qputenv(variable, path.toUtf8());
        }
        // The German keymap: QWERTZ, so "z" is the seventh key of the rows.
        qputenv("XKB_DEFAULT_LAYOUT", "de");
        qunsetenv("XKB_DEFAULT_VARIANT");
        // The guide was done and finger drumming is on.
        QSettings preferences(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                                  QStringLiteral("/preferences.ini"),
                              QSettings::IniFormat);
        preferences.setValue(QStringLiteral("tried_onboarding"), QStringLiteral("true"));
        preferences.setValue(QStringLiteral("drumPadsEnabled"), QStringLiteral("true"));
        preferences.sync();
    }
    void TearDown() override { window.reset(); }

    // What one action did: the server's period when it ran, whether it was
    // heard within 300 ms of the server's audio, and how far the watched
    // pads lit meanwhile.
    struct Outcome
    {
        std::size_t start = 0;
        bool heard = false;
        double flash = 0.0;
        double otherFlash = 0.0;
    };

    // Waits for a quiet output, sends `key` to the window and watches pad
    // `pad` (-1: none), which `lights` says should light, and pad `other`
    // (-1: none).
    Outcome pressKey(char key, int pad, bool lights, int other = -1)
    {
        return after([this, key] { QTest::keyClick(window->windowHandle(), key); }, pad, lights, other);
    }
    // Runs `action` and watches until the server has played 300 ms of audio
    // after it and, when pad `pad` `lights`, until it has lit or 5 s have
    // passed. The pads' flash rises and falls on the wall clock within
    // a few steps of its timer, so it is read after every pass of the event
    // loop: a busy machine cannot hide a step between two readings.
    Outcome after(const std::function<void()>& action, int pad, bool lights, int other = -1)
    {
        // The library closes and opens its output again while the server's
        // periods run too long for it to take up its connections (a busy
        // machine): the capture listens to the output as it now is.
        capture->connectNewOutputs(otherClients);
        const std::size_t quiet = std::size_t(0.15 / capture->periodSeconds()) + 1;
        EXPECT_TRUE(WaitFor(
            [&]
            {
                const std::size_t now = capture->periods();
                return now > quiet && kadenzo::test::peakOver(*capture, now - quiet, quiet) <= kSound;
            },
            5000))
            << "the output does not fall silent";
        const std::size_t window = std::size_t(0.3 / capture->periodSeconds()) + 1;
        const std::size_t before = capture->periods();
        Outcome outcome;
        outcome.start = before;
        action();
        QTimer wake; // a pass of the loop at least every 5 ms
        wake.start(5);
        QElapsedTimer limit;
        limit.start();
        while (capture->periods() < before + window ||
               (pad >= 0 && lights && outcome.flash == 0.0 && limit.elapsed() < 5000))
        {
            if (limit.elapsed() > 20000)
            {
                ADD_FAILURE() << "the JACK server stands still";
                break;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (pad >= 0)
            {
                outcome.flash = std::max(outcome.flash, flashOf(pads, pad));
            }
            if (other >= 0)
            {
                outcome.otherFlash = std::max(outcome.otherFlash, flashOf(pads, other));
            }
        }
        const auto onset = kadenzo::test::onsetAfter(*capture, before, kSound);
        outcome.heard = onset && double(*onset - before) * capture->periodSeconds() < 0.3;
        return outcome;
    }

    QWidget* pads = nullptr;
    QTemporaryDir folder;
    std::unique_ptr<JackCapture> capture;
    // The audio clients that were there before the program's.
    std::set<std::string> otherClients;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(FingerDrummingEndToEnd, KeysOfTheLayoutAndPadClicksPlayTheirDrums)
{
    capture = std::make_unique<JackCapture>();
    ASSERT_TRUE(capture->isOpen()) << kadenzo::test::missingJackServerMessage();
    otherClients = capture->outputClients();

    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(1131, 846)));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));

    // Free play with the pads, once the kit is loaded.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            pads = findInApp(window.get(), QStringLiteral("fingerDrumPadDesktop"));
            return pads && pads->isVisible();
        },
        20000))
        << "free play shows no finger-drumming pads";
    QWidget* kitView = findInApp(window.get(), QStringLiteral("drumKitLoadingWidget"));
    ASSERT_NE(kitView, nullptr);
    ASSERT_TRUE(WaitFor(
        [&]
        { return !kitView->property("loading").toBool() && kitView->property("progress").toDouble() == 1.0; },
        20000))
        << "the kit did not load";
    ASSERT_TRUE(WaitFor([&] { return capture->connectNewOutputs(otherClients) > 0; }, 10000))
        << "the library opened no JACK output";
    // The kit fades in once loaded. A key reaches the app as a posted
    // message, after the frame in progress; under the sanitizers a frame of
    // the whole window takes a tenth of a second, so the keys are timed
    // from a window at rest.
    ASSERT_TRUE(WaitForAnimations(*appRoot(window.get())));
    ASSERT_TRUE(window->IsFingerDrumming());

    // "5": the first key, the Standard kit's note 50 (pad 0): it lights its
    // pad and sounds. "z": the seventh key on a German keyboard, the closed
    // hi-hat (42, pad 6).
    struct Case
    {
        char key;
        int pad;
    };
    for (const Case& test : {Case{'5', 0}, Case{'z', 6}})
    {
        SCOPED_TRACE(std::string(1, test.key));
        const Outcome outcome = pressKey(test.key, test.pad, true);
        EXPECT_TRUE(outcome.heard);
        EXPECT_GT(outcome.flash, 0.0);
    }
    // "y" and "q" are no pad keys of this layout: nothing lights or sounds.
    // "5" pressed after each is the sync point: keys reach the app, and its
    // hits the library, in order, so once "5" has lit its pad and been heard
    // whatever the earlier key did has happened.
    for (const Case& test : {Case{'y', 6}, Case{'q', -1}})
    {
        SCOPED_TRACE(std::string(1, test.key));
        const Outcome silent = pressKey(test.key, test.pad, false);
        const Outcome known = pressKey('5', 0, true, test.pad);
        ASSERT_TRUE(known.heard) << "no sound after \"5\"";
        ASSERT_GT(known.flash, 0.0);
        const auto onset = kadenzo::test::onsetAfter(*capture, silent.start, kSound);
        ASSERT_TRUE(onset.has_value());
        EXPECT_GE(*onset, known.start) << "a sound before \"5\"";
        EXPECT_EQ(std::max(silent.flash, known.otherFlash), 0.0);
    }

    // A click on the snare's pad (grid place 9).
    const QPoint snare = padRect(pads, 9).center().toPoint();
    const Outcome click = after(
        [&]
        {
            QTest::mousePress(pads, Qt::LeftButton, Qt::NoModifier, snare);
            QTest::mouseRelease(pads, Qt::LeftButton, Qt::NoModifier, snare);
        },
        9, true);
    EXPECT_TRUE(click.heard) << "no sound after a click on a pad";
    EXPECT_GT(click.flash, 0.0);

    QTest::keyClick(window->windowHandle(), '5');
    EXPECT_TRUE(WaitFor([&] { return flashOf(pads, 0) > 0.0; }, 5000));
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
    EXPECT_TRUE(
        window->grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/finger_drumming_end_to_end.png")));
}

} // namespace

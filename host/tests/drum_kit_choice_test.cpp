// Choosing a kit in the running program: the program's window with the real
// app module (data/app.so) and native library on the test runner's JACK
// sink. The first tab turns the pads on and chooses Metal; once it is in,
// the key "5" plays its crash, heard on the sink. Saves pictures of the
// window.
#include "glintel_window.h"

#include "jack_capture.h"
#include "jack_server.h"
#include "running_app.h"
#include "stored_profile.h"
#include "wait_for.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

class DrumKitChoiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        useProfileFolder(folder.path());
        // The keyboard layout the host reports: the finger-drumming keys start with "5".
        qputenv("XKB_DEFAULT_LAYOUT", "us");
    }
    void TearDown() override { window.reset(); }

    // Opens the window on a profile whose first-run guide is done (the guide's
    // walk is the running-app test's); the tab shell is shown.
    void startPastTheGuide()
    {
        QSettings preferences(preferencesPath(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("tried_onboarding"), QStringLiteral("true"));
        preferences.sync();
        window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
        ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));
        ASSERT_TRUE(WaitFor(
            [this] { return findInApp(window.get(), QStringLiteral("TabBarWidget")) != nullptr; }, 20000));
    }

    QTemporaryDir folder;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(DrumKitChoiceTest, TheDrumPadsOfTheChosenMetalKitPlayItsCrash)
{
    kadenzo::test::JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << kadenzo::test::missingJackServerMessage();
    const std::set<std::string> otherClients = capture.outputClients();
    startPastTheGuide();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([&] { return capture.connectNewOutputs(otherClients) > 0; }, 10000))
        << "the library opened no output on the JACK server";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QWidget* grid = findInApp(window.get(), QStringLiteral("DrumKitGridScreen"));
    ASSERT_NE(grid, nullptr);
    QWidget* segments = grid->findChild<QWidget*>(QStringLiteral("drumKitSegments"));
    ASSERT_NE(segments, nullptr);
    // The free-play area places its kit once it has its size.
    ASSERT_TRUE(WaitFor(
        [this] { return findInApp(window.get(), QStringLiteral("drumKitLoadingWidget")) != nullptr; }));
    // The fade of the kit while a kit loads (1.0 once it is in).
    QPointer<QWidget> loading = findInApp(window.get(), QStringLiteral("drumKitLoadingWidget"));
    ASSERT_TRUE(loading->property("kitOpacity").isValid());
    const auto fadeOf = [loading] { return loading ? loading->property("kitOpacity").toDouble() : -1.0; };
    // The kit of the start is in before anything is chosen.
    ASSERT_TRUE(WaitFor([fadeOf] { return fadeOf() == 1.0; }, 20000))
        << "the kit of the start is still loading (opacity " << fadeOf() << ")";

    clickAt(segments, QPoint(segments->width() * 3 / 4, segments->height() / 2));
    ASSERT_TRUE(WaitFor([this] { return window->IsFingerDrumming(); }));
    const QList<QWidget*> tiles = grid->findChild<QWidget*>(QStringLiteral("DrumKitGridItem"))
                                      ->findChildren<QWidget*>(QStringLiteral("drumKitTile"));
    ASSERT_EQ(tiles.size(), 5);
    saveScreenshot(window.get(), QStringLiteral("host_drum_kit_grid_pads.png"));

    clickAt(tiles.at(3), tiles.at(3)->rect().center());
    ASSERT_TRUE(WaitFor([fadeOf] { return fadeOf() < 1.0; }));
    ASSERT_TRUE(WaitFor([fadeOf] { return fadeOf() == 1.0; }, 20000)) << "Metal did not finish loading";
    auto* title = findInApp(window.get(), QStringLiteral("kitNameTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Metal Kit"));
    const QSettings preferences(preferencesPath(), QSettings::IniFormat);
    EXPECT_EQ(preferences.value(QStringLiteral("drumKitChangedCount")).toInt(), 1);

    // The library reopens its output while the server's periods run too
    // long for it to take up its connections: listen to it as it is now.
    capture.connectNewOutputs(otherClients);
    // Silence first, then the key of the pad at the top left: Metal's crash.
    const std::size_t quietPeriods = std::size_t(0.2 / capture.periodSeconds());
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const std::size_t now = capture.periods();
            return now > quietPeriods &&
                   kadenzo::test::peakOver(capture, now - quietPeriods, quietPeriods) < 0.01f;
        },
        10000));
    const std::size_t pressedAt = capture.periods();
    QTest::keyClick(window->windowHandle(), Qt::Key_5);
    ASSERT_TRUE(
        WaitFor([&] { return kadenzo::test::onsetAfter(capture, pressedAt, 0.01f).has_value(); }, 2000))
        << "nothing heard after the key 5";
    saveScreenshot(window.get(), QStringLiteral("host_drum_kit_metal_pads.png"));
}

} // namespace

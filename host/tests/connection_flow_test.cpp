// The connection flow in the running program (the real app module and
// native library on the test runner's JACK sink, no MIDI inputs): the
// free-play area's connection button opens the Bluetooth search, its close
// control ends the flow, and the button opens it again.
#include "glintel_window.h"
#include "running_app.h"
#include "stored_profile.h"
#include "wait_for.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

class ConnectionFlowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        useProfileFolder(folder.path());
        // A profile whose first-run guide is done.
        QSettings preferences(preferencesPath(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("tried_onboarding"), QStringLiteral("true"));
        preferences.sync();
    }
    void TearDown() override { window.reset(); }

    // The Bluetooth search once it shows (null when it does not).
    QWidget* search() const { return visiblePage(window.get(), QStringLiteral("BluetoothConnectionScreen")); }

    QTemporaryDir folder;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(ConnectionFlowTest, TheConnectionButtonOpensTheSearchAgainAfterItWasClosed)
{
    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));
    ASSERT_TRUE(WaitFor([this] { return findInApp(window.get(), QStringLiteral("TabBarWidget")) != nullptr; },
                        20000));
    QWidget* button = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            button = findInApp(window.get(), QStringLiteral("ConnectionButtonWidget"));
            return button && button->isVisible();
        },
        20000));

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        clickAt(button, button->rect().center());
        ASSERT_TRUE(WaitFor([this] { return search() != nullptr; }, 10000));
        QWidget* header = search()->findChild<QWidget*>(QStringLiteral("devicesFoundHeader"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->accessibleName(), QStringLiteral("0 devices found "));
        if (round == 0)
        {
            saveScreenshot(window.get(), QStringLiteral("host_connection_search.png"));
        }
        QWidget* close = search()->findChild<QWidget*>(QStringLiteral("topBarClose"));
        ASSERT_NE(close, nullptr);
        clickAt(close, close->rect().center());
        // The flow ended: the next tap may open it again.
        ASSERT_TRUE(WaitFor([this] { return search() == nullptr; }, 10000));
    }
}

} // namespace

// The pause dialog: its buttons per session kind, the delayed single
// action, the volume view bound to the play-along screen's volumes, and the
// exit's usage event at the loopback collector.
#include "collector.h"
#include "dialog_fixture.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"
#include "support/manual_clock.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "utils/geometry/volume_strip_values.h"
#include "widgets/audio_settings/volume_row_widget.h"
#include "widgets/audio_settings/volume_settings_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/pause_dialog.h"
#include "widgets/inputs/kadenzo_slider.h"
#include "widgets/page/styled_label.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using Style = KadenzoButtonStyle;

// Opens pause dialogs on the base fixture's navigator and records what they call. Each callback
// appends its name to one list, so a test can check both which callbacks ran and in what order.
// The delay before a callback runs on the manual clock, so nothing happens until a test advances
// it.
class PauseDialogTest : public DialogFixture
{
protected:
    PauseDialog* open(PauseDialogType type)
    {
        PauseDialog* dialog = PauseDialog::show(&navigator,
                                                {[this] { calls << QStringLiteral("resume"); },
                                                 [this] { calls << QStringLiteral("restart"); },
                                                 [this] { calls << QStringLiteral("exit"); }},
                                                type);
        // Must come before the first press, or the delay would not follow the test's clock.
        dialog->setClock(&clock);
        return dialog;
    }

    // Aims at the centre of the drawn box and not of the widget, which also holds the margin for
    // the shadow.
    static void press(KadenzoButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
    }

    ManualClock clock;
    QStringList calls;
};

TEST_F(PauseDialogTest, ButtonsAndStylesPerSessionKind)
{
    struct Row
    {
        PauseDialogType type;
        bool resumeAndVolume;
        Style restart;
        Style exit;
        const char* screenshot;
    };
    // Only the performance dialog offers resume and volume. In the other two kinds restart takes
    // the primary style, green for guided practice.
    const Row rows[] = {
        {PauseDialogType::performance, true, Style::secondary, Style::secondary,
         "shared_pause_dialog_performance"},
        {PauseDialogType::gettingStarted, false, Style::primary, Style::secondary,
         "shared_pause_dialog_getting_started"},
        {PauseDialogType::guidedPractice, false, Style::primaryGreen, Style::secondaryGreen,
         "shared_pause_dialog_guided_practice"},
    };
    for (const Row& row : rows)
    {
        PauseDialog* dialog = open(row.type);
        EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("PAUSED"));
        // The getters return null for a button that the kind does not have, so the styles are read
        // only after this check.
        EXPECT_EQ(dialog->resumeButton() != nullptr, row.resumeAndVolume);
        EXPECT_EQ(dialog->volumeButton() != nullptr, row.resumeAndVolume);
        if (row.resumeAndVolume)
        {
            EXPECT_EQ(dialog->resumeButton()->buttonStyle(), Style::primary);
            EXPECT_EQ(dialog->volumeButton()->buttonStyle(), Style::secondary);
        }
        EXPECT_EQ(dialog->restartButton()->buttonStyle(), row.restart);
        EXPECT_EQ(dialog->exitButton()->buttonStyle(), row.exit);
        EXPECT_EQ(dialog->exitButton()->buttonSize(), KadenzoButtonSize::regular);
        screenshot(QString::fromLatin1(row.screenshot));
        // Stretched to the card with 48 pixels of side margin (less the shadow's).
        const int margin = dialog->exitButton()->shadowMargin();
        // The widget begins left of its visible box by the shadow margin. With a margin of 8, say,
        // the widget would start at 40 and the box at 48.
        EXPECT_EQ(dialog->exitButton()->mapTo(dialog->content(), QPoint(0, 0)).x() + margin, 48);
        // Each row opens its own dialog, so this one has to leave before the next comes up.
        navigator.pop();
    }
}

TEST_F(PauseDialogTest, TheFirstPressRunsItsCallbackOnce100MsLater)
{
    PauseDialog* dialog = open(PauseDialogType::performance);
    settle();
    press(dialog->restartButton());
    // The dialog is busy from the press on, not from the callback, and this is what turns away the
    // two presses that follow.
    EXPECT_TRUE(dialog->isBusy());
    press(dialog->resumeButton());
    press(dialog->restartButton());
    // Checks both sides of the limit: nothing at 99 ms, the callback at 100 ms.
    clock.advance(99);
    EXPECT_TRUE(calls.isEmpty());
    clock.advance(1);
    EXPECT_EQ(calls, QStringList({QStringLiteral("restart")}));
    // Long enough for the two ignored presses to show up, had they been queued.
    clock.advance(1000);
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(dialog->restartButton()->look().background, QColor(0xEF, 0xEF, 0xEF)); // not greyed
}

// The dialog comes up in answer to a click on pause; the second click of a
// double click there (a double-click event without a press of its own on
// the button, and its release) is no restart or exit. A click afterwards is.
TEST_F(PauseDialogTest, TheSecondClickOfADoubleClickOnPauseNeitherRestartsNorExits)
{
    for (const char* name : {"restart", "exit"})
    {
        SCOPED_TRACE(name);
        calls.clear();
        // This kind has both buttons under test and no resume button.
        PauseDialog* dialog = open(PauseDialogType::gettingStarted);
        settle();
        KadenzoButton* button =
            QLatin1String(name) == QLatin1String("restart") ? dialog->restartButton() : dialog->exitButton();
        const QPoint at = button->boxRect().center();
        QTest::mouseDClick(button, Qt::LeftButton, {}, at);
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);
        // Ten times the delay, so a click wrongly accepted would have reached the list by now.
        clock.advance(1000);
        EXPECT_FALSE(dialog->isBusy());
        EXPECT_TRUE(calls.isEmpty());
        press(button);
        clock.advance(100);
        EXPECT_EQ(calls, QStringList({QLatin1String(name)}));
        navigator.pop();
        settle();
    }
}

TEST_F(PauseDialogTest, ExitReportsTheCancelledHighwayBeforeItsCallback)
{
    // The observer writes to the same list as the callbacks, which makes the order of event and
    // callback visible. No controller is set on the dialog, so the event goes through the app
    // context's.
    appContext().analytics().setEventObserver([this](const QString& name, const AnalyticsParameters&)
                                              { calls << name; });
    PauseDialog* dialog = open(PauseDialogType::guidedPractice);
    settle();
    press(dialog->exitButton());
    clock.advance(100);
    // The observer captures this fixture, so it is removed before the fixture is destroyed.
    appContext().analytics().setEventObserver({});
    EXPECT_EQ(calls, QStringList({QStringLiteral("note_highway_cancelled"), QStringLiteral("exit")}));
}

// The press has started the 100 ms delay when the dialog is popped. The pending action must go
// with the dialog, or restart would be recorded once the clock reaches it.
TEST_F(PauseDialogTest, ADialogGoneBeforeTheDelayCallsNothing)
{
    PauseDialog* dialog = open(PauseDialogType::gettingStarted);
    settle();
    press(dialog->restartButton());
    navigator.pop();
    clock.advance(100);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PauseDialogTest, NeitherEscapeNorTheBarrierClosesIt)
{
    PauseDialog* dialog = open(PauseDialogType::performance);
    settle();
    // True means that the key was handled: the dialog swallows it and stays. The route count of 2
    // below is the dialog and the route under it.
    EXPECT_TRUE(navigator.handleBack());
    QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(navigator.routeCount(), 2);
    EXPECT_TRUE(calls.isEmpty());
}

// A stand-in play-along screen that provides the session's volumes.
class PlayAlongScreenTest : public PauseDialogTest
{
protected:
    // Publishes the screen through the app context, which is how a dialog opened later finds the
    // volume model. The members used by the model's factory are already constructed when this body
    // runs.
    PlayAlongScreenTest()
    {
        scope = new ModelScope(&screen, outer);
        scope->models().provide<VolumeModel>(
            [this] { return std::make_unique<VolumeModel>(preferences, sender, clock); });
        appContext().playAlongKey = &screen;
    }
    // Runs before the members are destroyed, so the app context never points to a dead screen.
    ~PlayAlongScreenTest() override { appContext().playAlongKey = nullptr; }

    // The order of these members matters: the preferences need the folder's path, and destruction
    // in reverse order removes the screen before what its model uses.
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    KadenzoInteropSender sender{nullptr};
    ModelRegistry outer;
    QWidget screen;
    ModelScope* scope = nullptr;
};

TEST_F(PlayAlongScreenTest, TheVolumeViewCallsNothingAndShowsChangesMadeElsewhere)
{
    PauseDialog* dialog = open(PauseDialogType::performance);
    settle();
    ASSERT_NE(dialog->volumeModel(), nullptr);
    press(dialog->volumeButton());
    ASSERT_TRUE(dialog->isVolumeMode());
    auto* panel = qobject_cast<VolumeSettingsWidget*>(dialog->volumeView());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dialog->doneButton()->buttonStyle(), Style::primary);
    // The change is made on the model and not on the slider, so the panel must be listening to
    // follow it.
    dialog->volumeModel()->updateVolume(VolumeType::drums, 0.8);
    EXPECT_DOUBLE_EQ(panel->row(VolumeType::drums)->slider()->value(), volumeStripSliderValue(0.8, false));
    screenshot(QStringLiteral("shared_pause_dialog_volume"));
    press(dialog->doneButton());
    EXPECT_FALSE(dialog->isVolumeMode());
    EXPECT_NE(dialog->resumeButton(), nullptr);
    // Neither the volume button nor the done button may start the delayed action; both switch the
    // view at once.
    clock.advance(1000);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PauseDialogTest, ExitDeliversTheEventToTheMeasurementService)
{
    Collector collector;
    // Written and closed, and so flushed to disk, before the controller is created.
    QFile file(QDir(collector.folder()).filePath(QStringLiteral(".Kadenzo_Windows_App")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"clientId":"6b1f2c4e-8d2a-4c1b-9e3f-0a1b2c3d4e5f"})");
    file.close();
    ModelRegistry registry;
    registry.setRootUiExists(true);
    AnalyticsController controller(UserModel::staffCheck(registry), collector.settings());
    PauseDialog* dialog = open(PauseDialogType::performance);
    // Replaces the app context's controller for this dialog, so the event goes to the collector.
    dialog->setAnalyticsController(&controller);
    settle();
    press(dialog->exitButton());
    clock.advance(100);
    // The hit arrives over a real connection, which the manual clock does not drive.
    ASSERT_TRUE(collector.waitForHits(1));
    EXPECT_EQ(valueOf(collector.hits().front(), QStringLiteral("el")),
              QStringLiteral("note_highway_cancelled"));
    // The event's name is absent here because no observer writes it to the list.
    EXPECT_EQ(calls, QStringList({QStringLiteral("exit")}));
}

} // namespace
} // namespace kadenzo::test

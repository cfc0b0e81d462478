// The session dialogs: their texts and button styles, which button runs
// which action after closing, the usage events, and the disconnected
// dialog's single delayed action and its tie to the play-along screen.
#include "dialog_fixture.h"
#include "models/state/playback_model.h"
#include "services/analytics/analytics_controller.h"
#include "support/manual_clock.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/reset_progress_confirmation_dialog.h"
#include "widgets/dialogs/reset_progress_dialog.h"
#include "widgets/dialogs/save_progress_confirmation_dialog.h"
#include "widgets/dialogs/sensor_disconnected_dialog.h"
#include "widgets/page/styled_label.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using Style = KadenzoButtonStyle;

// The click goes to the centre of boxRect() and not of the widget, because the shadow margin
// around the box takes no presses.
void press(KadenzoButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
}

// One list, `calls`, gathers the usage events from the analytics observer and the names written by
// the recorded actions and closing callbacks. Because they share a list, comparing it with an
// expected one checks their order as well as their presence.
class SessionDialogsTest : public DialogFixture
{
protected:
    SessionDialogsTest()
    {
        navigator.resize(800, 700);
        appContext().analytics().setEventObserver([this](const QString& name, const AnalyticsParameters&)
                                                  { calls << name; });
    }
    // The observer captures `this`, so it is replaced by an empty one here. Left in place, an
    // event sent after this test would write to a destroyed fixture.
    ~SessionDialogsTest() override { appContext().analytics().setEventObserver({}); }

    // The returned action keeps the pointer, not a copy of the text, so `name` has to outlive it;
    // the callers pass string literals. It must also not run after the fixture is gone.
    std::function<void()> record(const char* name)
    {
        return [this, name] { calls << QString::fromLatin1(name); };
    }

    QStringList calls;
};

// One button of a two-button confirmation dialog.
struct ConfirmationCase
{
    // Chooses the constructor in the loop below. A name other than the two confirmation dialogs'
    // ends in the last branch and builds a ResetProgressDialog.
    const char* dialog;
    const char* button;
    Style style;
    QString title;
    int cardWidth;
    QStringList expected; // what the press leads to, in order
};

TEST_F(SessionDialogsTest, EachConfirmationButtonClosesTheDialogThenRunsItsAction)
{
    // The test itself records only "closed" and the action names, so "reset_score" can only come
    // from the analytics observer. Its place in the list says that the event is sent after the
    // dialog closed and before the reset action runs.
    const ConfirmationCase cases[] = {
        {"resetProgressConfirmationDialog",
         "resetButton",
         Style::primaryGreen,
         QStringLiteral("Reset Progress"),
         500,
         {QStringLiteral("closed"), QStringLiteral("reset")}},
        {"resetProgressConfirmationDialog",
         "keepButton",
         Style::secondaryGreen,
         QStringLiteral("Keep Progress"),
         500,
         {QStringLiteral("closed"), QStringLiteral("keep")}},
        {"saveProgressConfirmationDialog",
         "createAccountButton",
         Style::primaryGreen,
         QStringLiteral("Create Account"),
         768,
         {QStringLiteral("closed"), QStringLiteral("create")}},
        {"saveProgressConfirmationDialog",
         "discardButton",
         Style::secondaryGreen,
         QStringLiteral("Discard Progress"),
         768,
         {QStringLiteral("closed"), QStringLiteral("discard")}},
        {"resetProgressDialog",
         "resetButton",
         Style::primaryGreen,
         QStringLiteral("Reset"),
         600,
         {QStringLiteral("closed"), QStringLiteral("reset_score"), QStringLiteral("reset")}},
        {"resetProgressDialog",
         "cancelButton",
         Style::secondaryGreen,
         QStringLiteral("Cancel"),
         600,
         {QStringLiteral("closed")}},
    };
    for (const ConfirmationCase& row : cases)
    {
        SCOPED_TRACE(std::string(row.dialog) + "/" + row.button);
        calls.clear();
        const QString name = QString::fromLatin1(row.dialog);
        DialogCard* card = nullptr;
        if (name == QStringLiteral("resetProgressConfirmationDialog"))
        {
            // The keep action comes first and the reset action second. Both have the same type, so
            // swapping them would compile and show up only in the order of `calls`.
            card = new ResetProgressConfirmationDialog(record("keep"), record("reset"));
        }
        else if (name == QStringLiteral("saveProgressConfirmationDialog"))
        {
            card = new SaveProgressConfirmationDialog(record("create"), record("discard"));
        }
        else
        {
            card = new ResetProgressDialog(record("reset"));
        }
        ASSERT_TRUE(KadenzoDialog::show(&navigator, card, {}, [this] { calls << QStringLiteral("closed"); }));
        screenshot(QStringLiteral("session_dialog_") + name);
        EXPECT_EQ(card->content()->width(), row.cardWidth);
        auto* button = child<KadenzoButton>(*card, row.button);
        // A fatal check, since the lines below dereference the button.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->buttonStyle(), row.style);
        EXPECT_EQ(button->buttonSize(), KadenzoButtonSize::small);
        EXPECT_EQ(button->title(), row.title);
        EXPECT_GE(button->boxRect().width(), 216);
        press(button);
        // Compared before settle(), so closing and the action must both have happened by the time
        // the click returns.
        EXPECT_EQ(calls, row.expected);
        // An open dialog is a second route, so a count of 1 means that the press has removed it.
        EXPECT_EQ(navigator.routeCount(), 1);
        settle();
    }
}

// The save-progress offer comes up in answer to the click that closed the
// session; the second click of a double click there (a double-click event
// without a press of its own on the button, and its release) does not
// discard the progress. A click afterwards does.
TEST_F(SessionDialogsTest, TheSecondClickOfADoubleClickDoesNotDiscardTheProgress)
{
    auto* card = new SaveProgressConfirmationDialog(record("create"), record("discard"));
    ASSERT_TRUE(KadenzoDialog::show(&navigator, card, {}, [this] { calls << QStringLiteral("closed"); }));
    settle();
    auto* discard = child<KadenzoButton>(*card, "discardButton");
    ASSERT_NE(discard, nullptr);
    const QPoint at = discard->boxRect().center();
    QTest::mouseDClick(discard, Qt::LeftButton, {}, at);
    QTest::mouseRelease(discard, Qt::LeftButton, {}, at);
    EXPECT_TRUE(calls.isEmpty());
    // Still two routes: the double click has neither run the action nor closed the dialog.
    EXPECT_EQ(navigator.routeCount(), 2);
    // The same button at the same point now works, which shows that the double click was ignored
    // and did not merely miss.
    press(discard);
    EXPECT_EQ(calls, QStringList({QStringLiteral("closed"), QStringLiteral("discard")}));
}

TEST_F(SessionDialogsTest, TextsOfTheConfirmations)
{
    struct Row
    {
        // These cards are never shown, so no navigator takes them over; the loop deletes each one
        // after its comparison. The check before the delete is non-fatal, so a mismatch does not
        // leave a card behind.
        DialogCard* card;
        QStringList texts;
    };
    const Row rows[] = {
        {new ResetProgressConfirmationDialog({}, {}),
         {QStringLiteral("Reset Your Progress"),
          QStringLiteral("This will clear your progress for this song's Guided Path so you can play it again "
                         "from the beginning.")}},
        {new SaveProgressConfirmationDialog({}, {}),
         {QStringLiteral("Save your Progress"),
          QStringLiteral("Save your progress by creating a free account.")}},
        {new ResetProgressDialog({}),
         {QStringLiteral("Reset Score"),
          QStringLiteral("Are you sure you want to reset your current score?")}},
    };
    for (const Row& row : rows)
    {
        // The labels are compared as a list in the order findChildren() returns them, so the title
        // must come before the body text, and an additional StyledLabel would fail the test.
        QStringList texts;
        for (const StyledLabel* label : row.card->findChildren<StyledLabel*>())
        {
            texts << label->text();
        }
        EXPECT_EQ(texts, row.texts);
        delete row.card;
    }
}

TEST_F(SessionDialogsTest, ResetScoreCancelLeavesTheScoreAndReportsNothing)
{
    // Resets are counted apart from `calls`, which leaves that list to the usage events alone. An
    // empty list then means that cancelling reported nothing.
    int resets = 0;
    auto* dialog = new ResetProgressDialog([&resets] { ++resets; });
    ASSERT_TRUE(KadenzoDialog::show(&navigator, dialog));
    settle();
    press(dialog->cancelButton());
    settle();
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(navigator.routeCount(), 1);
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    // Only counts: the base class returns false, so the paint event still reaches the watched
    // widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }

    int count = 0;
};

class SensorDisconnectedDialogTest : public SessionDialogsTest
{
protected:
    SensorDisconnectedDialog* open()
    {
        SensorDisconnectedDialog* dialog = SensorDisconnectedDialog::show(
            &navigator, {record("resume"), record("quit"), record("settings")});
        // The clock is put in before a button is pressed, so the delay that a press starts runs on
        // the manual clock. The dialog holds a pointer to the fixture's clock.
        dialog->setClock(&clock);
        settle();
        return dialog;
    }

    ManualClock clock;
};

TEST_F(SensorDisconnectedDialogTest, EachButtonRunsItsStepOnce100MsLater)
{
    struct Row
    {
        const char* button;
        Style style;
        QString title;
        QStringList expected;
    };
    // Only quitting sends a usage event, and it does so before its action; the other two buttons
    // just run theirs.
    const Row rows[] = {
        {"settingsButton", Style::primary, QStringLiteral("Settings"), {QStringLiteral("settings")}},
        {"resumeButton", Style::secondary, QStringLiteral("Resume"), {QStringLiteral("resume")}},
        {"quitButton",
         Style::secondary,
         QStringLiteral("Quit"),
         {QStringLiteral("note_highway_cancelled"), QStringLiteral("quit")}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.button);
        calls.clear();
        SensorDisconnectedDialog* dialog = open();
        EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Device disconnected"));
        auto* button = child<KadenzoButton>(*dialog, row.button);
        EXPECT_EQ(button->buttonStyle(), row.style);
        EXPECT_EQ(button->buttonSize(), KadenzoButtonSize::regular);
        EXPECT_EQ(button->title(), row.title);
        // Stretched across the card, which keeps no space above or below.
        EXPECT_EQ(button->width(), dialog->content()->width() - 48);
        EXPECT_EQ(dialog->height(), dialog->content()->height());
        press(button);
        // Input is blocked from the press on, not from the end of the delay, so a second press
        // cannot start another action in between.
        EXPECT_TRUE(dialog->isInputBlocked());
        // 99 ms and then 1 ms more pin the delay to exactly 100 ms; the further 1000 ms show that
        // the action does not repeat.
        clock.advance(99);
        EXPECT_TRUE(calls.isEmpty());
        clock.advance(1);
        EXPECT_EQ(calls, row.expected);
        clock.advance(1000);
        EXPECT_EQ(calls, row.expected);
        EXPECT_EQ(navigator.routeCount(), 2); // the actions close it
        // The recorded actions only write to the list, so the test has to close the dialog itself
        // before the next row opens another.
        navigator.pop();
        settle();
    }
}

TEST_F(SensorDisconnectedDialogTest, ADoubleQuitReportsAndQuitsOnce)
{
    SensorDisconnectedDialog* dialog = open();
    screenshot(QStringLiteral("session_dialog_sensor_disconnected"));
    press(dialog->quitButton());
    press(dialog->quitButton());
    press(dialog->resumeButton());
    dialog->quitButton()->setFocus();
    QTest::keyClick(dialog->quitButton(), Qt::Key_Space);
    // Well past the 100 ms, so an action wrongly started by one of the later presses or by the
    // Space key would have run too.
    clock.advance(500);
    EXPECT_EQ(calls, QStringList({QStringLiteral("note_highway_cancelled"), QStringLiteral("quit")}));
}

TEST_F(SensorDisconnectedDialogTest, NeitherTheBackgroundNorEscapeClosesItAndAClosedDialogRunsNothing)
{
    SensorDisconnectedDialog* dialog = open();
    QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    // The back request counts as handled although the dialog stays open, so it goes no further.
    EXPECT_TRUE(navigator.handleBack());
    EXPECT_EQ(navigator.routeCount(), 2);
    press(dialog->resumeButton());
    // The dialog goes while the resume delay is still running. Advancing the full 100 ms
    // afterwards would run the action if closing had not dropped it.
    navigator.pop();
    clock.advance(100);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SensorDisconnectedDialogTest, WithoutAShownPlayAlongScreenItWatchesNothing)
{
    QWidget hidden;
    // Two ways of having no shown screen: no widget at all, and one that exists but was never
    // shown. Either way the dialog has no model, yet its buttons still work, hence one "resume"
    // per pass.
    for (QWidget* screen : {static_cast<QWidget*>(nullptr), &hidden})
    {
        appContext().playAlongKey = screen;
        SensorDisconnectedDialog* dialog = open();
        EXPECT_EQ(dialog->playbackModel(), nullptr);
        press(dialog->resumeButton());
        clock.advance(100);
        navigator.pop();
        settle();
    }
    // The context still points at `hidden`, which is destroyed when this test ends.
    appContext().playAlongKey = nullptr;
    EXPECT_EQ(calls, QStringList({QStringLiteral("resume"), QStringLiteral("resume")}));
}

TEST_F(SensorDisconnectedDialogTest, FollowsTheShownScreensTransportUntilItGoes)
{
    // Declared before the screen so that it is destroyed after it, as the screen's scope was built
    // on this registry.
    ModelRegistry outer;
    QWidget screen;
    auto* scope = new ModelScope(&screen, outer);
    scope->models().provide<PlaybackModel>([] { return std::make_unique<PlaybackModel>(); });
    screen.show();
    appContext().playAlongKey = &screen;
    PlaybackModel* model = scope->models().get<PlaybackModel>();
    // A QPointer turns null when the dialog is deleted, which the check near the end relies on.
    QPointer<SensorDisconnectedDialog> dialog = open();
    EXPECT_EQ(dialog->playbackModel(), model);
    PaintCounter paints;
    dialog->installEventFilter(&paints);
    settle(); // the fade is over and its last frame painted
    paints.count = 0;
    // Whatever asked for a repaint so far has been delivered by now.
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(paints.count, 0);
    model->notifyListeners();
    // At least one and not exactly one, because the number of paint events a repaint leads to is
    // up to Qt.
    EXPECT_TRUE(QTest::qWaitFor([&paints] { return paints.count >= 1; }));
    navigator.pop();
    settle();
    // Ordinary event processing can leave deleteLater() requests waiting, so they are delivered
    // explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    model->notifyListeners(); // nobody listens any more
    appContext().playAlongKey = nullptr;
}

} // namespace
} // namespace kadenzo::test

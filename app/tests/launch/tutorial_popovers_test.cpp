// The tutorial popovers: they close on their button, a tap beside them and
// Escape; a bubble closes itself after its time and never another dialog;
// the tab-bar tour points at its tab.
#include "launch_test_support.h"

#include "widgets/buttons/kadenzo_button.h"
#include "widgets/tutorial/bottom_tutorial_dialog.h"
#include "widgets/tutorial/tutorial_bubble.h"
#include "widgets/tutorial/tutorial_dialog.h"
#include "widgets/tutorial/tutorial_dialogs.h"

namespace kadenzo::test
{
namespace
{

// Adds a way to press a card's button to the launch fixture, from which the tests take the
// navigator, the clock and the lookup of the open dialog.
class TutorialPopoversTest : public LaunchDialogFixture
{
protected:
    void pressButton(TutorialDialog* dialog)
    {
        KadenzoButton* button = dialog->button();
        // Aims at the middle of the drawn box, not of the widget, whose size also includes the
        // margin for the shadows.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
    }
};

// Opens the pause card once for each way of closing it: 0 presses the button, 1 clicks beside the
// card, 2 goes back. The callback must run and the route count return to 1 in all three.
TEST_F(TutorialPopoversTest, CardsCloseOnButtonBarrierAndEscape)
{
    for (int way = 0; way < 3; ++way)
    {
        // The callback holds a reference to this local, so the card has to be closed and settled
        // before the pass ends.
        bool closed = false;
        TutorialDialogs::showPauseDialog(&navigator, [&closed] { closed = true; });
        settle();
        auto* dialog = find<TutorialDialog>();
        ASSERT_NE(dialog, nullptr);
        // At the bottom left, 44 above the area's bottom, pointing down.
        EXPECT_EQ(dialog->geometry().bottom() + 1, navigator.height() - 44);
        EXPECT_EQ(dialog->width(), 375);
        if (way == 0)
        {
            screenshot(QStringLiteral("tutorial_pause_popover"));
            pressButton(dialog);
        }
        else if (way == 1)
        {
            // The card is 375 wide at the left, so x = 700 lies beside it. The click goes to the
            // dialog's parent, which receives taps outside the card.
            QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(700, 20));
        }
        else
        {
            // The navigator's back handling is called directly; no key event is sent.
            navigator.handleBack();
        }
        settle();
        EXPECT_TRUE(closed) << way;
        EXPECT_EQ(navigator.routeCount(), 1);
    }
}

TEST_F(TutorialPopoversTest, DifficultyArrowsStepAcrossTheLevels)
{
    // A negative value marks the first level, which has no earlier arrow to compare with.
    double previous = -1;
    for (ChapterLevel level : {ChapterLevel::basic, ChapterLevel::moderate, ChapterLevel::challenging})
    {
        TutorialDialogs::showDifficultyDialog(&navigator, level);
        settle();
        auto* dialog = find<TutorialDialog>();
        ASSERT_NE(dialog, nullptr);
        const double x = dialog->arrowRect().left();
        if (previous >= 0)
        {
            EXPECT_NEAR(x - previous, 311.0 / 3.0, 1e-9);
        }
        previous = x;
        if (level == ChapterLevel::moderate)
        {
            screenshot(QStringLiteral("tutorial_difficulty_popover"));
        }
        // Closes this card before the next level's opens, so that find() cannot return the old
        // one.
        navigator.pop();
        settle();
    }
}

// The bubble's 7 s are not up when it is tapped away. Its timer must then do nothing, or it would
// pop the info card that was opened after it.
TEST_F(TutorialPopoversTest, TappedBubbleStaysClosedAndItsTimerClosesNothingElse)
{
    bool closed = false;
    TutorialDialogs::showTensionRodDialog(&navigator, clock, [&closed] { closed = true; });
    settle();
    auto* bubble = find<TutorialBubble>();
    ASSERT_NE(bubble, nullptr);
    screenshot(QStringLiteral("tutorial_bubble"));
    QTest::mouseClick(bubble->parentWidget(), Qt::LeftButton, {}, QPoint(5, 700));
    settle();
    EXPECT_TRUE(closed);
    // Another dialog comes up; the bubble's 7 s pass.
    TutorialDialogs::showInfoDialog(&navigator);
    settle();
    // The page and the info card. Without this check the count after the 7 s would prove nothing.
    ASSERT_EQ(navigator.routeCount(), 2);
    // Reaches the bubble's full time in one step on the test's clock, so no real waiting is
    // needed.
    clock.advance(7000);
    EXPECT_EQ(navigator.routeCount(), 2);
    navigator.pop();
}

TEST_F(TutorialPopoversTest, BubbleClosesItselfAfterItsTime)
{
    const struct
    {
        // Both functions share this signature, so one loop can run them with their own times.
        void (*show)(QWidget*, Clock&, TutorialDialogs::Closed);
        int seconds;
    } cases[] = {{&TutorialDialogs::showProgressDialog, 5}, {&TutorialDialogs::showAllTensionRodDialog, 7}};
    for (const auto& c : cases)
    {
        // An empty callback is passed: closing must work without one.
        c.show(&navigator, clock, {});
        settle();
        // Stops 1 ms short, at 4999 or 6999, where the bubble must still be open; the next
        // millisecond closes it.
        clock.advance(c.seconds * 1000 - 1);
        EXPECT_EQ(navigator.routeCount(), 2);
        clock.advance(1);
        settle();
        EXPECT_EQ(navigator.routeCount(), 1);
    }
}

// Checks where each page's arrow stands and what its button says. The page marked last is the
// activity one, in the middle row, so "Done" follows the page and not its place in this table.
TEST_F(TutorialPopoversTest, TabBarTourPages)
{
    const struct
    {
        BottomTutorialPage page;
        int tab;
        bool last;
    } cases[] = {{BottomTutorialPage::exploreCourses, 1, false},
                 {BottomTutorialPage::exploreActivity, 2, true},
                 {BottomTutorialPage::continueLater, 3, false}};
    for (const auto& c : cases)
    {
        bool closed = false;
        ASSERT_TRUE(BottomTutorialDialog::show(&navigator, c.page, [&closed] { closed = true; }));
        settle();
        auto* dialog = find<TutorialDialog>();
        ASSERT_NE(dialog, nullptr);
        // The same sum as in the placement test, here on the built dialog: tab 1 gives 128.625,
        // tab 2 gives 222.375 and tab 3 gives 316.125.
        EXPECT_DOUBLE_EQ(dialog->arrowRect().left(), (c.tab + 0.5) * 93.75 - 12);
        EXPECT_EQ(dialog->button()->title(), c.last ? QStringLiteral("Done") : QStringLiteral("Next"));
        EXPECT_EQ(dialog->height(), navigator.height());
        if (c.page == BottomTutorialPage::exploreCourses)
        {
            screenshot(QStringLiteral("tutorial_tab_bar_tour"));
        }
        pressButton(dialog);
        settle();
        EXPECT_TRUE(closed);
    }
}

} // namespace
} // namespace kadenzo::test

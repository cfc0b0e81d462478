// The sheet that asks a guest to create an account after the tutorial song:
// its text block's height, a cancelled and a verified sign-up, discarding.
#include "course_pages_fixture.h"

#include "models/state/user_model.h"
#include "screens/onboarding/onboarding_sheet_widget.h"
#include "screens/onboarding/tutorial_create_account_screen.h"
#include "support/test_screen_factory.h"
#include "support/wait.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/styled_label.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kadenzo::test
{
namespace
{

class TutorialCreateAccountTest : public CoursePagesFixture
{
protected:
    TutorialCreateAccountTest()
    {
        // The sign-up stands in as a page that the test closes.
        screens.accountScreen = [this]() -> QWidget*
        {
            ++signUps;
            signUpPage = new QLabel(QStringLiteral("Create account"));
            return signUpPage;
        };
    }
    TutorialCreateAccountScreen* open()
    {
        auto* screen = new TutorialCreateAccountScreen(m_models, screens);
        PushOptions options;
        options.animated = false;
        m_root->push(screen, options, [this] { ++closes; });
        EXPECT_TRUE(flushEvents());
        return screen;
    }

    TestScreenFactory screens;
    int signUps = 0;
    int closes = 0;
    QPointer<QWidget> signUpPage;
};

TEST(TutorialCreateAccountScreen, TheTextBlockIsShorterInANarrowWindow)
{
    EXPECT_EQ(TutorialCreateAccountScreen::textHeight(375), 320);
    EXPECT_EQ(TutorialCreateAccountScreen::textHeight(376), 376);
}

TEST_F(TutorialCreateAccountTest, ACancelledSignUpLeavesBothButtonsWorking)
{
    TutorialCreateAccountScreen* screen = open();
    EXPECT_EQ(screen->textBlock()->height(), TutorialCreateAccountScreen::textHeight(screen->width()));
    saveShot(*m_root, QStringLiteral("tutorial_create_account"));
    EXPECT_FALSE(screen->isPanelActive());
    screen->signUp();
    EXPECT_TRUE(screen->isPanelActive());
    ASSERT_TRUE(signUpPage);
    screen->panel()->pop();
    ASSERT_TRUE(flushEvents());
    EXPECT_FALSE(screen->isPanelActive());
    EXPECT_EQ(m_root->currentPage(), screen);
    // The sheet's buttons take clicks again.
    QTest::mouseClick(screen->buttons()->primaryButton(), Qt::LeftButton);
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(signUps, 2);
    screen->panel()->pop();
    ASSERT_TRUE(flushEvents());
    QTest::mouseClick(screen->buttons()->textButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return closes == 1; }));
}

// The body is no taller than the sheet's least body, so the card shows it
// whole: both buttons lie inside the card and its scrolling area, below the
// texts, which the header picture leaves showing, at the program's usual
// window size and in a narrow window.
TEST_F(TutorialCreateAccountTest, TheWholeSheetWithItsButtonsIsOnScreen)
{
    struct Case
    {
        QSize window;
        const char* shot;
    };
    for (const Case& c : {Case{{831, 762}, "tutorial_create_account_window"},
                          Case{{375, 762}, "tutorial_create_account_narrow"},
                          Case{{375, 667}, "tutorial_create_account_narrow_short"}})
    {
        SCOPED_TRACE(c.shot);
        m_root->resize(c.window);
        ASSERT_TRUE(flushEvents());
        TutorialCreateAccountScreen* screen = open();
        auto* sheet = screen->findChild<OnboardingSheetWidget*>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(screen->textBlock()->height(), TutorialCreateAccountScreen::textHeight(c.window.width()));
        const auto onRoot = [this](const QWidget* widget)
        { return QRect(widget->mapTo(m_root.get(), QPoint(0, 0)), widget->size()); };
        const QRect visible =
            m_root->rect() & onRoot(sheet->card()) & onRoot(sheet->scrollArea()->viewport());
        EXPECT_EQ(sheet->scrollArea()->verticalScrollBar()->maximum(), 0);
        const QWidget* primary = screen->buttons()->primaryButton();
        const QWidget* discard = screen->buttons()->textButton();
        for (const QWidget* button : {primary, discard})
        {
            EXPECT_TRUE(visible.contains(onRoot(button)))
                << onRoot(button).bottom() << " > " << visible.bottom();
        }
        EXPECT_LE(onRoot(screen->bodyLabel()).bottom(), onRoot(primary).top());
        // Where the body lies over the header picture, the texts show.
        QWidget* header = sheet->header();
        const QRegion headerShown = (header->mask().isEmpty() ? QRegion(header->rect()) : header->mask())
                                        .translated(onRoot(header).topLeft());
        EXPECT_FALSE(headerShown.intersects(onRoot(screen->titleLabel())));
        saveShot(*m_root, QString::fromLatin1(c.shot));
        screen->discard();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_root->routeCount() == 1; }));
    }
}

TEST_F(TutorialCreateAccountTest, AVerifiedSignUpGivesWayToTheDeviceConnection)
{
    TutorialCreateAccountScreen* screen = open();
    screen->signUp();
    User user;
    user.verified = 1;
    m_models.get<UserModel>()->user() = user;
    screen->panel()->pop();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return m_root->currentPage()->objectName() == QStringLiteral("ConnectDeviceScreen"); }));
    EXPECT_EQ(m_root->routeCount(), 2);
}

} // namespace
} // namespace kadenzo::test

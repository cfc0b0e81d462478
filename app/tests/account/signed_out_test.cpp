// The signed-out carousel and page, the sign-up modal and the check mark.
#include "account/account_screen_fixture.h"
#include "screens/account/account_signed_out_screen.h"
#include "screens/account/login_screen.h"
#include "widgets/account/checkmark_animation_widget.h"
#include "widgets/account/signed_out_carousel_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/page/page_scaffold.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

class SignedOutTest : public AccountScreenFixture
{
protected:
    void SetUp() override { modal = open(new SignUpModalScreen(account)); }
    SignUpModalScreen* modal = nullptr;
};

TEST_F(SignedOutTest, TheGreyDotSlidesWithTheSwipe)
{
    SignedOutCarouselWidget* carousel = modal->content()->carousel();
    EXPECT_EQ(carousel->indicator()->currentDot(), QRectF(0, 0, 8, 8));
    screenshot(QStringLiteral("account_signed_out_carousel"));
    carousel->setPage(0.5);
    EXPECT_EQ(carousel->indicator()->currentDot(), QRectF(8, 0, 8, 8));
    // A mouse drag of half a page to the left turns to the next page.
    const int y = carousel->height() / 2;
    QTest::mousePress(carousel, Qt::LeftButton, {}, QPoint(300, y));
    QTest::mouseMove(carousel, QPoint(100, y));
    QTest::mouseRelease(carousel, Qt::LeftButton, {}, QPoint(100, y));
    ASSERT_TRUE(eventually([carousel] { return carousel->page() == 1.0 || carousel->page() == 2.0; }));
    EXPECT_EQ(carousel->indicator()->currentDot().left(), carousel->page() * 16);
}

TEST_F(SignedOutTest, ALowPagerShowsEmptyPagesButKeepsTheIndicatorAndButtons)
{
    navigator.resize(420, 420);
    settle();
    SignedOutCarouselWidget* carousel = modal->content()->carousel();
    ASSERT_LT(carousel->height() - 32, SignedOutCarouselWidget::kMinimumPageHeight);
    for (int page = 0; page < 3; ++page)
    {
        for (QWidget* child : carousel->pageView(page)->findChildren<QWidget*>())
        {
            EXPECT_TRUE(child->isHidden()) << page;
        }
    }
    EXPECT_TRUE(carousel->indicator()->isVisible());
    EXPECT_TRUE(modal->content()->logInButton()->isVisible());
    EXPECT_TRUE(modal->closeButton()->isVisible());
    screenshot(QStringLiteral("account_signed_out_low"));
}

TEST_F(SignedOutTest, ACancelledSignInClosesTheModalToo)
{
    QTest::mouseClick(modal->content()->logInButton(), Qt::LeftButton);
    settle();
    auto* login = top<LoginScreen>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(m_events.contains(QStringLiteral("log_in_tapped")));
    PressableText* cancel = login->scaffold()->rightItem();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    ASSERT_TRUE(eventually([this] { return navigator.routeCount() == 1; }));
}

TEST_F(SignedOutTest, CloseLogsTheSkipAndClosesTheModal)
{
    QTest::mouseClick(modal->closeButton(), Qt::LeftButton, {}, modal->closeButton()->rect().center());
    ASSERT_TRUE(eventually([this] { return navigator.routeCount() == 1; }));
    EXPECT_EQ(m_events, QStringList{QStringLiteral("skip_log_in_tapped")});
}

TEST(CheckmarkAnimation, GrowsAndFadesInInsideItsRing)
{
    CheckmarkAnimationWidget mark;
    mark.resize(104, 104);
    const auto render = [&mark]
    {
        QImage image(104, 104, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        mark.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    mark.setValue(0.0);
    EXPECT_EQ(mark.markSize(), QSizeF(29, 22));
    EXPECT_EQ(mark.markOpacity(), 0.0);
    const QImage empty = render();
    for (int y = 0; y < empty.height(); ++y)
    {
        for (int x = 0; x < empty.width(); ++x)
        {
            ASSERT_EQ(qAlpha(empty.pixel(x, y)), 0) << x << "," << y;
        }
    }
    mark.setValue(1.0);
    EXPECT_EQ(mark.markSize(), QSizeF(58, 44));
    const QImage full = render();
    // The ring at its top, bottom, left and right; the mark at the centre.
    for (const QPoint& point :
         {QPoint(52, 2), QPoint(52, 101), QPoint(2, 52), QPoint(101, 52), QPoint(47, 67)})
    {
        EXPECT_GT(qAlpha(full.pixel(point)), 128) << point.x() << "," << point.y();
    }
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    EXPECT_TRUE(full.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/account_checkmark_done.png")));
}

} // namespace
} // namespace kadenzo::test

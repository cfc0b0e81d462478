// Toasts and banners in a navigator's overlay, with an injected clock.
#include "dialog_fixture.h"
#include "support/manual_clock.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/feedback/kadenzo_notification.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/overlay_layer.h"
#include "widgets/page/styled_label.h"

#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Runs toasts and banners on a clock the test moves by hand. The app context holds only a pointer
// to the clock, so the destructor clears it before the clock member is destroyed.
class OverlayTest : public DialogFixture
{
protected:
    OverlayTest() { appContext().overlayClock = &clock; }
    ~OverlayTest() override { appContext().overlayClock = nullptr; }

    // Ends the running entrance or exit animation of `entry`.
    static void finish(TransientEntry* entry)
    {
        QVariantAnimation* animation = entry->animation();
        // Jumps to the end the animation is heading for: a forward one ends at its duration, a
        // backward one at 0. Reaching that end finishes it without waiting in real time.
        animation->setCurrentTime(
            animation->direction() == QAbstractAnimation::Forward ? animation->duration() : 0);
        // An entry removed with deleteLater would otherwise live until the event loop runs.
        // Delivering the deletion here lets a QPointer turn null at once, so after an exit the raw
        // pointer must not be used again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The entries from bottom to top: Qt paints later siblings over earlier ones, so the last one
    // lies on top.
    QList<QWidget*> entries() const
    {
        return navigator.overlay()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    }

    ManualClock clock;
};

TEST_F(OverlayTest, AToastWithADescriptionShowsNoIcon)
{
    int taps = 0;
    KadenzoToastWidget* toast = KadenzoToast::showToastWithDescription(
        &navigator, QStringLiteral("Invitation sent"), [&] { ++taps; });
    ASSERT_NE(toast, nullptr);
    // Ends the entrance first, so that position and size are the final ones when they are checked.
    finish(toast);
    EXPECT_EQ(toast->icon(), nullptr);
    EXPECT_EQ(toast->description(), QStringLiteral("The student profile will be activated once the student "
                                                   "accepts the invitation."));
    EXPECT_EQ(toast->width(), navigator.width());
    EXPECT_EQ(toast->y(), 0);
    // Aims at the middle of the box rather than of the widget, which is as wide as the navigator.
    QTest::mouseClick(toast, Qt::LeftButton, {}, toast->boxRect().center());
    EXPECT_EQ(taps, 1);
    saveScreenshot(navigator, QStringLiteral("shared_toast_description"));

    KadenzoToastWidget* plain =
        KadenzoToast::showToast(&navigator, QStringLiteral("The song could not be loaded."));
    finish(plain);
    ASSERT_NE(plain->icon(), nullptr);
    saveScreenshot(navigator, QStringLiteral("shared_toast"));
}

TEST_F(OverlayTest, ThreeToastsStackAndClosingTheTopOneShowsTheNext)
{
    // QPointers, so the test can see when a toast has really been deleted.
    std::vector<QPointer<KadenzoToastWidget>> toasts;
    for (const char* text : {"First", "Second", "Third"})
    {
        toasts.emplace_back(KadenzoToast::showToast(&navigator, QString::fromLatin1(text)));
        finish(toasts.back());
    }
    for (const auto& toast : toasts)
    {
        // The toasts lie on top of each other at the same place, not one below the other.
        EXPECT_EQ(toast->geometry().topLeft(), QPoint(0, 0));
    }
    EXPECT_EQ(entries().back(), toasts[2]);
    QTest::mouseClick(toasts[2]->closeControl(), Qt::LeftButton);
    // The click only starts the exit. The toast stays in the overlay until the animation ends, and
    // only then is the second one the last entry.
    EXPECT_TRUE(toasts[2]->isDismissing());
    finish(toasts[2]);
    EXPECT_TRUE(toasts[2].isNull());
    EXPECT_EQ(entries().back(), toasts[1]);
}

TEST_F(OverlayTest, AToastIsGoneAfterTenSecondsAndACloseDuringDismissalRemovesItOnce)
{
    QPointer<KadenzoToastWidget> toast = KadenzoToast::showToast(&navigator, QStringLiteral("Signed out"));
    finish(toast);
    QSignalSpy dismissed(toast.data(), &TransientEntry::dismissed);
    // The clock has not moved since the toast was shown, so 9999 ms is one short of the ten
    // seconds and the next millisecond starts the exit.
    clock.advance(9999);
    EXPECT_FALSE(toast->isDismissing());
    clock.advance(1);
    EXPECT_TRUE(toast->isDismissing());
    // A close while the exit is already running must not start a second one, so `dismissed` is
    // counted once.
    QTest::mouseClick(toast->closeControl(), Qt::LeftButton);
    finish(toast);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(toast.isNull());
    EXPECT_TRUE(entries().isEmpty());
    // The overlay hides once its last entry has gone, so that it does not cover the page.
    EXPECT_FALSE(navigator.overlay()->isVisible());
}

// Sends a vertical drag on the banner: press at y, then at each (ms, y).
void dragBanner(KadenzoNotification* banner, std::vector<std::pair<int, double>> path)
{
    auto send = [banner](QEvent::Type type, int ms, double y)
    {
        const QPointF local(banner->boxRect().center().x(), y);
        QMouseEvent event(type, local, banner->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // The times come from the path, not from the real clock, so the speed of the drag is the
        // same on every run.
        event.setTimestamp(ulong(ms));
        QCoreApplication::sendEvent(banner, &event);
    };
    send(QEvent::MouseButtonPress, path.front().first, path.front().second);
    // Sends the points between the first and the last; those two are the press and the release.
    // The path must not be empty.
    for (std::size_t i = 1; i + 1 < path.size(); ++i)
    {
        send(QEvent::MouseMove, path[i].first, path[i].second);
    }
    send(QEvent::MouseButtonRelease, path.back().first, path.back().second);
}

TEST_F(OverlayTest, AnUpwardFlingFasterThan400PixelsASecondDismissesTheBanner)
{
    // Only the samples of the last 100 ms count, here those at 600 and 650 ms: (20 - 60) / 0.05 s
    // = -800 pixels a second. Negative means upward.
    EXPECT_DOUBLE_EQ(KadenzoNotification::flingVelocity({{0, 100}, {500, 0}, {600, 60}, {650, 20}}), -800);
    struct Row
    {
        double distance; // pixels moved up in the last 100 ms
        bool leaves;
    };
    // Moving 40.1 pixels in 100 ms is 401 pixels a second and leaves; 39.9 pixels is 399 and
    // stays. Over the whole drag the first row averages only about 100 pixels a second, so the
    // slow start must not count.
    for (const Row& row : {Row{40.1, true}, Row{39.9, false}})
    {
        KadenzoNotification* banner = KadenzoNotification::show(
            &navigator, QStringLiteral("Kit connected"), QStringLiteral("Audio settings changed."), {});
        finish(banner);
        // A slow start, then the last 100 ms at the speed under test.
        dragBanner(banner,
                   {{1000, 80}, {1400, 70}, {1450, 70 - row.distance / 2}, {1500, 70 - row.distance}});
        EXPECT_EQ(banner->isDismissing(), row.leaves) << row.distance;
        if (!row.leaves)
        {
            // The slower drag leaves the banner up, so it is dismissed by hand. The finish() below
            // then ends the exit in both cases.
            banner->dismiss();
        }
        finish(banner);
    }
}

TEST_F(OverlayTest, AfterABannerLeftAClickAtItsPlaceReachesTheButtonBelow)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* below =
        new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::small, QStringLiteral("Below"));
    int presses = 0;
    below->setOnPressed([&] { ++presses; });
    column->addWidget(below, 0, Qt::AlignTop | Qt::AlignHCenter);
    column->addStretch(1);
    navigator.push(page);
    // The button's place is read further down, so the page has to be at rest by then.
    ASSERT_TRUE(settleAnimations(navigator)); // the page's slide
    int taps = 0;
    QPointer<KadenzoNotification> banner =
        KadenzoNotification::show(&navigator, QStringLiteral("Battery"),
                                  QStringLiteral("The battery state cannot be shown."), [&] { ++taps; });
    finish(banner);
    saveScreenshot(navigator, QStringLiteral("shared_notification_banner"));
    const QPoint target = below->mapTo(navigator.window(), below->boxRect().center());
    // Makes sure the banner really covers the button, or the clicks below would prove nothing. Its
    // geometry is in its parent's coordinates, so the point is mapped there first.
    ASSERT_TRUE(banner->geometry().contains(banner->parentWidget()->mapFrom(navigator.window(), target)));
    // Sent to the window rather than to a widget, so Qt itself picks the receiver. A click sent
    // straight to the button would bypass the banner.
    QTest::mouseClick(navigator.window()->windowHandle(), Qt::LeftButton, {}, target);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(presses, 0);

    QTest::mouseClick(banner->closeControl(), Qt::LeftButton);
    finish(banner);
    EXPECT_TRUE(banner.isNull());
    QTest::mouseClick(navigator.window()->windowHandle(), Qt::LeftButton, {}, target);
    EXPECT_EQ(presses, 1);
}

} // namespace
} // namespace kadenzo::test

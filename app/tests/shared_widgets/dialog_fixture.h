#pragma once

#include "shared_widgets_test_support.h"
#include "widgets/navigation/navigator.h"

#include <QLabel>

namespace kadenzo::test
{

// A navigator with a first page, shown, on which the dialogs open.
class DialogFixture : public testing::Test
{
protected:
    DialogFixture() : navigator(new QLabel(QStringLiteral("Page below")))
    {
        showAt(navigator, QSize(600, 640));
    }

    // The top route's content, of type T.
    template <typename T> T* top() const { return qobject_cast<T*>(navigator.currentPage()); }
    // Lets the top route's fade or slide finish and lays it out. A slow
    // machine may run an animation past its nominal length, so this waits
    // for the animation's end rather than for a fixed time.
    void settle()
    {
        EXPECT_TRUE(settleAnimations(navigator)) << "an animation never ended";
        EXPECT_TRUE(QTest::qWaitFor([this] { return topRouteAtRest(); }, 5000))
            << "the top route never came to rest";
        EXPECT_TRUE(flushEvents());
    }
    void screenshot(const QString& name)
    {
        settle();
        saveScreenshot(navigator, name);
    }

    Navigator navigator;

private:
    // True once the top route's frame carries no fade effect and has slid home.
    bool topRouteAtRest() const
    {
        QWidget* frame = navigator.currentPage();
        while (frame != nullptr && frame->parentWidget() != &navigator)
        {
            frame = frame->parentWidget();
        }
        return frame == nullptr || (frame->graphicsEffect() == nullptr && frame->pos() == QPoint(0, 0));
    }
};

} // namespace kadenzo::test

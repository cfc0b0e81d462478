#pragma once

// The dialogs of the launch steps on a shown navigator, with the clock, the
// backend calls and the usage events in the test's hands.
#include "services/analytics/analytics_controller.h"
#include "services/shell/dialog_services.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "utils/context/app_context.h"
#include "widgets/navigation/navigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{

inline void saveScreenshot(QWidget& widget, const QString& name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2.0);
    image.fill(QColor(0xEF, 0xEF, 0xEF));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
}

class LaunchDialogFixture : public testing::Test
{
protected:
    LaunchDialogFixture() : navigator(new QLabel(QStringLiteral("Page below")))
    {
        dialogs.clock = &clock;
        appContext().analytics().setEventObserver(
            [this](const QString& name, const AnalyticsParameters& parameters) {
                events.append({name, parameters});
            });
        navigator.resize(800, 760);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(flushEvents());
    }
    ~LaunchDialogFixture() override { appContext().analytics().setEventObserver({}); }

    QStringList eventNames() const
    {
        QStringList names;
        for (const auto& event : events)
        {
            names.append(event.first);
        }
        return names;
    }
    template <typename T> T* find(const char* name = nullptr) const
    {
        return name ? navigator.findChild<T*>(QString::fromLatin1(name)) : navigator.findChild<T*>();
    }
    // Lets the routes' fades and slides end and the closed ones go.
    void settle() { EXPECT_TRUE(settleAnimations(navigator)); }
    void screenshot(const QString& name)
    {
        settle();
        saveScreenshot(navigator, name);
    }

    ManualClock clock;
    // What the survey and the review prompt opened here are made with.
    DialogServices dialogs = standInDialogServices();
    Navigator navigator;
    QList<QPair<QString, AnalyticsParameters>> events;
};

} // namespace kadenzo::test

#pragma once

// Screenshots and small helpers of the shared-widget tests.

#include "support/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kadenzo::test
{

// Saves the widget at 2x under build/screenshots for a person to look at.
inline void saveScreenshot(QWidget& widget, const QString& name, QColor background = QColor(0xEF, 0xEF, 0xEF))
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2.0);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
}

// The widget drawn at 1x on a transparent image.
inline QImage grab(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline void showAt(QWidget& widget, QSize size)
{
    widget.resize(size);
    widget.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    EXPECT_TRUE(flushEvents());
}

template <typename T> T* child(const QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}

} // namespace kadenzo::test

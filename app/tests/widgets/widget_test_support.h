#pragma once

// Pictures and screenshots for the widget tests.

#include "support/wait.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kadenzo::test
{

// An asset as the program gets it at 2x: from the density folder beside it.
inline QImage asset(const QString& path)
{
    const QFileInfo file(path);
    QImage image(QStringLiteral(KADENZO_TEST_ASSET_DIR "/") + file.path() + QStringLiteral("/2.0x/") +
                 file.fileName());
    image.setDevicePixelRatio(2.0);
    return image;
}

// Saves the widget at 2x under build/screenshots for a person to look at.
inline void saveScreenshot(QWidget& widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2.0);
    image.fill(QColor::fromRgba(0xFFEEF2F7));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
}

inline void showAt(QWidget& panel, QSize size = QSize(420, 300))
{
    panel.resize(size);
    panel.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_TRUE(flushEvents());
}

} // namespace kadenzo::test

/*
 * Draws a widget at double resolution on a chosen colour and writes images as PNG files, failing
 * the running test when a file can't be saved.
 */
#include "views_test_support.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace kadenzo::test
{

void saveScreenshot(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(KADENZO_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}

QImage grabOn(QWidget& widget, const QColor& background)
{
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2.0);
    image.fill(background);
    QPainter painter(&image);
    // DrawChildren without DrawWindowBackground leaves the widget's own background out, so the
    // filled colour shows behind it.
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

} // namespace kadenzo::test

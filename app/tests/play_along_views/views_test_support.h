#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace kadenzo::test
{

// Saves a picture under build/screenshots/ for a person to look at.
void saveScreenshot(const QImage& image, const QString& name);
// The widget as shown, on the page colour.
QImage grabOn(QWidget& widget, const QColor& background);

} // namespace kadenzo::test

#pragma once

#include <QString>

#include <functional>

class QColor;
class QPushButton;
class QWidget;

namespace kadenzo
{

// A text-only button of a sheet's title bar ("Close"): flat, its text in
// `color`, with the pointing-hand cursor; a click runs `onClicked` (when
// set). UI thread.
QPushButton* createFlatTextButton(const QString& text, const QColor& color, std::function<void()> onClicked,
                                  QWidget* parent);

} // namespace kadenzo

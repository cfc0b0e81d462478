#pragma once

#include "widgets/buttons/kadenzo_button_style.h"

#include <QString>

#include <functional>

class QWidget;
class QVBoxLayout;

namespace kadenzo
{

class KadenzoButton;
class StyledLabel;

// The pieces the generic dialogs share. UI thread.
namespace DialogParts
{
// The column of a dialog card: 24 pixels of padding, 16 between items.
QVBoxLayout* column(QWidget* content);
// A centred title (headlineSmall) and a centred text (bodyLarge).
StyledLabel* title(const QString& text, QWidget* parent);
StyledLabel* text(const QString& text, QWidget* parent);
// Adds a confirmation button at least 216 pixels wide, centred.
void addButton(QVBoxLayout* column, KadenzoButton* button);

// A button's press that closes `dialog` first and then runs `action` (when
// set), so that the action may open something else.
std::function<void()> closeThen(QWidget* dialog, std::function<void()> action);

// Adds a small button named `name` under the column's widget whose press
// closes `dialog` and then runs `action` (closeThen).
KadenzoButton* addClosingButton(QVBoxLayout* column, QWidget* dialog, KadenzoButtonStyle style,
                                const QString& text, const QString& name, std::function<void()> action);

constexpr int kButtonMinimumWidth = 216;
} // namespace DialogParts

} // namespace kadenzo

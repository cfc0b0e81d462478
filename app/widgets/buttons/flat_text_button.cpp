/*
 * Sets up a plain push button whose colour comes from its palette and whose click runs a stored
 * callback.
 */
#include "widgets/buttons/flat_text_button.h"

#include <QPushButton>

namespace kadenzo
{

QPushButton* createFlatTextButton(const QString& text, const QColor& color, std::function<void()> onClicked,
                                  QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
    // With the button as context, the connection and the callback it holds end with the button; an
    // empty callback makes a click do nothing.
    QObject::connect(button, &QPushButton::clicked, button,
                     [onClicked = std::move(onClicked)]
                     {
                         if (onClicked)
                         {
                             onClicked();
                         }
                     });
    return button;
}

} // namespace kadenzo

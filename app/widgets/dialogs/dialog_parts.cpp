/*
 * Supplies the layout, labels and buttons that dialogs put together inside their cards. A dialog
 * first makes its column on the card's content, then adds parts to it; the closing buttons join a
 * press to KadenzoDialog::close and an optional callback.
 */
#include "widgets/dialogs/dialog_parts.h"

#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo::DialogParts
{

QVBoxLayout* column(QWidget* content)
{
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    return layout;
}

StyledLabel* title(const QString& text, QWidget* parent)
{
    auto* label = new StyledLabel(Theme::TextStyle::headlineSmall, parent);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setAlignment(Qt::AlignHCenter);
    label->setText(text);
    return label;
}

StyledLabel* text(const QString& text, QWidget* parent)
{
    auto* label = new StyledLabel(Theme::TextStyle::bodyLarge, parent);
    label->setObjectName(QStringLiteral("dialogText"));
    label->setAlignment(Qt::AlignHCenter);
    label->setText(text);
    return label;
}

void addButton(QVBoxLayout* column, KadenzoButton* button)
{
    // The shadow margin on both sides comes on top, so the button without it is still at least 216
    // wide: a margin of 4 asks for 224.
    button->setMinimumWidth(kButtonMinimumWidth + 2 * button->shadowMargin());
    column->addWidget(button, 0, Qt::AlignHCenter);
}

std::function<void()> closeThen(QWidget* dialog, std::function<void()> action)
{
    return [dialog, action = std::move(action)]
    {
        // A copy: closing deletes the dialog and with it this function.
        const std::function<void()> run = action;
        // The result is not looked at: the action runs even when the dialog was no longer on top
        // and nothing was closed.
        KadenzoDialog::close(dialog);
        if (run)
        {
            run();
        }
    };
}

KadenzoButton* addClosingButton(QVBoxLayout* column, QWidget* dialog, KadenzoButtonStyle style,
                                const QString& text, const QString& name, std::function<void()> action)
{
    // The button's parent is the widget the column is installed on, so the column must already
    // belong to one, as those from column() do.
    auto* button = new KadenzoButton(style, KadenzoButtonSize::small, text, column->parentWidget());
    button->setObjectName(name);
    button->setOnPressed(closeThen(dialog, std::move(action)));
    addButton(column, button);
    return button;
}

} // namespace kadenzo::DialogParts

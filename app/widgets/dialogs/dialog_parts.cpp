#include "widgets/dialogs/dialog_parts.h"

#include "widgets/dialogs/dialog_card.h"
#include "widgets/kadenzo_button.h"
#include "widgets/styled_label.h"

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
    button->setMinimumWidth(kButtonMinimumWidth + 2 * button->shadowMargin());
    column->addWidget(button, 0, Qt::AlignHCenter);
}

std::function<void()> closeThen(QWidget* dialog, std::function<void()> action)
{
    return [dialog, action = std::move(action)]
    {
        // A copy: closing deletes the dialog and with it this function.
        const std::function<void()> run = action;
        KadenzoDialog::close(dialog);
        if (run)
        {
            run();
        }
    };
}

} // namespace kadenzo::DialogParts

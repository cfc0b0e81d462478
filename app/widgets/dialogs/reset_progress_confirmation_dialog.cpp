#include "widgets/dialogs/reset_progress_confirmation_dialog.h"

#include "utils/localization_extension.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/kadenzo_button.h"
#include "widgets/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

ResetProgressConfirmationDialog::ResetProgressConfirmationDialog(std::function<void()> onKeep,
                                                                 std::function<void()> onReset,
                                                                 QWidget* parent)
    : DialogCard(new QWidget, kMaximumWidth, parent)
{
    setObjectName(QStringLiteral("resetProgressConfirmationDialog"));
    const AppLocalizations& texts = localizations(this);
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    m_title = DialogParts::title(texts.resetProgressTitle(), body);
    m_title->setTextStyle(Theme::TextStyle::titleLarge);
    column->addWidget(m_title);
    column->addWidget(DialogParts::text(texts.resetProgressBody(), body));

    m_reset = new KadenzoButton(KadenzoButtonStyle::primaryGreen, KadenzoButtonSize::small,
                                texts.removeProgressButton(), body);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_reset->setOnPressed(DialogParts::closeThen(this, std::move(onReset)));
    DialogParts::addButton(column, m_reset);

    m_keep = new KadenzoButton(KadenzoButtonStyle::secondaryGreen, KadenzoButtonSize::small,
                               texts.keepProgressButton(), body);
    m_keep->setObjectName(QStringLiteral("keepButton"));
    m_keep->setOnPressed(DialogParts::closeThen(this, std::move(onKeep)));
    DialogParts::addButton(column, m_keep);
}

bool ResetProgressConfirmationDialog::show(QWidget* context, std::function<void()> onKeep,
                                           std::function<void()> onReset)
{
    return KadenzoDialog::show(context,
                               new ResetProgressConfirmationDialog(std::move(onKeep), std::move(onReset)));
}

} // namespace kadenzo

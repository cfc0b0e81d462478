#include "widgets/dialogs/save_progress_confirmation_dialog.h"

#include "utils/localization_extension.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/kadenzo_button.h"
#include "widgets/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

SaveProgressConfirmationDialog::SaveProgressConfirmationDialog(std::function<void()> onCreateAccount,
                                                               std::function<void()> onDiscard,
                                                               QWidget* parent)
    : DialogCard(new QWidget, kUnlimited, parent)
{
    setObjectName(QStringLiteral("saveProgressConfirmationDialog"));
    const AppLocalizations& texts = localizations(this);
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(texts.saveProgress(), body));
    column->addWidget(DialogParts::text(texts.saveProgressPracticeBody(), body));

    m_createAccount = new KadenzoButton(KadenzoButtonStyle::primaryGreen, KadenzoButtonSize::small,
                                        texts.createAccountTitle(), body);
    m_createAccount->setObjectName(QStringLiteral("createAccountButton"));
    m_createAccount->setOnPressed(DialogParts::closeThen(this, std::move(onCreateAccount)));
    DialogParts::addButton(column, m_createAccount);

    m_discard = new KadenzoButton(KadenzoButtonStyle::secondaryGreen, KadenzoButtonSize::small,
                                  texts.discardProgressTitle(), body);
    m_discard->setObjectName(QStringLiteral("discardButton"));
    m_discard->setOnPressed(DialogParts::closeThen(this, std::move(onDiscard)));
    DialogParts::addButton(column, m_discard);
}

bool SaveProgressConfirmationDialog::show(QWidget* context, std::function<void()> onCreateAccount,
                                          std::function<void()> onDiscard)
{
    return KadenzoDialog::show(
        context, new SaveProgressConfirmationDialog(std::move(onCreateAccount), std::move(onDiscard)));
}

} // namespace kadenzo

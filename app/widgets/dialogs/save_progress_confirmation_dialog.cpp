/*
 * Fills a card with a title, a body text and two closing buttons, create account added before
 * discard, and puts a double-click guard on discard alone. The callbacks move from show() through
 * the constructor into the buttons, so the dialog keeps neither of them.
 */
#include "widgets/dialogs/save_progress_confirmation_dialog.h"

#include "utils/styles/localization_extension.h"
#include "widgets/buttons/double_click_guard.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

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

    // Left without the guard: an accidental press here does not discard anything by itself.
    m_createAccount = DialogParts::addClosingButton(
        column, this, KadenzoButtonStyle::primaryGreen, texts.createAccountTitle(),
        QStringLiteral("createAccountButton"), std::move(onCreateAccount));

    // Both callbacks share one type, so the compiler would not notice them swapped; onDiscard
    // belongs to this button, the one guarded below.
    m_discard = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::secondaryGreen,
                                              texts.discardProgressTitle(), QStringLiteral("discardButton"),
                                              std::move(onDiscard));
    // The dialog comes up in answer to the click that closed the session: a
    // quick second click does not throw the progress away.
    DoubleClickGuard::install(m_discard);
}

// The order of the callbacks matches the constructor's: create account first, discard second. The
// result is false when KadenzoDialog reports that it did not show the dialog.
bool SaveProgressConfirmationDialog::show(QWidget* context, std::function<void()> onCreateAccount,
                                          std::function<void()> onDiscard)
{
    return KadenzoDialog::show(
        context, new SaveProgressConfirmationDialog(std::move(onCreateAccount), std::move(onDiscard)));
}

} // namespace kadenzo

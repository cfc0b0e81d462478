/*
 * Fills a dialog card with a title, a question that carries the size text, and two buttons built
 * by the shared dialog parts. Each press closes the card and then runs the callback it was given,
 * so the dialog keeps no callback itself.
 */
#include "widgets/dialogs/clear_cache_dialog.h"

#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

ClearCacheDialog::ClearCacheDialog(std::function<void()> onConfirm, std::function<void()> onCancel,
                                   const QString& sizeText, QWidget* parent)
    : DialogCard(new QWidget, kMaximumWidth, parent)
{
    setObjectName(QStringLiteral("clearCacheDialog"));
    const AppLocalizations& texts = localizations(this);
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(texts.clearCacheTitle(), body));
    m_question = DialogParts::text(texts.clearCacheConfirmation(sizeText), body);
    // Replaces the name DialogParts::text gave the label, which every dialog text built there
    // shares, so the question can be found by its own name.
    m_question->setObjectName(QStringLiteral("clearCacheQuestion"));
    column->addWidget(m_question);

    m_confirm = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::primary, texts.confirmTitle(),
                                              QStringLiteral("confirmButton"), std::move(onConfirm));

    // The text the top bar shows for its cancel style.
    m_cancel = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::secondary, texts.cancelTitle(),
                                             QStringLiteral("cancelButton"), std::move(onCancel));
}

} // namespace kadenzo

/*
 * Fills a card with a title, a body text and two closing buttons, reset added before keep, all in
 * the column that DialogParts sets up on the card's content widget. Each callback is moved into
 * its own button, and the dialog keeps no copy.
 */
#include "widgets/dialogs/reset_progress_confirmation_dialog.h"

#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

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
    // Set after creation, so it replaces the style the label got from title().
    m_title->setTextStyle(Theme::TextStyle::titleLarge);
    column->addWidget(m_title);
    column->addWidget(DialogParts::text(texts.resetProgressBody(), body));

    // Both callbacks have the same type and the constructor takes onKeep first, so swapped
    // arguments would still compile: reset must receive onReset here.
    m_reset = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::primaryGreen,
                                            texts.removeProgressButton(), QStringLiteral("resetButton"),
                                            std::move(onReset));

    m_keep = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::secondaryGreen,
                                           texts.keepProgressButton(), QStringLiteral("keepButton"),
                                           std::move(onKeep));
}

// Creates the dialog without a parent and passes on whether KadenzoDialog showed it.
bool ResetProgressConfirmationDialog::show(QWidget* context, std::function<void()> onKeep,
                                           std::function<void()> onReset)
{
    return KadenzoDialog::show(context,
                               new ResetProgressConfirmationDialog(std::move(onKeep), std::move(onReset)));
}

} // namespace kadenzo

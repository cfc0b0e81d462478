/*
 * Builds the card that asks about deleting a photo and shows it on the navigator of a given
 * widget. The delete button copies its action, closes the card and only then runs the copy; the
 * cancel button just closes.
 */
#include "widgets/dialogs/delete_confirmation_dialog.h"

#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

// The empty body widget goes to DialogCard, which becomes its parent; content() then hands it back
// to be filled. With kUnlimited only the window's width limits the card.
DeleteConfirmationDialog::DeleteConfirmationDialog(std::function<void()> onDelete, QWidget* parent)
    : DialogCard(new QWidget, kUnlimited, parent), m_onDelete(std::move(onDelete))
{
    setObjectName(QStringLiteral("deleteConfirmationDialog"));
    const AppLocalizations& texts = localizations(this);
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(texts.deletePhotoTitle(), body));
    column->addWidget(new AssetImageView(QString::fromLatin1(kIconAsset), QSize(64, 64), body), 0,
                      Qt::AlignHCenter);
    column->addWidget(DialogParts::text(texts.deletePhotoBody(), body));

    m_delete =
        new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::small, texts.deleteButton(), body);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setOnPressed(
        [this]
        {
            // Closed first: the action may open something else.
            const std::function<void()> action = m_onDelete;
            KadenzoDialog::close(this);
            // From here on only the local copy is used: closing may have ended the dialog, and
            // m_onDelete with it.
            if (action)
            {
                action();
            }
        });
    DialogParts::addButton(column, m_delete);

    m_cancel =
        new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::small, texts.cancelTitle(), body);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setOnPressed([this] { KadenzoDialog::close(this); });
    DialogParts::addButton(column, m_cancel);
}

bool DeleteConfirmationDialog::show(QWidget* context, std::function<void()> onDelete, bool barrierDismissible)
{
    // Only the click on the background is up to the caller; Escape keeps its default and closes
    // the dialog.
    DialogShowOptions options;
    options.barrierDismissible = barrierDismissible;
    return KadenzoDialog::show(context, new DeleteConfirmationDialog(std::move(onDelete)), options);
}

} // namespace kadenzo

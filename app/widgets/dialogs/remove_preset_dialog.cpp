/*
 * Fills a card from top to bottom with a title, an icon, an explanation and two closing buttons.
 * The caller's one callback passes from show through the constructor to the remove button.
 */
#include "widgets/dialogs/remove_preset_dialog.h"

#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

RemovePresetConfirmationDialog::RemovePresetConfirmationDialog(std::function<void()> onRemove,
                                                               QWidget* parent)
    : DialogCard(new QWidget, kMaximumWidth, parent)
{
    setObjectName(QStringLiteral("removePresetConfirmationDialog"));
    const AppLocalizations& texts = localizations(this);
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(texts.removeMidiSetupTitle(), body));
    // The alignment centres the icon in the column; without it the layout could stretch the view
    // across the full width.
    column->addWidget(new AssetImageView(QString::fromLatin1(kIconAsset), QSize(64, 64), body), 0,
                      Qt::AlignHCenter);
    column->addWidget(DialogParts::text(texts.removeMidiSetupDescription(), body));
    m_remove = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::primary, texts.removeButton(),
                                             QStringLiteral("removeButton"), std::move(onRemove));
    // The empty callback leaves nothing to run after the dialog closes, so a caller gets no notice
    // of a cancel.
    m_cancel = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::secondary, texts.cancelTitle(),
                                             QStringLiteral("cancelButton"), {});
}

bool RemovePresetConfirmationDialog::show(QWidget* context, std::function<void()> onRemove)
{
    // The removal itself is left to onRemove; nothing here touches the preset.
    return KadenzoDialog::show(context, new RemovePresetConfirmationDialog(std::move(onRemove)));
}

} // namespace kadenzo

/*
 * Fills a card with a title, an explanation and two closing buttons, and puts it on the navigator.
 * The caller's two callbacks travel from show through the constructor into the buttons, so the
 * dialog itself keeps no copy of them.
 */
#include "widgets/dialogs/midi_preset_confirmation_dialog.h"

#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

MidiPresetConfirmationDialog::MidiPresetConfirmationDialog(std::function<void()> onConfirm,
                                                           std::function<void()> onCancel, QWidget* parent)
    : DialogCard(new QWidget, kMaximumWidth, parent)
{
    setObjectName(QStringLiteral("midiPresetConfirmationDialog"));
    const AppLocalizations& texts = localizations(this);
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(texts.leaveMidiSetup(), body));
    column->addWidget(DialogParts::text(texts.leaveMidiSetupDescription(), body));

    m_confirm = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::primary, texts.confirmTitle(),
                                              QStringLiteral("confirmButton"), std::move(onConfirm));

    // Each callback is moved into its button, so neither parameter may be used after these calls.
    m_cancel = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::secondary, texts.cancelTitle(),
                                             QStringLiteral("cancelButton"), std::move(onCancel));
}

bool MidiPresetConfirmationDialog::show(QWidget* context, std::function<void()> onConfirm,
                                        std::function<void()> onCancel)
{
    // The dialog is created without a parent and handed straight to KadenzoDialog::show, whose
    // answer is returned unchanged; no pointer to it is kept here.
    return KadenzoDialog::show(context,
                               new MidiPresetConfirmationDialog(std::move(onConfirm), std::move(onCancel)));
}

} // namespace kadenzo

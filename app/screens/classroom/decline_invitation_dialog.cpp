/*
 * Fills a dialog card with a title, the close glyph, the question and two closing buttons. The
 * confirmation callback passes from show through the constructor into the "Decline" button; the
 * cancel button gets an empty one, so dismissing the dialog that way confirms nothing.
 */
#include "screens/classroom/decline_invitation_dialog.h"

#include "screens/classroom/close_glyph.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

// The base receives an empty widget, and the parts are added to it afterwards through content().
DeclineInvitationDialog::DeclineInvitationDialog(std::function<void()> onConfirm, QWidget* parent)
    : DialogCard(new QWidget, kWidth, parent)
{
    setObjectName(QStringLiteral("declineInvitationDialog"));
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(QStringLiteral("Decline Invitation"), body));
    column->addWidget(new CloseGlyph(body), 0, Qt::AlignHCenter);
    column->addWidget(DialogParts::text(
        QStringLiteral(
            "Are you sure you want to decline this invitation? Your information won't be visible to the "
            "teacher and you won't be part of the classroom."),
        body));
    // The callback is moved into this button, so onConfirm must not be used after this call.
    m_decline =
        DialogParts::addClosingButton(column, this, KadenzoButtonStyle::primary, QStringLiteral("Decline"),
                                      QStringLiteral("declineButton"), std::move(onConfirm));
    m_cancel =
        DialogParts::addClosingButton(column, this, KadenzoButtonStyle::secondary,
                                      localizations(this).cancelTitle(), QStringLiteral("cancelButton"), {});
}

bool DeclineInvitationDialog::show(QWidget* context, std::function<void()> onConfirm)
{
    // The dialog is made without a parent and handed to KadenzoDialog::show, whose result is
    // passed on unchanged.
    return KadenzoDialog::show(context, new DeclineInvitationDialog(std::move(onConfirm)));
}

} // namespace kadenzo

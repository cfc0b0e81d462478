/*
 * Builds the dialog that asks whether to remove a student or an invitation, with one flag,
 * `accepted`, choosing between the two wordings. Callers can go through show(), which creates the
 * dialog and hands it to KadenzoDialog::show; the constructor stacks title, close glyph, question
 * and two buttons in one column. `onConfirm` travels from show() through the constructor into the
 * Remove button, so nothing here calls it directly.
 */
#include "screens/classroom/remove_student_confirmation_dialog.h"

#include "screens/classroom/close_glyph.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

RemoveStudentConfirmationDialog::RemoveStudentConfirmationDialog(std::function<void()> onConfirm,
                                                                 bool accepted, QWidget* parent)
    : DialogCard(new QWidget, kWidth, parent)
{
    setObjectName(QStringLiteral("removeStudentDialog"));
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    m_title = DialogParts::title(
        accepted ? QStringLiteral("Remove Student") : QStringLiteral("Remove Invitation"), body);
    column->addWidget(m_title);
    column->addWidget(new CloseGlyph(body), 0, Qt::AlignHCenter);
    column->addWidget(DialogParts::text(
        accepted
            ? QStringLiteral(
                  "Are you sure you want to remove this student?\n\nA notification will be sent to "
                  "the student.")
            : QStringLiteral("Are you sure you want to remove this invitation? The student will not be able "
                             "to accept your invitation."),
        body));
    // `onConfirm` is moved into this button and must not be used again further down. Cancel gets
    // an empty function in its place, so it has nothing to run.
    m_remove =
        DialogParts::addClosingButton(column, this, KadenzoButtonStyle::primary, QStringLiteral("Remove"),
                                      QStringLiteral("removeButton"), std::move(onConfirm));
    m_cancel =
        DialogParts::addClosingButton(column, this, KadenzoButtonStyle::secondary,
                                      localizations(this).cancelTitle(), QStringLiteral("cancelButton"), {});
}

bool RemoveStudentConfirmationDialog::show(QWidget* context, std::function<void()> onConfirm, bool accepted)
{
    return KadenzoDialog::show(context, new RemoveStudentConfirmationDialog(std::move(onConfirm), accepted));
}

} // namespace kadenzo

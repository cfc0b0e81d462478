/*
 * Builds a notice with a single way on: title, picture, text and a close button, stacked in one
 * column of the card's content widget. The button carries no action, so callers learn nothing from
 * it beyond the dialog closing. show() creates the dialog and hands it to KadenzoDialog.
 */
#include "widgets/classroom/assignment_limit_dialog.h"

#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

AssignmentLimitDialog::AssignmentLimitDialog(QWidget* parent) : DialogCard(new QWidget, kWidth, parent)
{
    setObjectName(QStringLiteral("assignmentLimitDialog"));
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(QStringLiteral("Assignment Limit Reached"), body));
    column->addWidget(new AssetImageView(QString::fromLatin1(kImage), QSize(72, 72), body), 0, Qt::AlignHCenter);
    // The 15 is part of the text and not taken from a constant, so it has to be kept equal to the
    // limit by hand.
    column->addWidget(DialogParts::text(QStringLiteral("You\u2019ve reached the maximum of 15 assignments per student. "
                                                       "Please review existing tasks or consider replacing others."),
                                        body));
    m_close = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::secondary,
                                            localizations(this).closeTitle(), QStringLiteral("closeButton"), {});
}

bool AssignmentLimitDialog::show(QWidget* context)
{
    return KadenzoDialog::show(context, new AssignmentLimitDialog);
}

} // namespace kadenzo

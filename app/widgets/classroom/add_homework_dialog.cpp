/*
 * Builds the confirmation as one column in the card's content widget: title, picture, text, then
 * the two buttons. The action given by the caller is moved into the "Add" button, while cancel
 * gets an empty one, so the dialog itself keeps no copy and no result. show() is the short way in:
 * it creates the dialog and hands it to KadenzoDialog.
 */
#include "widgets/classroom/add_homework_dialog.h"

#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

AddHomeworkDialog::AddHomeworkDialog(std::function<void()> onConfirm, QWidget* parent)
    : DialogCard(new QWidget, kWidth, parent)
{
    setObjectName(QStringLiteral("addHomeworkDialog"));
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(QStringLiteral("Add Homework"), body));
    column->addWidget(new AssetImageView(QString::fromLatin1(kImage), QSize(72, 72), body), 0, Qt::AlignHCenter);
    column->addWidget(DialogParts::text(
        QStringLiteral("Are you sure you want to add new homework for this student? Adding new homework will "
                       "archive the previous assignment.\n\nA notification will be sent to the student."),
        body));
    // onConfirm is moved from here and must not be used further down in the constructor.
    m_add = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::primary, QStringLiteral("Add"),
                                          QStringLiteral("addButton"), std::move(onConfirm));
    // The empty action makes this button close the dialog and do nothing else.
    m_cancel = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::secondary,
                                             localizations(this).cancelTitle(), QStringLiteral("cancelButton"), {});
}

bool AddHomeworkDialog::show(QWidget* context, std::function<void()> onConfirm)
{
    return KadenzoDialog::show(context, new AddHomeworkDialog(std::move(onConfirm)));
}

} // namespace kadenzo

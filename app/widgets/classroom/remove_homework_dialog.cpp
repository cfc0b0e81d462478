/*
 * Builds the confirmation shown before a homework is removed and passes its two callbacks along
 * different paths. The confirming one is tied to the Remove button, while the closing one goes to
 * KadenzoDialog with the dialog itself. The dialog knows nothing of the homework or the model;
 * what removal means is up to the caller's callback.
 */
#include "widgets/classroom/remove_homework_dialog.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// The toolkit's close glyph, 72 large, in dark grey.
class CloseGlyph : public QWidget
{
public:
    // The fixed 72 is repeated in paintEvent, so both must change together.
    explicit CloseGlyph(QWidget* parent) : QWidget(parent) { setFixedSize(72, 72); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::darkText, 6.0, Qt::SolidLine, Qt::SquareCap));
        // The inset is 20.88, so both strokes run between 20.88 and 51.12 on each axis and cross
        // in the middle.
        const double inset = 72 * 0.29;
        painter.drawLine(QPointF(inset, inset), QPointF(72 - inset, 72 - inset));
        painter.drawLine(QPointF(72 - inset, inset), QPointF(inset, 72 - inset));
    }
};
} // namespace

RemoveHomeworkDialog::RemoveHomeworkDialog(std::function<void()> onConfirm, QWidget* parent)
    : DialogCard(new QWidget, kWidth, parent)
{
    setObjectName(QStringLiteral("removeHomeworkDialog"));
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(QStringLiteral("Remove Homework"), body));
    column->addWidget(new CloseGlyph(body), 0, Qt::AlignHCenter);
    column->addWidget(DialogParts::text(
        QStringLiteral("Are you sure you want to remove this assignment? When the assignment is removed, it will no "
                       "longer appear in your students' assignment overview, and you will not be able to track the "
                       "activity for this assignment anymore."),
        body));
    // The buttons stand in the order they are added, Remove above cancel.
    m_remove = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::primary, QStringLiteral("Remove"),
                                             QStringLiteral("removeButton"), std::move(onConfirm));
    // The empty callback means that cancelling has no effect beyond closing.
    m_cancel = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::secondary,
                                             localizations(this).cancelTitle(), QStringLiteral("cancelButton"), {});
}

bool RemoveHomeworkDialog::show(QWidget* context, std::function<void()> onConfirm, std::function<void()> closed)
{
    // The closing callback is not bound to a button, so it does not depend on which one was
    // pressed.
    return KadenzoDialog::show(context, new RemoveHomeworkDialog(std::move(onConfirm)), {}, std::move(closed));
}

} // namespace kadenzo

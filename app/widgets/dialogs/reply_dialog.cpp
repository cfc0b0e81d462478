/*
 * Shows a bottom sheet with a top bar and a single action, removing a reply. A press on the row
 * goes to run, which has the HomeworkModel in this widget's scope remove m_replyId and then closes
 * the sheet; the bar's close button closes it without touching the model.
 */
#include "widgets/dialogs/reply_dialog.h"

#include "models/state/homework_model.h"
#include "utils/context/model_scope.h"
#include "utils/styles/theme.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/dialogs/sheet_action_list.h"
#include "widgets/dialogs/sheet_action_row.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/page_scaffold.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kRadius = 20;

} // namespace

ReplyDialog::ReplyDialog(const QString& replyId, QWidget* parent) : QWidget(parent), m_replyId(replyId)
{
    setObjectName(QStringLiteral("replyDialog"));
    PageScaffoldOptions options;
    options.title = QStringLiteral("Reply");
    options.implyBackButton = false;
    options.rightStyle = TopBarStyle::close;
    options.onRightPressed = [this] { KadenzoDialog::close(this); };
    options.backgroundColor = Qt::transparent; // the sheet draws its rounded top
    m_scaffold = new PageScaffold(nullptr, options, this);
    // The scaffold has no page of its own here and serves only as the top bar, so it is held to
    // that height.
    m_scaffold->setFixedHeight(PageScaffold::kTopBarHeight);

    auto* list = new SheetActionList(this);
    m_removeRow = new SheetActionRow(
        QString::fromLatin1(kRemoveIcon), QStringLiteral("Remove"),
        [this] { run(ReplyDialogAction::remove); }, list);
    m_removeRow->setObjectName(QStringLiteral("replyActionRemove"));
    list->layout()->addWidget(m_removeRow);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(8);
    column->addWidget(m_scaffold);
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(16, 0, 16, 0);
    inset->addWidget(list);
    column->addLayout(inset);
}

bool ReplyDialog::show(QWidget* context, const QString& replyId)
{
    DialogShowOptions options;
    options.bottomSheet = true;
    return KadenzoDialog::show(context, new ReplyDialog(replyId), options);
}

QWidget* ReplyDialog::actionRow(ReplyDialogAction action) const
{
    return action == ReplyDialogAction::remove ? m_removeRow : nullptr;
}

QSize ReplyDialog::sizeHint() const
{
    // Mirrors the column set up in the constructor: bar, 8 of spacing, one row, 24 of bottom
    // margin. A second row or a changed margin must be added here too.
    return {400, PageScaffold::kTopBarHeight + 8 + SheetActionRow::kHeight + 24};
}

void ReplyDialog::run(ReplyDialogAction action)
{
    if (action != ReplyDialogAction::remove)
    {
        return;
    }
    // Removing the reply may set off listeners that destroy this sheet. The guarded pointer then
    // turns null, and close is not called on a dead object. Without a model nothing is removed,
    // but the sheet still closes.
    QPointer<ReplyDialog> self(this);
    if (auto* homework = ModelScope::modelsFor(this).get<HomeworkModel>())
    {
        homework->removeReply(m_replyId);
    }
    if (self)
    {
        KadenzoDialog::close(this);
    }
}

void ReplyDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    // The shape runs one radius past the bottom edge, so its lower curves are clipped and only the
    // top corners look round: at height 200 it ends at 220, and the lower curves begin at 200.
    sheet.addRoundedRect(QRectF(0, 0, width(), height() + kRadius), kRadius, kRadius);
    painter.fillPath(sheet, Theme::pageBackground);
}

} // namespace kadenzo

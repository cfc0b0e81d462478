#include "widgets/dialogs/reply_dialog.h"

#include "models/state/homework_model.h"
#include "utils/context/model_scope.h"
#include "utils/styles/theme.h"
#include "widgets/dialogs/dialog_card.h"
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
constexpr int kRowHeight = 52;
constexpr int kRadius = 20;

// One entry of the sheet: icon and blue text, dims while pressed.
class ReplyActionRow : public QWidget
{
public:
    ReplyActionRow(const QString& icon, const QString& text, std::function<void()> action, QWidget* parent)
        : QWidget(parent), m_text(text), m_action(std::move(action))
    {
        setFixedHeight(kRowHeight);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(12);
        row->addWidget(new AssetImageView(icon, QSize(20, 20), this));
        row->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setOpacity(m_down ? 0.4 : 1);
        painter.setFont(Theme::font(Theme::TextStyle::bodyLarge, 1));
        painter.setPen(Theme::accentBlue);
        painter.drawText(rect().adjusted(16 + 20 + 12, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }
    void mousePressEvent(QMouseEvent*) override
    {
        m_down = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool wasDown = m_down;
        m_down = false;
        update();
        if (wasDown && rect().contains(event->position().toPoint()) && m_action)
        {
            const std::function<void()> action = m_action;
            action();
        }
    }

private:
    QString m_text;
    std::function<void()> m_action;
    bool m_down = false;
};

// The rounded list with a thin divider before every row but the first.
class ActionList : public QWidget
{
public:
    explicit ActionList(QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::card);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        const QList<QWidget*> rows = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (int i = 1; i < rows.size(); ++i)
        {
            painter.fillRect(QRectF(16, rows[i]->y() - 1, width() - 32, 1), Theme::divider);
        }
    }
};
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
    m_scaffold->setFixedHeight(PageScaffold::kTopBarHeight);

    auto* list = new ActionList(this);
    m_removeRow = new ReplyActionRow(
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
    return {400, PageScaffold::kTopBarHeight + 8 + kRowHeight + 24};
}

void ReplyDialog::run(ReplyDialogAction action)
{
    if (action != ReplyDialogAction::remove)
    {
        return;
    }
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
    sheet.addRoundedRect(QRectF(0, 0, width(), height() + kRadius), kRadius, kRadius);
    painter.fillPath(sheet, Theme::pageBackground);
}

} // namespace kadenzo

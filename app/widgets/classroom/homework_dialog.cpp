/*
 * Builds the action sheet of one homework and turns a tap on a row into a call on the homework
 * model. The active flag, read from the copy taken at construction, decides both which rows exist
 * and whether removal asks first. A row's release handler leads to run(), which calls the model
 * and closes the sheet, or leaves the closing to the callback of the confirmation dialog. The
 * model is held by reference, so it must outlive the sheet and the confirmation opened from it.
 */
#include "widgets/classroom/homework_dialog.h"

#include "models/state/homework_model.h"
#include "utils/styles/theme.h"
#include "widgets/classroom/remove_homework_dialog.h"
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
constexpr int kSheetRowHeight = 52;
constexpr int kSheetRadius = 20;

// One entry of the sheet: icon and blue text, dims while pressed.
class HomeworkActionRow : public QWidget
{
public:
    HomeworkActionRow(const QString& icon, const QString& text, std::function<void()> action, QWidget* parent)
        : QWidget(parent), m_text(text), m_action(std::move(action))
    {
        setFixedHeight(kSheetRowHeight);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->addWidget(new AssetImageView(icon, QSize(20, 20), this));
        row->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The opacity belongs to this painter, so it reaches the text drawn here and not the icon,
        // which is a child widget.
        painter.setOpacity(m_down ? 0.4 : 1);
        painter.setFont(Theme::font(Theme::TextStyle::bodyLarge, 1));
        painter.setPen(Theme::accentBlue);
        // The text starts at 48: the row's left margin of 16, the icon's 20 and a gap of 12. These
        // repeat the constructor's numbers and must change with them.
        painter.drawText(rect().adjusted(16 + 20 + 12, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }
    // The base handler is not called, so the press stays accepted and the matching release comes
    // to this row, even when the pointer has left it.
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
        // A release outside the row drops the press without running anything.
        if (wasDown && rect().contains(event->position().toPoint()) && m_action)
        {
            // The action may close the sheet and destroy this row together with m_action. Calling
            // a local copy keeps the running function alive, and nothing touches the row
            // afterwards.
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
class HomeworkActionList : public QWidget
{
public:
    explicit HomeworkActionList(QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // The gap of one pixel is where paintEvent draws the divider.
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
        // Direct children only, so the icons inside the rows are not counted. They come in
        // creation order, which matches the layout as long as rows are added in the order they are
        // created. With rows 52 high the second starts at y 53 and its divider fills y 52.
        const QList<QWidget*> rows = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (int i = 1; i < rows.size(); ++i)
        {
            painter.fillRect(QRectF(16, rows[i]->y() - 1, width() - 32, 1), Theme::divider);
        }
    }
};
} // namespace

HomeworkDialog::HomeworkDialog(HomeworkModel& model, HomeworkResponse homework, QWidget* parent)
    : QWidget(parent), m_model(model), m_homework(std::move(homework))
{
    setObjectName(QStringLiteral("homeworkDialog"));
    PageScaffoldOptions options;
    options.title = QStringLiteral("Homework");
    options.implyBackButton = false;
    options.rightStyle = TopBarStyle::close;
    options.onRightPressed = [this] { closeIfShown(); };
    options.backgroundColor = Qt::transparent; // the sheet draws its rounded top
    m_scaffold = new PageScaffold(nullptr, options, this);
    m_scaffold->setFixedHeight(PageScaffold::kTopBarHeight);

    auto* list = new HomeworkActionList(this);
    // For an archived homework m_archiveRow stays null, and actions(), actionRow() and sizeHint()
    // all follow from that.
    if (m_homework.active)
    {
        m_archiveRow = new HomeworkActionRow(
            QString::fromLatin1(kArchiveIcon), QStringLiteral("Archive"),
            [this] { run(HomeworkDialogAction::archive); }, list);
        m_archiveRow->setObjectName(QStringLiteral("homeworkActionArchive"));
        list->layout()->addWidget(m_archiveRow);
    }
    m_removeRow = new HomeworkActionRow(
        QString::fromLatin1(kRemoveIcon), QStringLiteral("Remove"), [this] { run(HomeworkDialogAction::remove); },
        list);
    m_removeRow->setObjectName(QStringLiteral("homeworkActionRemove"));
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

bool HomeworkDialog::show(QWidget* context, HomeworkModel& model, const HomeworkResponse& homework)
{
    DialogShowOptions options;
    options.bottomSheet = true;
    // The sheet keeps its own copy of the homework, so the caller's may go away; the model may
    // not.
    return KadenzoDialog::show(context, new HomeworkDialog(model, homework), options);
}

QWidget* HomeworkDialog::actionRow(HomeworkDialogAction action) const
{
    return action == HomeworkDialogAction::archive ? m_archiveRow : m_removeRow;
}

QList<HomeworkDialogAction> HomeworkDialog::actions() const
{
    QList<HomeworkDialogAction> result;
    if (m_archiveRow != nullptr)
    {
        result.append(HomeworkDialogAction::archive);
    }
    result.append(HomeworkDialogAction::remove);
    return result;
}

QSize HomeworkDialog::sizeHint() const
{
    const int rows = int(actions().size());
    // Repeats the constructor's margins and spacing. Below the bar, two rows take 8 + 104 + 1 + 24
    // = 137 pixels, and a single row takes 8 + 52 + 0 + 24 = 84.
    return {400, PageScaffold::kTopBarHeight + 8 + rows * kSheetRowHeight + (rows - 1) + 24};
}

void HomeworkDialog::closeIfShown()
{
    // The close item, a finished action and the confirmation's callback all end here, so the sheet
    // may already be closed when this runs.
    if (KadenzoDialog::isShown(this))
    {
        KadenzoDialog::close(this);
    }
}

void HomeworkDialog::run(HomeworkDialogAction action)
{
    if (action == HomeworkDialogAction::archive)
    {
        // No homework is passed: the model acts on the one it holds as active, not on m_homework.
        m_model.archiveActiveHomework();
        closeIfShown();
        return;
    }
    if (!m_homework.active)
    {
        m_model.removeHomework(m_homework);
        closeIfShown();
        return;
    }
    // Both callbacks can run after this function has returned. The confirming one captures the
    // model and a copy of the homework instead of the sheet, and the closing one reaches the sheet
    // through a QPointer, which turns null if the sheet is destroyed first.
    QPointer<HomeworkDialog> self(this);
    HomeworkModel* model = &m_model;
    const HomeworkResponse homework = m_homework;
    RemoveHomeworkDialog::show(
        this, [model, homework] { model->removeHomework(homework); },
        [self]
        {
            if (self)
            {
                self->closeIfShown();
            }
        });
}

void HomeworkDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    // The shape reaches 20 pixels below the widget, so its lower corners are clipped and only the
    // top looks rounded. At a height of 200 the bottom curve starts just at 200.
    sheet.addRoundedRect(QRectF(0, 0, width(), height() + kSheetRadius), kSheetRadius, kSheetRadius);
    painter.fillPath(sheet, Theme::pageBackground);
}

} // namespace kadenzo

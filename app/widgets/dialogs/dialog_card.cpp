/*
 * Draws the rounded card behind every standard dialog and connects dialogs to the navigator's
 * route stack. The card derives its size from the parent's width and the content's height, and on
 * each resize gives the content the same inset rectangle it paints. Showing hands a widget to the
 * navigator; closing pops it again, but only from the top.
 */
#include "widgets/dialogs/dialog_card.h"

#include "utils/styles/theme.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kadenzo
{

DialogCard::DialogCard(QWidget* content, int maximumWidth, QWidget* parent)
    : QWidget(parent), m_content(content), m_maximumWidth(maximumWidth)
{
    setObjectName(QStringLiteral("dialogCard"));
    content->setParent(this);
}

void DialogCard::setVerticalWindowMargin(int margin)
{
    m_verticalMargin = margin;
    updateGeometry();
}

QRect DialogCard::cardRect() const
{
    return rect().adjusted(kWindowMargin, m_verticalMargin, -kWindowMargin, -m_verticalMargin);
}

QSize DialogCard::sizeHint() const
{
    // As wide as the route lets it be (up to the maximum), as high as its
    // content needs at that width.
    const int available = parentWidget() ? parentWidget()->width() : m_maximumWidth + 2 * kWindowMargin;
    // For a limit of 500, a parent 600 wide gives min(568, 500) = 500 and a hint of 532; one 400
    // wide gives 368 and a hint of 400. A parent narrower than both margins gives 0, not a
    // negative width.
    const int width = std::max(0, std::min(available - 2 * kWindowMargin, m_maximumWidth));
    const int height =
        m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    return {width + 2 * kWindowMargin, height + 2 * m_verticalMargin};
}

void DialogCard::resizeEvent(QResizeEvent* event)
{
    m_content->setGeometry(cardRect());
    QWidget::resizeEvent(event);
}

void DialogCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::pageBackground);
    painter.drawRoundedRect(QRectF(cardRect()), kRadius, kRadius);
}

namespace KadenzoDialog
{

bool show(QWidget* context, QWidget* dialog, const DialogShowOptions& options, Navigator::Closed closed)
{
    // `context` may be the navigator itself, not just a widget inside one.
    Navigator* navigator = qobject_cast<Navigator*>(context);
    if (!navigator)
    {
        navigator = Navigator::of(context);
    }
    if (!navigator)
    {
        delete dialog;
        return false;
    }
    DialogOptions route;
    route.barrierDismissible = options.barrierDismissible;
    route.backDismissible = options.backDismissible;
    route.bottomSheet = options.bottomSheet;
    navigator->showDialog(dialog, route, std::move(closed));
    return true;
}

bool isShown(const QWidget* widget)
{
    Navigator* navigator = Navigator::of(widget);
    // The lowest route is the page under the dialogs, so a single route means that no dialog is
    // open.
    if (!navigator || navigator->routeCount() <= 1)
    {
        return false;
    }
    const QWidget* top = navigator->currentPage();
    return top && (top == widget || top->isAncestorOf(widget));
}

bool close(QWidget* widget)
{
    // pop() takes whatever route is on top, so without this check a covered dialog would close the
    // one above it.
    if (!isShown(widget))
    {
        return false;
    }
    return Navigator::of(widget)->pop();
}

} // namespace KadenzoDialog

} // namespace kadenzo

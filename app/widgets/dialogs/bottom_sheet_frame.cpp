/*
 * Places a widget at the bottom centre of a transparent frame and shows it through the dialog code
 * as a bottom sheet. One size calculation serves both the size hint and the placement on resize.
 */
#include "widgets/dialogs/bottom_sheet_frame.h"

#include "widgets/dialogs/dialog_card.h"
#include "widgets/navigation/navigator.h"

#include <QMouseEvent>

#include <algorithm>

namespace kadenzo
{

BottomSheetFrame::BottomSheetFrame(QWidget* content, std::optional<QSize> exactSize, int width,
                                   QWidget* parent)
    : QWidget(parent), m_content(content), m_exactSize(exactSize), m_width(width)
{
    setObjectName(QStringLiteral("bottomSheetFrame"));
    setAttribute(Qt::WA_TranslucentBackground);
    content->setParent(this);
    // Changing the parent hides a widget, so it has to be shown again.
    content->show();
}

bool BottomSheetFrame::show(QWidget* context, QWidget* content, std::optional<QSize> exactSize, int width)
{
    DialogShowOptions options;
    options.bottomSheet = true;
    return KadenzoDialog::show(context, new BottomSheetFrame(content, exactSize, width), options);
}

QSize BottomSheetFrame::contentSize() const
{
    if (m_exactSize)
    {
        // An exact size is used as it is, even if the frame is narrower.
        return *m_exactSize;
    }
    // Before the first layout the frame's width can be 0, so m_width is used then. With m_width
    // 600, a 400 wide frame gives 400.
    const int width = std::min(m_width, this->width() > 0 ? this->width() : m_width);
    const int height =
        m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    return QSize(width, height);
}

QSize BottomSheetFrame::sizeHint() const
{
    return contentSize();
}

void BottomSheetFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize size = contentSize();
    // In an 800 by 600 frame, content of 600 by 300 lands at (100, 300).
    m_content->setGeometry((width() - size.width()) / 2, height() - size.height(), size.width(),
                           size.height());
}

void BottomSheetFrame::mousePressEvent(QMouseEvent* event)
{
    // Beside the content is the barrier's: a click there closes the sheet as
    // one on the barrier does.
    if (!m_content->geometry().contains(event->position().toPoint()))
    {
        KadenzoDialog::close(this);
    }
    // Accepted in both cases, so the press does not travel on to the parent.
    event->accept();
}

} // namespace kadenzo

/*
 * Calls one callback for the end of the scroll, from three places: the scroll bar's value change,
 * a wheel turn at the end, and scrollToEnd(). The last two exist because a scroll bar emits no
 * value change when it is already at its maximum.
 */
#include "screens/social/social_scroll_area.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kadenzo
{

SocialScrollArea::SocialScrollArea(std::function<void()> onEnd, QWidget* parent)
    : QScrollArea(parent), m_onEnd(std::move(onEnd))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget();
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 16);
    m_column->setSpacing(0);
    placeTransparentBody(this, content);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value)
            {
                if (value >= verticalScrollBar()->maximum() && m_onEnd)
                {
                    m_onEnd();
                }
            });
}

void SocialScrollArea::scrollToEnd()
{
    QScrollBar* bar = verticalScrollBar();
    if (bar->value() == bar->maximum())
    {
        if (m_onEnd)
        {
            m_onEnd();
        }
        return;
    }
    // The value change runs the handler connected in the constructor, so calling m_onEnd here as
    // well would report twice.
    bar->setValue(bar->maximum());
}

void SocialScrollArea::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    // Read before the base class scrolls. Read afterwards, a turn that just arrives at the end
    // would be reported by the value change and again here.
    const bool atEnd = bar->value() >= bar->maximum();
    QScrollArea::wheelEvent(event);
    if (atEnd && event->angleDelta().y() < 0 && m_onEnd)
    {
        m_onEnd();
    }
}

} // namespace kadenzo

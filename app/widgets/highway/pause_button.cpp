/*
 * Draws a round button with two white bars and, on a left click, hands the session's duration and
 * play-along models to the playback model's toggle. It holds no playing state of its own, so the
 * picture is the same whether or not the song runs.
 */
#include "widgets/highway/pause_button.h"

#include "models/state/playback_model.h"
#include "utils/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

PauseButton::PauseButton(const SessionModels& session, int size, QWidget* parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("pauseButton"));
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
}

PauseButton::~PauseButton() = default;

void PauseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::accentBlue);
    painter.drawEllipse(box);
    // At size 94 the box is 90 wide, so the bars are 9 wide and 32.4 high. They span -14.4 to -5.4
    // and 5.4 to 14.4 around the centre.
    const double bar = box.width() * 0.1;
    const double height = box.height() * 0.36;
    const QPointF centre = box.center();
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(centre.x() - bar * 1.6, centre.y() - height / 2, bar, height), 2, 2);
    painter.drawRoundedRect(QRectF(centre.x() + bar * 0.6, centre.y() - height / 2, bar, height), 2, 2);
}

void PauseButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Acting on release lets the user cancel by dragging off the button before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_session.playback)
    {
        m_session.playback->togglePressed(m_session.duration, m_session.playAlong);
    }
}

} // namespace kadenzo

/*
 * Draws one arrow image turned by m_turns, the single value that both the animation and the
 * instant jump write. setExpanded() ignores a repeated state, stops a running turn and then either
 * sets the final angle or animates towards it, and each step only asks for a repaint.
 */
#include "widgets/classroom/disclosure_icon.h"

#include "utils/styles/widget_resources.h"
#include "widgets/classroom/homework_parts.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kadenzo
{

namespace
{
double turnsFor(bool expanded)
{
    // In degrees these are 90 when open and 270 when closed, clockwise.
    return expanded ? 0.25 : 0.75;
}
} // namespace

DisclosureIcon::DisclosureIcon(bool expanded, QWidget* parent)
    : QWidget(parent), m_expanded(expanded), m_turns(turnsFor(expanded)),
      m_animation(new QVariantAnimation(this))
{
    setFixedSize(sizeHint());
    // Clicks pass through to the widget beneath, so the arrow does not block a tap on its box.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setDuration(kAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                m_turns = value.toDouble();
                update();
            });
}

void DisclosureIcon::setExpanded(bool expanded, bool animated)
{
    if (expanded == m_expanded)
    {
        return;
    }
    m_expanded = expanded;
    // Stopped before the jump as well, or a turn still running would overwrite the final angle.
    m_animation->stop();
    if (!animated)
    {
        m_turns = turnsFor(expanded);
        update();
        return;
    }
    // Starts from the angle shown now, so a change in mid-turn goes back without a leap.
    m_animation->setStartValue(m_turns);
    m_animation->setEndValue(turnsFor(expanded));
    m_animation->start();
}

void DisclosureIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage image =
        loadAssetImage(QString::fromLatin1(HomeworkParts::kDisclosureIcon), devicePixelRatioF());
    if (image.isNull())
    {
        return;
    }
    // The size in logical units: 40 pixels at a ratio of 2 draw 20 wide.
    const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
    // The origin moves to the middle before the rotation, so the image turns about its own centre.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_turns * 360.0);
    painter.drawImage(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), image);
}

} // namespace kadenzo

#include "widgets/courses/chapter_drum_head_widget.h"

#include "utils/theme.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace kadenzo
{

ChapterDrumHeadWidget::ChapterDrumHeadWidget(const Chapter& chapter, bool earned, QWidget* parent)
    : QWidget(parent), m_chapter(chapter), m_earned(earned)
{
    setObjectName(QStringLiteral("chapterDrumHead"));
    setFixedSize(sizeHint());
}

void ChapterDrumHeadWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QPointF centre = box.center();
    const double radius = box.width() / 2;
    const QColor rim = m_earned ? QColor(0xC8, 0xA9, 0x00) : Theme::divider;
    const QColor skin = m_earned ? QColor(0xFF, 0xF6, 0xD5) : Theme::card;
    painter.setPen(Qt::NoPen);
    painter.setBrush(rim);
    painter.drawEllipse(centre, radius, radius);
    QRadialGradient head(centre, radius - 8);
    head.setColorAt(0, Qt::white);
    head.setColorAt(1, skin);
    painter.setBrush(head);
    painter.drawEllipse(centre, radius - 8, radius - 8);
    // The lugs around the rim, turned with the head.
    painter.setBrush(m_earned ? QColor(0x91, 0x71, 0x00) : Theme::disabled);
    for (int lug = 0; lug < 8; ++lug)
    {
        const double angle = (lug * 45.0 + m_turn) * M_PI / 180.0;
        painter.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * (radius - 4), 2.5, 2.5);
    }
}

AnimatedChapterDrumHeadWidget::AnimatedChapterDrumHeadWidget(const Chapter& chapter, QWidget* parent)
    : ChapterDrumHeadWidget(chapter, true, parent)
{
    m_animation.setParent(this);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(360.0);
    m_animation.setDuration(1000);
    m_animation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                m_turn = value.toDouble();
                update();
            });
}

void AnimatedChapterDrumHeadWidget::showEvent(QShowEvent* event)
{
    ChapterDrumHeadWidget::showEvent(event);
    if (m_animation.state() == QAbstractAnimation::Stopped && m_animation.currentTime() == 0)
    {
        m_animation.start();
    }
}

} // namespace kadenzo

/*
 * Drives one value from 0 to 1 and derives the mark's size, its opacity and the ring from it when
 * painting. The first showEvent() starts the animation, whose ticks go through setValue(), which
 * stores the value and asks for a repaint.
 */
#include "widgets/account/checkmark_animation_widget.h"

#include "utils/painters/checkmark_circle_painter.h"
#include "utils/styles/widget_resources.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace kadenzo
{

namespace
{
constexpr double kSquare = 104.0;
const QString kMark = QStringLiteral("assets/images/account/checkmark-done.png");
} // namespace

CheckmarkAnimationWidget::CheckmarkAnimationWidget(QWidget* parent)
    : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("CheckmarkAnimationWidget"));
    setMinimumSize(104, 104);
    m_animation->setDuration(1000);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setValue(value.toDouble()); });
}

void CheckmarkAnimationWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_started)
    {
        // Stays set, so hiding the widget and showing it again does not replay the animation.
        m_started = true;
        m_animation->start();
    }
}

void CheckmarkAnimationWidget::setValue(double value)
{
    if (value == m_value)
    {
        return;
    }
    m_value = value;
    update();
}

QSizeF CheckmarkAnimationWidget::markSize() const
{
    // The scale runs from 0.5 to 1: a value of 0.5 gives 0.75, a mark of 43.5 by 33.
    const double scale = 0.5 + m_value / 2.0;
    return {58.0 * scale, 44.0 * scale};
}

void CheckmarkAnimationWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Centres the 104-pixel square; a widget 204 wide starts it at 50.
    painter.translate((width() - kSquare) / 2.0, (height() - kSquare) / 2.0);
    const QSizeF mark = markSize();
    if (m_value > 0.0)
    {
        const QImage image = loadAssetImage(kMark, devicePixelRatioF());
        painter.setOpacity(m_value);
        painter.drawImage(
            QRectF(QPointF((kSquare - mark.width()) / 2.0, (kSquare - mark.height()) / 2.0), mark), image);
        // The ring is drawn at full opacity; only the mark fades.
        painter.setOpacity(1.0);
    }
    if (m_value > 0.0)
    {
        CheckmarkCirclePainter(m_value).paint(painter, QSizeF(kSquare, kSquare));
    }
}

} // namespace kadenzo

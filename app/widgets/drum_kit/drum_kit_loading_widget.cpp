/*
 * Shows the drum kit with a fade and a progress ring while a kit loads, and swaps it for the
 * finger pads when finger drumming is on. The constructor stacks the kit area above the pads and
 * subscribes to the kit model; refresh() turns the model's state into visibility, a fade target
 * and a repaint request. The fade reaches the kit through the kitOpacity property, while
 * paintEvent() reads the model again and draws the ring.
 */
#include "widgets/drum_kit/drum_kit_loading_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/drum_kit/finger_drum_pad_desktop.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace kadenzo
{

void paintDrumKitProgress(QPainter& painter, QSizeF size, double progress)
{
    const double w = size.width();
    QRectF circle(0, 0, w, w);
    circle.moveCenter(QPointF(w / 2, size.height() / 2));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock: 90 * 16
    // is the top and a negative span runs clockwise. A progress of 0.25 gives a span of -1440,
    // which ends at three o'clock.
    const int start = 90 * 16;
    const int span = -int(std::round(progress * 360 * 16));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft shadow 3 px below the ring.
    for (int i = 4; i >= 1; --i)
    {
        painter.setPen(QPen(QColor(0, 0, 0, 0xBB / 6), 5 + 2 * i, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(circle.translated(0, 3), start, span);
    }
    painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(circle, start, span);
    painter.restore();
}

DrumKitLoadingWidget::DrumKitLoadingWidget(ModelRegistry& models, double scale,
                                           std::optional<double> windowWidth, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("drumKitLoadingWidget"));
    m_drumKit = models.get<DrumKitModel>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_kitArea = new QWidget(this);
    auto* kitLayout = new QVBoxLayout(m_kitArea);
    kitLayout->setContentsMargins(0, 0, 0, 0);
    kitLayout->setSpacing(0);
    // Below a scale of 1.0 the kit gets no space around it and is still built at 1.0; a scale of
    // 1.5 is passed on and adds the spacing.
    if (scale >= 1.0)
    {
        kitLayout->addSpacing(64);
    }
    DrumKitWidget::Options options;
    options.windowWidth = windowWidth;
    m_kit = new DrumKitWidget(models, scale >= 1.0 ? scale : 1.0, std::move(options), m_kitArea);
    kitLayout->addWidget(m_kit, 0, Qt::AlignHCenter);
    if (scale >= 1.0)
    {
        kitLayout->addSpacing(24);
    }
    // The kit paints its own fade: a graphics effect on a widget away from
    // the canvas's top-left corner draws it displaced in the scaled canvas.
    // A kit that is in when the view is made shows in full.
    m_kit->setOpacity(m_targetOpacity);
    m_fadeAnimation = new QPropertyAnimation(this, "kitOpacity", this);
    m_fadeAnimation->setDuration(300);
    m_pads = new FingerDrumPadDesktop(models, this);
    layout->addWidget(m_kitArea);
    layout->addWidget(m_pads, 1);
    if (m_drumKit)
    {
        connect(m_drumKit, &StateModel::changed, this, &DrumKitLoadingWidget::refresh);
    }
    refresh();
}

double DrumKitLoadingWidget::kitOpacity() const
{
    return m_kit->opacity();
}

void DrumKitLoadingWidget::setKitOpacity(double opacity)
{
    m_kit->setOpacity(opacity);
}

bool DrumKitLoadingWidget::loading() const
{
    // True while pre-loading too, though the ring is drawn in the loading state alone.
    return m_drumKit && m_drumKit->selection() != DrumKitSelection::loaded;
}

double DrumKitLoadingWidget::progress() const
{
    return m_drumKit ? m_drumKit->progress() : 0.0;
}

void DrumKitLoadingWidget::refresh()
{
    const bool fingerDrumming = m_drumKit && m_drumKit->fingerDrummingEnabled();
    m_kitArea->setVisible(!fingerDrumming);
    m_pads->setVisible(fingerDrumming);
    double target = 1.0;
    if (m_drumKit && m_drumKit->selection() == DrumKitSelection::loading)
    {
        target = 0.0;
    }
    else if (m_drumKit && m_drumKit->selection() == DrumKitSelection::preLoading)
    {
        target = 0.5;
    }
    // Compared with the last target, not the current opacity, so repeated model changes during a
    // load do not restart a running fade. A new target starts from the opacity reached: a fade-out
    // cut off at 0.4 climbs from 0.4.
    if (target != m_targetOpacity)
    {
        m_targetOpacity = target;
        m_fadeAnimation->stop();
        m_fadeAnimation->setStartValue(m_kit->opacity());
        m_fadeAnimation->setEndValue(target);
        m_fadeAnimation->start();
    }
    // Only the ring is this view's own; the kit and the pads repaint
    // themselves.
    const bool ring = m_drumKit && m_drumKit->selection() == DrumKitSelection::loading;
    // Held at 0 without a ring, so progress reported in other states causes no repaint.
    const double progress = ring ? m_drumKit->progress() : 0.0;
    if (ring != m_ringShown || progress != m_ringProgress)
    {
        m_ringShown = ring;
        m_ringProgress = progress;
        update();
    }
}

void DrumKitLoadingWidget::paintEvent(QPaintEvent*)
{
    // Qt paints a widget before its children, so the ring lies beneath the kit and shows through
    // as the kit fades to 0.
    if (!m_drumKit || m_drumKit->selection() != DrumKitSelection::loading || !m_kitArea->isVisible())
    {
        return;
    }
    QPainter painter(this);
    QRectF ring(0, 0, 50, 50);
    ring.moveCenter(m_kitArea->geometry().center());
    painter.translate(ring.topLeft());
    paintDrumKitProgress(painter, ring.size(), m_drumKit->progress());
}

} // namespace kadenzo

/*
 * Fades a panel by painting a picture of what lies behind it on top of it, with changing opacity.
 * setShown() picks the direction, the controller's signals run stepped(), and stepped() settles
 * whether the panel and the veil are visible. paintEvent() reads the fade's value when it draws.
 * An event filter on the panel keeps the veil at the same place and above it.
 */
#include "widgets/hardware/panel_fade_veil.h"

#include "services/clock/animation_controller.h"

#include <QEvent>
#include <QPainter>

#include <chrono>

namespace kadenzo
{

// The panel must not be null, as its parent becomes the veil's parent. The start value is set
// before the signals are connected, and the closing stepped() applies it.
PanelFadeVeil::PanelFadeVeil(QWidget* panel, QWidget* backdrop, QColor backdropColor, bool shown,
                             FrameTicker* ticker, int durationMs)
    : QWidget(panel->parentWidget()), m_panel(panel), m_backdrop(backdrop), m_backdropColor(backdropColor),
      m_fade(new AnimationController(std::chrono::milliseconds(durationMs), ticker, this)), m_shown(shown)
{
    setObjectName(QStringLiteral("panelFadeVeil"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade->setValue(shown ? 1.0 : 0.0);
    hide();
    follow();
    panel->installEventFilter(this);
    connect(m_fade, &AnimationController::valueChanged, this, &PanelFadeVeil::stepped);
    connect(m_fade, &AnimationController::statusChanged, this, &PanelFadeVeil::stepped);
    stepped();
}

void PanelFadeVeil::setShown(bool shown)
{
    if (shown == m_shown)
    {
        return;
    }
    m_shown = shown;
    if (shown)
    {
        m_fade->forward();
    }
    else
    {
        m_fade->reverse();
    }
    stepped();
}

double PanelFadeVeil::opacity() const
{
    return m_fade->value();
}

void PanelFadeVeil::stepped()
{
    if (!m_panel)
    {
        return;
    }
    const double value = m_fade->value();
    // In a fade-out m_shown is already false, so the value alone keeps the panel visible until it
    // reaches 0.
    m_panel->setVisible(m_shown || value > 0.0);
    // isHidden() looks at the widget's own flag, so the result does not depend on a parent being
    // on screen yet.
    const bool veiled = !m_panel->isHidden() && value < 1.0;
    if (veiled && isHidden())
    {
        follow();
        show();
        raise();
    }
    else if (!veiled && !isHidden())
    {
        hide();
    }
    if (veiled)
    {
        update();
    }
}

void PanelFadeVeil::follow()
{
    if (m_panel)
    {
        setGeometry(m_panel->geometry());
    }
}

bool PanelFadeVeil::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel)
    {
        switch (event->type())
        {
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            break;
        case QEvent::ZOrderChange:
            // Whoever raises the panel leaves the veil under it.
            if (!isHidden())
            {
                raise();
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PanelFadeVeil::paintEvent(QPaintEvent*)
{
    const double veil = 1.0 - opacity();
    if (veil <= 0.0 || !m_backdrop)
    {
        return;
    }
    QPainter painter(this);
    // The backdrop as one picture on whole pixels of the device drawn on
    // (the canvas may scale), so it lies over the panel as sharp as it
    // shows beside it, and the colour and the drawing fade as one.
    const QTransform device = painter.deviceTransform();
    // Rounds outwards to whole pixels: at a scale of 1.5, a veil 101 wide that starts at pixel 0
    // covers 151.5 and gets a picture 152 wide.
    const QRect pixels = device.mapRect(QRectF(rect())).toAlignedRect();
    if (pixels.isEmpty())
    {
        return;
    }
    QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(m_backdropColor);
    {
        QPainter layer(&picture);
        layer.setRenderHints(painter.renderHints());
        layer.setWorldTransform(device * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        layer.setClipRect(rect());
        // The backdrop's origin in the veil's coordinates: with the backdrop at (0, 0) and the
        // veil at (40, 300) in the window, this is (-40, -300).
        const QPoint at = m_backdrop->mapTo(window(), QPoint()) - mapTo(window(), QPoint());
        m_backdrop->render(&layer, at, QRegion(), QWidget::DrawChildren);
    }
    painter.setOpacity(veil);
    painter.drawImage(device.inverted().mapRect(QRectF(pixels)), picture);
}

} // namespace kadenzo

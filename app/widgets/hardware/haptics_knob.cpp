/*
 * Maps haptics levels to texts, assets and knob positions, and paints a round knob whose ring
 * fills as its value grows. The value is a fraction of a turn measured from 135°, at the lower
 * left. HapticsKnob takes it from the animation controller, or from its level when there is none,
 * and gives it to a new HapticsKnobPainter on each repaint. The level text is a separate child
 * label, set apart from the knob's movement. A press only emits a signal; the level changes
 * through setLevel().
 */
#include "widgets/hardware/haptics_knob.h"

#include "services/clock/animation_controller.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/styled_label.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

namespace kadenzo
{

namespace HapticsTypeContent
{
HapticsType next(HapticsType type)
{
    switch (type)
    {
    case HapticsType::off:
        return HapticsType::low;
    case HapticsType::low:
        return HapticsType::medium;
    case HapticsType::medium:
        return HapticsType::high;
    case HapticsType::high:
        return HapticsType::off;
    }
    // Reached only by a value outside the enumerators; it falls back to off.
    return HapticsType::off;
}

QString name(HapticsType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case HapticsType::off:
        return texts.offShort().toUpper();
    case HapticsType::low:
        return texts.lowShort().toUpper();
    case HapticsType::medium:
        return texts.mediumShort().toUpper();
    case HapticsType::high:
        return texts.highShort().toUpper();
    }
    return {};
}

double knobPosition(HapticsType type)
{
    // Uses the enumerator's number, so reordering the enum would move the knob. Number 1 gives
    // 0.25 and number 3 gives 0.75, the value at which the ring is full.
    return int(type) / 4.0;
}

QString vibrationAsset(HapticsType type)
{
    switch (type)
    {
    case HapticsType::off:
        return {};
    case HapticsType::low:
        return QStringLiteral("assets/images/hardware/vibration-soft.zip");
    case HapticsType::medium:
        return QStringLiteral("assets/images/hardware/vibration-medium.zip");
    case HapticsType::high:
        return QStringLiteral("assets/images/hardware/vibration-hard.zip");
    }
    return {};
}
} // namespace HapticsTypeContent

namespace
{
const QColor kGrey(0xC9, 0xC9, 0xC9);
const QColor kBlue(0x00, 0x7F, 0xD5);
constexpr double kStartAngle = 135.0;

QPointF polar(QPointF centre, double radius, double degrees)
{
    // With y pointing down, growing angles turn clockwise on screen: 90° is below the centre and
    // 135° at the lower left.
    const double radians = degrees * M_PI / 180.0;
    return centre + QPointF(radius * std::cos(radians), radius * std::sin(radians));
}

// A soft shadow under a circle, as a raised surface of elevation 10 casts it.
void circleShadow(QPainter& painter, QPointF centre, double radius)
{
    // Elevation 10 casts a soft edge of about 4 beyond the circle, a little
    // lower than it.
    const double blur = 4.0;
    const QPointF at = centre + QPointF(0, 1.5);
    QRadialGradient shadow(at, radius + blur);
    // The gradient runs to the blurred edge, so the circle's own edge lies at this fraction:
    // radius 32.5 gives 32.5 / 36.5, about 0.89. The clamp below keeps the stop from going
    // negative for very small circles.
    const double inner = radius / (radius + blur);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 0));
    shadow.setColorAt(std::max(0.0, inner - 0.15), QColor(0, 0, 0, int(255 * 0.8 * 0.30)));
    shadow.setColorAt(inner, QColor(0, 0, 0, int(255 * 0.8 * 0.18)));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    // The gradient stays set as the brush and the pen stays off, so callers set their own brush
    // before drawing the next shape.
    painter.setBrush(shadow);
    painter.drawEllipse(at, radius + blur, radius + blur);
}
} // namespace

double HapticsKnobPainter::pointerAngle(double value)
{
    // Wraps past a full turn: 0.5 gives 315°, while 0.75 gives 405°, returned as 45°.
    return std::fmod(kStartAngle + value * 360.0, 360.0);
}

int HapticsKnobPainter::litSegments(double value)
{
    int lit = 0;
    const double end = kStartAngle + value * 360.0;
    for (int i = 0; i < 24; ++i)
    {
        // The ring is divided into 24 steps of 15°. Steps 3 to 8 span 45° to 135°, the gap at the
        // bottom, which leaves 18 segments.
        if (i >= 3 && i <= 8)
        {
            continue;
        }
        // Angles from the sector's start, clockwise.
        const double middle = std::fmod((i + 0.5) * 15.0 - kStartAngle + 360.0, 360.0) + kStartAngle;
        // Middles are unwrapped to start at 135°, so they can be compared with an end beyond 360°.
        // At 0.25 the end is 225° and the middles 142.5° to 217.5° lie before it: 6 segments. At
        // 0.75 the end is 405° and 18 are lit.
        lit += middle < end ? 1 : 0;
    }
    return lit;
}

void HapticsKnobPainter::paint(QPainter& painter, QSizeF size) const
{
    const double w = size.width();
    const QPointF c(w / 2.0, w / 2.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(QPen(kGrey, 1));
    painter.drawLine(QPointF(14, 14), QPointF(22, 22));
    painter.drawLine(QPointF(w - 14, 14), QPointF(w - 22, 22));
    painter.drawLine(QPointF(22, w - 22), QPointF(14, w - 14));
    painter.drawLine(QPointF(w - 22, w - 22), QPointF(w - 14, w - 14));

    // Qt's arcs turn counter-clockwise: the angles are negated.
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    // drawArc() counts in sixteenths of a degree, hence the factor 16; arcTo() below takes whole
    // degrees. The 270° sweep runs from the lower left over the top to the lower right.
    painter.drawArc(QRectF(6, 6, w - 12, w - 12), int(-kStartAngle * 16), int(-270 * 16));

    QPainterPath sector;
    // At zero the sector stays empty and the blue pass is skipped.
    if (m_value > 0.0)
    {
        sector.moveTo(c);
        sector.arcTo(QRectF(0, 0, w, w), -kStartAngle, -m_value * 360.0);
        sector.closeSubpath();
    }
    const double outer = w / 2.0 - 10;
    const double inner = w / 2.0 - 20;
    // The segments as one path: filled grey once, and blue once inside the
    // level's sector.
    QPainterPath ring;
    for (int i = 0; i < 24; ++i)
    {
        if (i >= 3 && i <= 8)
        {
            continue;
        }
        // Trimming 5 % at each end leaves 13.5° per segment and 1.5° between neighbours.
        const double from = (i + 0.05) * 15.0;
        const double to = (i + 0.95) * 15.0;
        ring.moveTo(polar(c, outer, from));
        ring.quadTo(polar(c, w / 2.0 - 9.25, (i + 0.5) * 15.0), polar(c, outer, to));
        ring.lineTo(polar(c, inner, to));
        ring.lineTo(polar(c, inner, from));
        ring.closeSubpath();
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGrey);
    painter.drawPath(ring);
    if (!sector.isEmpty())
    {
        painter.save();
        // Clipping colours a segment partly blue while the value moves through it, whereas
        // litSegments() counts whole segments by their middle. The save and restore confine the
        // clip to this pass.
        painter.setClipPath(sector, Qt::IntersectClip);
        painter.setBrush(kBlue);
        painter.drawPath(ring);
        painter.restore();
    }

    // Drawn after the ring, so the shadow falls on the segments and the body covers their straight
    // inner edges.
    circleShadow(painter, c, inner);
    painter.setBrush(QColor(0xEF, 0xEF, 0xEF));
    painter.drawEllipse(c, inner, inner);
    circleShadow(painter, c, 11);

    const double angle = kStartAngle + m_value * 360.0;
    QPainterPath pointer;
    pointer.moveTo(polar(c, 30, angle));
    // The base spans 0.03 of a turn, 10.8°, to each side of the tip. The disc of radius 22 drawn
    // last covers the base's straight edge.
    pointer.lineTo(polar(c, 22, kStartAngle + (m_value - 0.03) * 360.0));
    pointer.lineTo(polar(c, 22, kStartAngle + (m_value + 0.03) * 360.0));
    pointer.closeSubpath();
    painter.setBrush(kBlue);
    painter.drawPath(pointer);
    painter.setBrush(QColor(0xF8, 0xF8, 0xF8));
    painter.drawEllipse(c, 22, 22);
    painter.restore();
}

HapticsKnob::HapticsKnob(HapticsType level, AnimationController* animation, QWidget* parent)
    : QWidget(parent), m_level(level), m_animation(animation)
{
    setObjectName(QStringLiteral("HapticsKnob"));
    setFixedSize(HapticsKnobPainter::kSide, HapticsKnobPainter::kSide);
    setCursor(Qt::PointingHandCursor);
    m_label = new StyledLabel(Theme::TextStyle::bodySmall, this);
    m_label->setObjectName(QStringLiteral("hapticsLevel"));
    m_label->setColor(Theme::darkText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(rect());
    // The label covers the whole knob, so without this it would be the target of the presses meant
    // for the knob.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setText(HapticsTypeContent::name(level));
    if (m_animation)
    {
        connect(m_animation, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }
}

void HapticsKnob::setLevel(HapticsType level)
{
    // With a controller, the ring and pointer keep following its value; only the text changes
    // here.
    m_level = level;
    m_label->setText(HapticsTypeContent::name(level));
}

QString HapticsKnob::label() const
{
    return m_label->text();
}

double HapticsKnob::value() const
{
    // m_animation is a QPointer and becomes null when the controller is destroyed, so the knob
    // then falls back to its level's resting position.
    return m_animation ? m_animation->value() : HapticsTypeContent::knobPosition(m_level);
}

void HapticsKnob::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    HapticsKnobPainter(value()).paint(painter, QSizeF(width(), width()));
}

void HapticsKnob::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        // Emitted on the press, without waiting for the release.
        emit tapped();
    }
}

} // namespace kadenzo

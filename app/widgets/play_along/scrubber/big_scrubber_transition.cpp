/*
 * Places, colours and paints one tappable box of the strip. The look is worked out on demand from
 * the optional summary, the optional selection and the box's own marker, so the colours and the
 * resting place follow as soon as setSelected replaces the selection. The text's colour and mark,
 * the cached face image and the left edge don't follow by themselves: setSelected updates the
 * first two, drops the image and lets m_move carry the edge from m_fromLeft to targetLeft through
 * applyLeft.
 */
#include "widgets/play_along/scrubber/big_scrubber_transition.h"

#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "widgets/play_along/clock_animation.h"
#include "widgets/play_along/scrubber/big_scrubber_shading.h"
#include "widgets/play_along/scrubber/big_scrubber_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

// m_index is looked up with the member m_transition, as the parameter has been moved from by then.
// This relies on m_transition being declared before m_index.
BigScrubberTransition::BigScrubberTransition(std::optional<NoteHighwaySummary> summary,
                                             std::optional<Midi> selected, const QList<Midi>& transitions,
                                             Midi transition, std::function<void(const Midi&)> tapped,
                                             QWidget* parent, Clock* clock)
    : QWidget(parent), m_summary(std::move(summary)), m_selected(std::move(selected)),
      m_transition(std::move(transition)), m_index(int(transitions.indexOf(m_transition))),
      m_tapped(std::move(tapped)),
      m_move(new ClockAnimation(clockOrSystem(clock), std::chrono::milliseconds(300), this))
{
    setObjectName(QStringLiteral("bigScrubberTransition_%1").arg(m_index));
    setCursor(Qt::PointingHandCursor);
    // The words sit in a box that clips them rather than wrapping.
    m_clip = new QWidget(this);
    // Presses on the words land on the box itself, which handles the tap.
    m_clip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text = new BigScrubberText(textColor(), m_transition.timeStampFormatted(),
                                 m_transition.noteName(appContext().texts()), Qt::AlignLeft,
                                 m_summary && isSelected(), m_summary.has_value(), m_clip, clock);
    // Room for the mark either way, so the box keeps its width as it comes and goes.
    const double natural =
        m_text->contentWidth() + (m_summary && !isSelected() ? BigScrubberText::kMarkWidth : 0);
    // The row is rounded up to whole pixels and gets the border on both sides: 120.4 gives 121 + 6
    // = 127. A longer row stops at 260 and is cut off by the clip.
    const int width = std::min(kMaxWidth, int(std::ceil(natural)) + 2 * kBorder);
    setFixedSize(width, kHeight);
    // With the start equal to the target and the value at 1, the box begins at rest instead of
    // sliding in.
    m_fromLeft = targetLeft();
    m_move->setValue(1.0);
    applyLeft();
    connect(m_move, &ClockAnimation::valueChanged, this, &BigScrubberTransition::applyLeft);
}

BigScrubberTransition::~BigScrubberTransition() = default;

bool BigScrubberTransition::isSelected() const
{
    return m_selected && *m_selected == m_transition;
}

bool BigScrubberTransition::passed() const
{
    if (!m_summary)
    {
        return false;
    }
    // A marker without a score counts as not passed.
    const std::optional<SummarySectionScore> score = m_summary->scoreFor(m_transition);
    return score && score->passed;
}

QColor BigScrubberTransition::fill() const
{
    const bool selected = isSelected();
    if (!m_summary)
    {
        return selected ? QColor(0x2F, 0x84, 0x00) : QColor(0xEB, 0xEB, 0xEB);
    }
    // A pass outranks the selection, so a passed box keeps its fill when selected; the border and
    // the mark show the difference.
    if (passed())
    {
        return {0xEB, 0xC7, 0x00};
    }
    return selected ? QColor(0xFF, 0x6E, 0x88) : QColor(0xFF, 0x8D, 0xA2);
}

QColor BigScrubberTransition::textColor() const
{
    return isSelected() || m_summary ? QColor(Qt::white) : QColor(0x46, 0x46, 0x46);
}

std::optional<QColor> BigScrubberTransition::border() const
{
    if (!m_summary || !isSelected())
    {
        return std::nullopt;
    }
    return passed() ? QColor(0x91, 0x71, 0x00) : QColor(0xC9, 0x00, 0x27);
}

int BigScrubberTransition::targetLeft() const
{
    if (!m_summary)
    {
        // For index 1 this is 478; with a summary it is 456, or 446 when selected.
        return 300 * m_index + 178;
    }
    return 300 * m_index + (isSelected() ? 146 : 156);
}

void BigScrubberTransition::setSelected(std::optional<Midi> selected)
{
    // Taken from the current place, not the old target, so a selection made in the middle of a
    // slide doesn't make the box jump.
    m_fromLeft = x();
    m_selected = std::move(selected);
    m_text->setTextColor(textColor());
    m_text->setSelectedMark(m_summary && isSelected());
    m_face = {};
    update();
    // When the box already stands on its target, both ends of the move are equal and a frame still
    // to come leaves it there.
    if (targetLeft() != m_fromLeft)
    {
        m_move->setValue(0.0);
        m_move->forward();
    }
}

void BigScrubberTransition::applyLeft()
{
    const double t = m_move->value();
    // Half way from 456 to 446 gives 451. Only x moves; y is set by the strip that holds the box.
    move(int(std::lround(m_fromLeft + (targetLeft() - m_fromLeft) * t)), y());
}

QRectF BigScrubberTransition::faceRect() const
{
    return QRectF(rect()).adjusted(kBorder, kBorder, -kBorder, -kBorder);
}

void BigScrubberTransition::resizeEvent(QResizeEvent*)
{
    m_face = {};
    m_clip->setGeometry(faceRect().toRect());
    // The text gets at least the full width of its row, so a long name runs past the clip's edge.
    m_text->setGeometry(0, 0, std::max(m_clip->width(), int(std::ceil(m_text->contentWidth()))),
                        m_clip->height());
}

void BigScrubberTransition::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<QColor> edge = border())
    {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(frame, *edge);
    }
    const QRectF face = faceRect();
    // The shaded face is kept until the size or the selection changes.
    if (m_face.isNull())
    {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), face.size()), 4, 4);
        m_face = shadedScrubberBox(shape, face.size().toSize(), fill(), QPointF(0, -6), devicePixelRatioF());
    }
    painter.drawImage(face.topLeft(), m_face);
}

void BigScrubberTransition::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tapped)
    {
        // Local copies keep the action and its argument alive even if the tap leads to this box
        // being deleted.
        const std::function<void(const Midi&)> tapped = m_tapped;
        const Midi transition = m_transition;
        tapped(transition);
    }
}

} // namespace kadenzo

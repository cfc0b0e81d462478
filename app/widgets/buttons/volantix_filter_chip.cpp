/*
 * Draws a tag as a rounded chip and reports clicks and keys as a request for the opposite
 * selection. The chip does not change m_selected itself: the callback's receiver has to call
 * setSelected() for the new state to show. Without a callback the chip is display only, with no
 * hand cursor, focus or check mark. checkWidth() is shared by the size hint and the painting, so
 * both leave the same room for the mark.
 */
#include "widgets/buttons/volantix_filter_chip.h"

#include "utils/styles/theme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kadenzo
{
namespace
{
constexpr int kChipPadding = 12;
constexpr int kChipCheckSize = 16;
constexpr int kChipCheckGap = 6;
} // namespace

VolantixFilterChip::VolantixFilterChip(bool selected, SkillTagResponse tag,
                                       std::function<void(bool)> onSelected, QWidget* parent)
    : QWidget(parent), m_selected(selected), m_tag(std::move(tag)), m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("volantixFilterChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_onSelected)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
}

void VolantixFilterChip::setSelected(bool selected)
{
    if (selected == m_selected)
    {
        return;
    }
    const int before = checkWidth();
    m_selected = selected;
    if (checkWidth() != before)
    {
        // Only a chip that shows the check mark changes its size.
        updateGeometry();
    }
    update();
}

QFont VolantixFilterChip::labelFont() const
{
    return Theme::font(Theme::TextStyle::labelLarge);
}

int VolantixFilterChip::checkWidth() const
{
    // Only a chip the user can toggle shows the check mark.
    return m_selected && m_onSelected ? kChipCheckSize + kChipCheckGap : 0;
}

QSize VolantixFilterChip::sizeHint() const
{
    // Measured once and kept, with a negative value meaning not yet measured. Rounding up keeps
    // the last letter from being cut: 39.2 becomes 40.
    if (m_textWidth < 0)
    {
        m_textWidth = int(std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(m_tag.name)));
    }
    // With a 40-pixel label the chip is 24 + 40 = 64 wide, or 86 when the check mark adds 16 + 6.
    return {kChipPadding * 2 + checkWidth() + m_textWidth, kHeight};
}

void VolantixFilterChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border's 1-pixel line sits on the pixel grid; the selected face fills it.
    const QRectF box = m_selected ? QRectF(rect()) : QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Capped at half the height, so the corners never exceed a half circle.
    const double radius = std::min<double>(kRadius, box.height() / 2.0);
    const QColor face = m_selected ? Theme::success : QColor(Qt::white);
    painter.setPen(m_selected ? QPen(Qt::NoPen) : QPen(Theme::divider, 1.0));
    painter.setBrush(m_down ? face.darker(108) : face);
    painter.drawRoundedRect(box, radius, radius);

    double left = kChipPadding;
    if (checkWidth() > 0)
    {
        const QRectF check(left, (height() - kChipCheckSize) / 2.0, kChipCheckSize, kChipCheckSize);
        QPainterPath mark;
        // The mark's points are fractions of its 16-pixel square: from (2.88, 8.32) down to (6.72,
        // 12.16) and up to (13.44, 4.48).
        mark.moveTo(check.left() + check.width() * 0.18, check.top() + check.height() * 0.52);
        mark.lineTo(check.left() + check.width() * 0.42, check.top() + check.height() * 0.76);
        mark.lineTo(check.left() + check.width() * 0.84, check.top() + check.height() * 0.28);
        painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(mark);
        left += kChipCheckSize + kChipCheckGap;
    }
    painter.setFont(labelFont());
    painter.setPen(m_selected ? QColor(Qt::white) : Theme::text);
    // One pixel wider than the measured label: for the 86-pixel chip, 86 - 34 - 12 + 1 = 41 for a
    // label of 40.
    painter.drawText(QRectF(left, 0, width() - left - kChipPadding + 1, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_tag.name);
}

void VolantixFilterChip::mousePressEvent(QMouseEvent* event)
{
    if (!m_onSelected || event->button() != Qt::LeftButton)
    {
        // A display-only chip leaves the click to its parent.
        event->ignore();
        return;
    }
    m_down = true;
    update();
}

void VolantixFilterChip::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_onSelected || !m_down)
    {
        event->ignore();
        return;
    }
    m_down = false;
    update();
    // Dragging off the chip before letting go cancels the click.
    if (rect().contains(event->position().toPoint()))
    {
        // A copy, so the callback can outlive the chip if it rebuilds the list of chips; no member
        // is used after the call.
        const std::function<void(bool)> report = m_onSelected;
        report(!m_selected);
    }
}

void VolantixFilterChip::keyPressEvent(QKeyEvent* event)
{
    // Keys report at once on the press, without the pressed look; other keys keep QWidget's
    // handling.
    if (m_onSelected && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return))
    {
        const std::function<void(bool)> report = m_onSelected;
        report(!m_selected);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kadenzo

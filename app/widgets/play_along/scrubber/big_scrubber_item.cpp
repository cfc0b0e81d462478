/*
 * Paints one section's box and reports taps on it. The constructor settles the position, letter
 * and size; afterwards only the selection changes, through setSelected(). Whether there is a
 * summary chooses between two colour schemes, and fill(), textColor() and border() work out their
 * answers from it and the selection on each call. The shaded background is kept in m_face:
 * setSelected() and resizeEvent() empty it, and the next paintEvent() builds it again. The wording
 * is drawn by a child widget on top.
 */
#include "widgets/play_along/scrubber/big_scrubber_item.h"

#include "utils/context/app_context.h"
#include "utils/images/track_image_paint.h"
#include "utils/styles/theme.h"
#include "widgets/play_along/scrubber/big_scrubber_shading.h"
#include "widgets/play_along/scrubber/big_scrubber_text.h"

#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

// The section is expected to be one of the sections, since its index there decides width, corners,
// alignment and shade. The index is looked up with m_section because the parameter has been moved
// from by then, so m_section must stay declared before m_index.
BigScrubberItem::BigScrubberItem(std::optional<NoteHighwaySummary> summary, std::optional<Midi> selected,
                                 const QList<Midi>& sections, Midi section,
                                 std::function<void(const Midi&)> tapped,
                                 const QList<std::int64_t>& distinctNotes, bool jazzLettering,
                                 QWidget* parent, Clock* clock)
    : QWidget(parent), m_summary(std::move(summary)), m_selected(std::move(selected)),
      m_section(std::move(section)), m_index(int(sections.indexOf(m_section))), m_count(int(sections.size())),
      m_tapped(std::move(tapped))
{
    // The letter follows the note's place among the distinct notes, so sections with the same note
    // pass the same index.
    m_letter = m_section.getSectionLetter(int(distinctNotes.indexOf(m_section.note)), jazzLettering);
    setObjectName(QStringLiteral("bigScrubberItem_") + m_letter);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(widthFor(m_index, m_count), kHeight);
    // The end sections align to the outer side; a lone section counts as the first and aligns
    // left.
    const Qt::Alignment alignment =
        m_index == 0 ? Qt::AlignLeft : (m_index == m_count - 1 ? Qt::AlignRight : Qt::AlignHCenter);
    // Comes after the letter, index and selection are set, as the arguments read them. The mark
    // appears only with a result; in a session the fill alone shows the selection.
    m_text = new BigScrubberText(textColor(), m_section.timeStampFormatted(),
                                 m_letter + QStringLiteral(" - ") + m_section.noteName(appContext().texts()),
                                 alignment, m_summary && isSelected(), m_summary.has_value(), this, clock);
    m_text->setGeometry(rect());
}

BigScrubberItem::~BigScrubberItem() = default;

int BigScrubberItem::widthFor(int index, int count)
{
    return index == 0 || index == count - 1 ? 220 : 300;
}

// Compares by value, not by position in the strip.
bool BigScrubberItem::isSelected() const
{
    return m_selected && *m_selected == m_section;
}

bool BigScrubberItem::passed() const
{
    if (!m_summary)
    {
        return false;
    }
    // Keyed by this section's own marker, so groove and fill markers
    // elsewhere in the result do not shift the colours.
    const std::optional<SummarySectionScore> score = m_summary->scoreFor(m_section);
    // A section without a score counts as not passed and takes those colours.
    return score && score->passed;
}

QColor BigScrubberItem::fill() const
{
    const bool selected = isSelected();
    if (!m_summary)
    {
        if (selected)
        {
            return {0x2F, 0x84, 0x00};
        }
        // Odd indexes get the lighter grey, so the first section, index 0, is darker.
        return m_index % 2 == 1 ? QColor(0xF8, 0xF8, 0xF8) : QColor(0xC9, 0xC9, 0xC9);
    }
    if (passed())
    {
        return selected ? QColor(0xB5, 0x99, 0x00) : QColor(0xC8, 0xA9, 0x00);
    }
    return selected ? QColor(0xEA, 0x48, 0x67) : QColor(0xE9, 0x5D, 0x78);
}

// The dark text belongs to the two grey fills; the others carry white.
QColor BigScrubberItem::textColor() const
{
    return !m_summary && !isSelected() ? QColor(0x46, 0x46, 0x46) : QColor(Qt::white);
}

std::optional<QColor> BigScrubberItem::border() const
{
    if (!m_summary || !isSelected())
    {
        return std::nullopt;
    }
    return passed() ? QColor(0x91, 0x71, 0x00) : QColor(0xC9, 0x00, 0x27);
}

void BigScrubberItem::setSelected(std::optional<Midi> selected)
{
    // Goes first, because textColor() and isSelected() below read it. The face is dropped since
    // its fill depends on the selection.
    m_selected = std::move(selected);
    m_text->setTextColor(textColor());
    m_text->setSelectedMark(m_summary && isSelected());
    m_face = {};
    update();
}

QPainterPath BigScrubberItem::outline() const
{
    // A lone section is both first and last and gets all its corners rounded.
    const int corners = (m_index == 0 ? track_image::leftCorners : 0) |
                        (m_index == m_count - 1 ? track_image::rightCorners : 0);
    return track_image::roundedRect(QRectF(rect()), 24, corners);
}

void BigScrubberItem::resizeEvent(QResizeEvent*)
{
    m_face = {};
    m_text->setGeometry(rect());
}

void BigScrubberItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline();
    // The clip also shapes the border, cutting off the outer half of its pen.
    painter.setClipPath(shape);
    if (m_face.isNull())
    {
        // The offset moves the shadow in the fill colour: 6 up in a session, none with a result.
        m_face = shadedScrubberBox(shape, size(), fill(), m_summary ? QPointF(0, 0) : QPointF(0, -6),
                                   devicePixelRatioF());
    }
    painter.drawImage(QPointF(0, 0), m_face);
    if (const std::optional<QColor> edge = border())
    {
        // Twice the width, half of it clipped away: 3 inside the edge.
        painter.setPen(QPen(*edge, 6));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    else if (m_summary && m_index != 0 && m_index != m_count - 1)
    {
        painter.setPen(QPen(Qt::white, 2));
        // The pen of 2 centred 1 from the edge covers the last 2 units of the width. Each middle
        // section draws its right side and index 1 also its left, as the first section draws none:
        // with five sections, 1, 2 and 3 cover all four boundaries. A selected section has its
        // border instead.
        painter.drawLine(QPointF(width() - 1, 0), QPointF(width() - 1, height()));
        if (m_index == 1)
        {
            painter.drawLine(QPointF(1, 0), QPointF(1, height()));
        }
    }
}

void BigScrubberItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tapped)
    {
        // The action may rebuild the strip: it gets copies.
        const std::function<void(const Midi&)> tapped = m_tapped;
        const Midi section = m_section;
        // Must stay the last step: if the strip is rebuilt during the call, this item may be gone,
        // and no member can be read afterwards.
        tapped(section);
    }
}

} // namespace kadenzo

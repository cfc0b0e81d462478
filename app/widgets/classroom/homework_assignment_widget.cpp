/*
 * Paints an assignment's title, subtitle and optional mark beside a cover, which is the only child
 * widget. The cover sits at the top left, while the texts are centred in whatever height the
 * widget gets. Texts and cover are fixed at construction; setMarked() changes just the mark and
 * asks for a repaint, and all text places are worked out anew in each paintEvent().
 */
#include "widgets/classroom/homework_assignment_widget.h"

#include "utils/styles/theme.h"
#include "widgets/classroom/homework_parts.h"
#include "widgets/highway/cover_art_image.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace kadenzo
{

namespace
{
constexpr int kRowTextGap = 12;
constexpr int kMarkGap = 6;
} // namespace

HomeworkAssignmentWidget::HomeworkAssignmentWidget(const QString& coverArt, const QString& title,
                                                   const QString& subtitle, bool marked, QWidget* parent)
    : QWidget(parent), m_title(title), m_subtitle(subtitle), m_marked(marked),
      m_cover(new CoverArtImage(coverArt, 10.0, this))
{
    setObjectName(QStringLiteral("homeworkAssignment"));
    m_cover->setGeometry(0, 0, kCoverSize, kCoverSize);
    setMinimumHeight(kCoverSize);
    // Lets clicks through to the widget that holds this one.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HomeworkAssignmentWidget::setMarked(bool marked)
{
    if (marked != m_marked)
    {
        m_marked = marked;
        update();
    }
}

void HomeworkAssignmentWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double left = kCoverSize + kRowTextGap;
    // Held at 0 or more, so a very narrow widget does not pass negative widths to the text calls.
    const double room = std::max(0.0, width() - left);
    const QFont titleFont = Theme::font(Theme::TextStyle::titleMedium);
    const QFontMetricsF titleMetrics(titleFont);
    // The mark's room is taken off before the title is shortened, so a long title gives way and
    // the mark still fits behind it.
    const double markRoom = m_marked ? kMarkSize + kMarkGap : 0;
    const QString title = titleMetrics.elidedText(m_title, Qt::ElideRight, std::max(0.0, room - markRoom));
    const double titleHeight = titleMetrics.height();
    QFont subtitleFont = Theme::font(Theme::TextStyle::bodyMedium);
    // Works on pixel sizes, so the theme's font has to be set in pixels; a font set in points
    // reports -1 here.
    subtitleFont.setPixelSize(subtitleFont.pixelSize() - 1);
    // An empty subtitle takes no height, which leaves the title centred alone.
    const double subtitleHeight = m_subtitle.isEmpty() ? 0 : QFontMetricsF(subtitleFont).height();
    double top = (height() - titleHeight - subtitleHeight) / 2.0;

    painter.setFont(titleFont);
    painter.setPen(Theme::darkText);
    painter.drawText(QRectF(left, top, room, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (m_marked)
    {
        // Measured on the shortened title, so the mark follows the text actually drawn.
        const double x = left + titleMetrics.horizontalAdvance(title) + kMarkGap;
        painter.setPen(Qt::NoPen);
        painter.setBrush(HomeworkParts::kMarkBlue);
        painter.drawRoundedRect(QRectF(x, top + (titleHeight - kMarkSize) / 2.0, kMarkSize, kMarkSize), 2, 2);
    }
    if (!m_subtitle.isEmpty())
    {
        top += titleHeight;
        // Scaled down, never cut, when the subtitle is wider than its place.
        const double natural = QFontMetricsF(subtitleFont).horizontalAdvance(m_subtitle);
        // Shrinks in proportion and rounds down: 12 pixels, 300 wide in a room of 200, become 8.
        // The size stops at 6 pixels. The line keeps the height measured before, so the title does
        // not shift.
        if (natural > room && natural > 0)
        {
            subtitleFont.setPixelSize(std::max(6, int(subtitleFont.pixelSize() * room / natural)));
        }
        painter.setFont(subtitleFont);
        painter.setPen(Theme::text);
        painter.drawText(QRectF(left, top, room, subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_subtitle);
    }
}

} // namespace kadenzo

/*
 * Lays out and paints one row: an optional gap, the selection mark, the start time and the name,
 * set left, centred or right. rowWidth() adds up the same pieces that paintEvent() steps through,
 * so a change to one must be made in the other. The mark's animation runs between 0 and 1 and
 * repaints on its changes, so the text moves over as the mark opens.
 */
#include "widgets/play_along/scrubber/big_scrubber_text.h"

#include "services/clock/clock.h"
#include "utils/styles/theme.h"
#include "widgets/page/asset_image.h"
#include "widgets/play_along/clock_animation.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kadenzo
{

namespace
{

// Counts as part of the time: it is measured and drawn in the time's font.
const QString kTextSeparator = QStringLiteral("  ");

} // namespace

BigScrubberText::BigScrubberText(const QColor& textColor, const QString& timestamp, const QString& name,
                                 Qt::Alignment alignment, bool selectedMark, bool leadingGap, QWidget* parent,
                                 Clock* clock)
    : QWidget(parent), m_textColor(textColor), m_timestamp(timestamp), m_name(name), m_alignment(alignment),
      m_selectedMark(selectedMark), m_leadingGap(leadingGap),
      m_mark(new ClockAnimation(clockOrSystem(clock), std::chrono::milliseconds(300), this))
{
    setObjectName(QStringLiteral("bigScrubberText"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Set before the signal is connected, so a section selected from the start shows its mark
    // without animating.
    m_mark->setValue(selectedMark ? 1.0 : 0.0);
    connect(m_mark, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

BigScrubberText::~BigScrubberText() = default;

void BigScrubberText::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void BigScrubberText::setSelectedMark(bool shown)
{
    // Setting the same state again leaves a running animation alone. No update() is needed below,
    // as the animation's steps ask for repaints.
    if (shown == m_selectedMark)
    {
        return;
    }
    m_selectedMark = shown;
    if (shown)
    {
        m_mark->forward();
    }
    else
    {
        m_mark->reverse();
    }
}

double BigScrubberText::markWidth() const
{
    return kMarkWidth * m_mark->value();
}

QString BigScrubberText::text() const
{
    return m_timestamp + kTextSeparator + m_name;
}

// With the gap, a time 60 wide, a name 100 wide and no mark, the row is 8 + 0 + 8 + 60 + 100 + 8 =
// 184.
double BigScrubberText::rowWidth(double mark) const
{
    const QFontMetricsF stamp(Theme::font(Theme::TextStyle::bodyMedium));
    const QFontMetricsF name(Theme::font(Theme::TextStyle::bodyMedium, 2));
    return (m_leadingGap ? 8 : 0) + mark + 8 + stamp.horizontalAdvance(m_timestamp + kTextSeparator) +
           name.horizontalAdvance(m_name) + 8;
}

// Uses the mark's final width, not the animated one, so the answer doesn't change while the mark
// moves.
double BigScrubberText::contentWidth() const
{
    return rowWidth(m_selectedMark ? kMarkWidth : 0.0);
}

void BigScrubberText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double mark = markWidth();
    const double row = rowWidth(mark);
    double x = 0;
    if (m_alignment & Qt::AlignHCenter)
    {
        // A row of 200 in a width of 300 starts at 50. A row wider than the widget gives a
        // negative start and is cut on both sides.
        x = (width() - row) / 2;
    }
    else if (m_alignment & Qt::AlignRight)
    {
        x = width() - row;
    }
    if (m_leadingGap)
    {
        x += 8;
    }
    if (mark > 0)
    {
        const QPixmap image =
            assetPixmap(QStringLiteral("assets/images/activity/selected-section.png"), devicePixelRatioF());
        if (!image.isNull())
        {
            // The box clips the mark while it grows.
            painter.save();
            painter.setClipRect(QRectF(x, 0, mark, height()));
            // Drawn at full size throughout, so the clip uncovers the mark from left to right
            // instead of stretching it.
            painter.drawPixmap(QRectF(x, (height() - kMarkWidth) / 2, kMarkWidth, kMarkWidth), image,
                               QRectF(image.rect()));
            painter.restore();
        }
        // Steps on even when the image is missing, keeping the text where rowWidth() expects it.
        x += mark;
    }
    x += 8;
    const QFont stampFont = Theme::font(Theme::TextStyle::bodyMedium);
    const QFont nameFont = Theme::font(Theme::TextStyle::bodyMedium, 2);
    // The time's metrics set the baseline for the name too. With height 48, ascent 15 and descent
    // 5 it lies at (46 + 10) / 2 = 28, so the text spans 13 to 33.
    const QFontMetricsF stamp(stampFont);
    // Padded 2 at the bottom.
    const double baseline = (height() - 2 + stamp.ascent() - stamp.descent()) / 2;
    painter.setPen(m_textColor);
    painter.setFont(stampFont);
    const QString stampText = m_timestamp + kTextSeparator;
    painter.drawText(QPointF(x, baseline), stampText);
    // The advance includes the separator, which makes the space before the name.
    x += stamp.horizontalAdvance(stampText);
    painter.setFont(nameFont);
    painter.drawText(QPointF(x, baseline), m_name);
}

} // namespace kadenzo

#include "widgets/play_along/scrubber/big_scrubber_widget.h"

#include "utils/draggable_scroll_behavior.h"
#include "utils/theme.h"
#include "widgets/asset_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace kadenzo
{

namespace
{

constexpr int kItemHeight = 48;
constexpr int kTransitionHeight = 36;
constexpr int kSessionGap = 24;
const QColor kSelectedGreen(0x2F, 0x84, 0x00);

struct Look
{
    QColor fill;
    QColor text;
    std::optional<QColor> border;
    bool selectedMark = false;
    bool leadingGap = false;
};

// One painted box of the strip; a click calls the strip's tap action.
class StripBox : public QWidget
{
public:
    StripBox(Midi marker, QString timestamp, QString name, Look look, QPainterPath outline,
             Qt::Alignment align, double radius, std::function<void(const Midi&)> tapped, QWidget* parent)
        : QWidget(parent), m_marker(std::move(marker)), m_timestamp(std::move(timestamp)),
          m_name(std::move(name)), m_look(std::move(look)), m_outline(std::move(outline)), m_align(align),
          m_radius(radius), m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
    }

    // White separators of a summary's middle items.
    bool lineLeft = false;
    bool lineRight = false;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (rect().contains(event->position().toPoint()) && m_tapped)
        {
            m_tapped(m_marker);
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(m_outline);
        painter.fillPath(m_outline, m_look.fill);
        // The inner shading along the top edge.
        QLinearGradient shade(0, 0, 0, 6);
        shade.setColorAt(0, QColor(0, 0, 0, 0x29));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(QRectF(0, 0, width(), 6), shade);
        if (m_look.border)
        {
            painter.setPen(QPen(*m_look.border, 6));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(m_outline);
        }
        painter.setPen(QPen(Qt::white, 2));
        if (lineRight)
        {
            painter.drawLine(QPointF(width() - 1, 0), QPointF(width() - 1, height()));
        }
        if (lineLeft)
        {
            painter.drawLine(QPointF(1, 0), QPointF(1, height()));
        }

        QFont stamp = Theme::font(Theme::TextStyle::bodyMedium);
        QFont label = Theme::font(Theme::TextStyle::bodyMedium, 2);
        const QFontMetricsF stampMetrics(stamp);
        const QFontMetricsF labelMetrics(label);
        const QString stampText = m_timestamp + QStringLiteral("  ");
        double contentWidth =
            stampMetrics.horizontalAdvance(stampText) + labelMetrics.horizontalAdvance(m_name) + 16;
        const double mark = m_look.selectedMark ? 14 : 0;
        const double gap = m_look.leadingGap ? 8 : 0;
        contentWidth += mark + gap;
        double x = 0;
        if (m_align & Qt::AlignHCenter)
        {
            x = (width() - contentWidth) / 2;
        }
        else if (m_align & Qt::AlignRight)
        {
            x = width() - contentWidth - m_radius / 2;
        }
        else
        {
            x = m_radius / 2;
        }
        x = std::max(x, 0.0) + gap;
        if (m_look.selectedMark)
        {
            const QPixmap image = assetPixmap(QStringLiteral("assets/images/activity/selected-section.png"),
                                              devicePixelRatioF());
            painter.drawPixmap(QRectF(x, (height() - 14) / 2.0, 14, 14), image,
                               QRectF(QPointF(0, 0), image.size()));
            x += mark;
        }
        x += 8;
        const double baseline = (height() + stampMetrics.ascent() - stampMetrics.descent()) / 2 - 1;
        painter.setPen(m_look.text);
        painter.setFont(stamp);
        painter.drawText(QPointF(x, baseline), stampText);
        x += stampMetrics.horizontalAdvance(stampText);
        painter.setFont(label);
        painter.drawText(QPointF(x, baseline), m_name);
    }

private:
    Midi m_marker;
    QString m_timestamp;
    QString m_name;
    Look m_look;
    QPainterPath m_outline;
    Qt::Alignment m_align;
    double m_radius;
    std::function<void(const Midi&)> m_tapped;
};

QPainterPath itemOutline(double width, bool roundLeft, bool roundRight)
{
    const double r = 24;
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width, kItemHeight), r, r);
    if (!roundLeft)
    {
        path = path.united(
            [&]
            {
                QPainterPath square;
                square.addRect(QRectF(0, 0, width / 2, kItemHeight));
                return square;
            }());
    }
    if (!roundRight)
    {
        path = path.united(
            [&]
            {
                QPainterPath square;
                square.addRect(QRectF(width / 2, 0, width / 2, kItemHeight));
                return square;
            }());
    }
    return path.simplified();
}

bool isPassed(const std::optional<NoteHighwaySummary>& summary, const Midi& marker)
{
    if (!summary)
    {
        return false;
    }
    const std::optional<SummarySectionScore> score = summary->scoreFor(marker);
    return score && score->passed;
}

} // namespace

int BigScrubberWidget::itemWidth(int index, int count)
{
    return index == 0 || index == count - 1 ? 220 : 300;
}

BigScrubberWidget::BigScrubberWidget(std::function<void(const Midi&)> tapped, bool jazzLettering,
                                     QList<Midi> sections, std::optional<Midi> selected,
                                     QList<Midi> transitions, int initialOffset,
                                     std::optional<NoteHighwaySummary> summary, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("bigScrubber"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    applyDraggableScrollBehavior(this);
    const bool inSummary = summary.has_value();

    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    const int count = int(sections.size());
    int x = inSummary ? 0 : kSessionGap;
    QList<std::int64_t> kinds;
    for (int i = 0; i < count; ++i)
    {
        const Midi& section = sections[i];
        if (!kinds.contains(section.note))
        {
            kinds.append(section.note);
        }
        const bool isSelected = selected && *selected == section;
        const bool passed = isPassed(summary, section);
        Look look;
        if (inSummary)
        {
            look.fill = passed ? (isSelected ? QColor(0xB5, 0x99, 0x00) : QColor(0xC8, 0xA9, 0x00))
                               : (isSelected ? QColor(0xEA, 0x48, 0x67) : QColor(0xE9, 0x5D, 0x78));
            look.text = Qt::white;
            if (isSelected)
            {
                look.border = passed ? QColor(0x91, 0x71, 0x00) : QColor(0xC9, 0x00, 0x27);
            }
            look.selectedMark = isSelected;
            look.leadingGap = true;
        }
        else
        {
            look.fill = isSelected ? kSelectedGreen : (i % 2 == 1 ? Theme::card : Theme::divider);
            look.text = isSelected ? QColor(Qt::white) : Theme::darkText;
        }
        const int width = itemWidth(i, count);
        const QString letter = section.getSectionLetter(int(kinds.indexOf(section.note)), jazzLettering);
        const Qt::Alignment align =
            i == 0 ? Qt::AlignLeft : (i == count - 1 ? Qt::AlignRight : Qt::AlignHCenter);
        auto* item = new StripBox(section, section.timeStampFormatted(),
                                  letter + QStringLiteral(" - ") + section.noteName(), look,
                                  itemOutline(width, i == 0, i == count - 1), align, 24, tapped, strip);
        item->setObjectName(QStringLiteral("bigScrubberItem_") + letter);
        item->setProperty("letter", letter);
        item->setProperty("fill", look.fill);
        if (inSummary && !isSelected && i != 0 && i != count - 1)
        {
            item->lineRight = true;
            item->lineLeft = i == 1;
        }
        item->setGeometry(x, 0, width, kItemHeight);
        x += width;
        m_views.append(item);
        m_markers.append(section);
    }
    if (!inSummary)
    {
        x += kSessionGap;
    }
    const QFontMetrics metrics(Theme::font(Theme::TextStyle::bodyMedium, 2));
    for (int i = 0; i < transitions.size(); ++i)
    {
        const Midi& transition = transitions[i];
        const bool isSelected = selected && *selected == transition;
        const bool passed = isPassed(summary, transition);
        Look look;
        if (inSummary)
        {
            look.fill = passed ? QColor(0xEB, 0xC7, 0x00)
                               : (isSelected ? QColor(0xFF, 0x6E, 0x88) : QColor(0xFF, 0x8D, 0xA2));
            look.text = Qt::white;
            if (isSelected)
            {
                look.border = passed ? QColor(0x91, 0x71, 0x00) : QColor(0xC9, 0x00, 0x27);
            }
            look.selectedMark = isSelected;
            look.leadingGap = true;
        }
        else
        {
            look.fill = isSelected ? kSelectedGreen : QColor(0xEB, 0xEB, 0xEB);
            look.text = isSelected ? QColor(Qt::white) : Theme::darkText;
        }
        const int left = 300 * i + (inSummary ? (isSelected ? 146 : 156) : 178);
        const QString name = transition.noteName();
        const int width = std::min(
            200, metrics.horizontalAdvance(transition.timeStampFormatted() + QStringLiteral("  ") + name) +
                     40 + (look.selectedMark ? 14 : 0));
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0, 0, width, kTransitionHeight), 8, 8);
        auto* box = new StripBox(transition, transition.timeStampFormatted(), name, look, outline,
                                 Qt::AlignLeft, 0, tapped, strip);
        box->setObjectName(QStringLiteral("bigScrubberTransition_%1").arg(i));
        box->setProperty("fill", look.fill);
        box->setGeometry(left, (kItemHeight - kTransitionHeight) / 2, width, kTransitionHeight);
        box->raise();
        m_views.append(box);
        m_markers.append(transition);
    }
    strip->resize(x, kItemHeight);
    setWidget(strip);
    strip->setAutoFillBackground(false);
    setFixedHeight(kItemHeight);
    horizontalScrollBar()->setValue(initialOffset);
}

QWidget* BigScrubberWidget::viewOf(const Midi& marker) const
{
    const qsizetype index = m_markers.indexOf(marker);
    return index < 0 ? nullptr : m_views[index];
}

QString BigScrubberWidget::letterOf(const Midi& section) const
{
    QWidget* view = viewOf(section);
    return view ? view->property("letter").toString() : QString();
}

QColor BigScrubberWidget::fillOf(const Midi& marker) const
{
    QWidget* view = viewOf(marker);
    return view ? view->property("fill").value<QColor>() : QColor();
}

} // namespace kadenzo

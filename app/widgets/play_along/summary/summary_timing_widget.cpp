/*
 * Shows a timing result as a bar graph under a header with its percentage, and plays an elastic
 * reveal of the bars. SummaryTimingWidget owns the optional result and the animation, and
 * TimingGraph reads both by reference when it paints. setTiming() stores a new result, refresh()
 * copies it into the header and labels, and the reveal replays only if the counts differ. With a
 * toggle action the panel folds and replays the reveal on each opening; without one it stays open.
 */
#include "widgets/play_along/summary/summary_timing_widget.h"

#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/painters/summary_timing_graph_painter.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/summary_format.h"
#include "widgets/play_along/summary/summary_panel.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{

const QColor kGood(0x2F, 0x84, 0x00);
const QColor kBad(0xD5, 0x00, 0x00);

// Draws the bar graph at the reveal's value.
class TimingGraph : public QWidget
{
public:
    TimingGraph(const std::optional<SummaryTimingAccuracy>& timing, const QVariantAnimation& reveal,
                double inset, QWidget* parent)
        : QWidget(parent), m_timing(timing), m_reveal(reveal), m_inset(inset)
    {
        setObjectName(QStringLiteral("summaryTimingGraph"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_timing)
        {
            return;
        }
        QPainter painter(this);
        SummaryTimingGraphPainter(m_timing->items, m_reveal.currentValue().toDouble(), m_inset)
            .paint(painter, QSizeF(size()));
    }

private:
    // References to the widget's own members, so setTiming() reaches the graph without handing it
    // anything; a repaint is enough.
    const std::optional<SummaryTimingAccuracy>& m_timing;
    const QVariantAnimation& m_reveal;
    double m_inset;
};

// Compares the counts position by position and nothing else. A result that differs only in its
// ratio or note count is the same here, so its texts change without a new reveal.
bool sameCounts(const SummaryTimingAccuracy& a, const SummaryTimingAccuracy& b)
{
    if (a.items.size() != b.items.size())
    {
        return false;
    }
    for (int i = 0; i < a.items.size(); ++i)
    {
        if (a.items[i].count != b.items[i].count)
        {
            return false;
        }
    }
    return true;
}

} // namespace

SummaryTimingWidget::SummaryTimingWidget(std::optional<SummaryTimingAccuracy> timing,
                                         std::function<void()> toggle, SummaryInfoOpener info, double inset,
                                         Clock& clock, QWidget* parent)
    : QWidget(parent), m_timing(std::move(timing)), m_toggle(std::move(toggle)), m_info(std::move(info)),
      m_inset(inset), m_clock(clock), m_open(!m_toggle)
{
    setObjectName(QStringLiteral("summaryTimingWidget"));
    const AppLocalizations& texts = localizations(this);
    m_reveal.setParent(this);
    m_reveal.setDuration(1000);
    m_reveal.setStartValue(0.0);
    m_reveal.setEndValue(1.0);
    // This curve runs past its end before settling: with period 0.4 the value is about 1.25 at 200
    // ms, so the graph's painter receives values above 1.
    QEasingCurve elastic(QEasingCurve::OutElastic);
    elastic.setPeriod(0.4);
    m_reveal.setEasingCurve(elastic);
    m_reveal.setCurrentTime(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new SummaryPanel(texts.timingAccuracyTitle(), bool(m_toggle), this);
    layout->addWidget(m_panel);
    // The info button belongs to the form that cannot fold.
    if (!m_toggle)
    {
        m_panel->setInfoAction(
            [this](QWidget* anchor)
            {
                if (m_info)
                {
                    const AppLocalizations& t = localizations(this);
                    m_info(anchor, t.timingAccuracyTitle(), t.timingAccuracyDescription());
                }
            });
    }
    // The constructor's parameter hides the method of the same name, hence the explicit this.
    connect(m_panel, &SummaryPanel::headerPressed, this, [this] { this->toggle(); });

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    // The note count line exists only in the folding form, and refresh() skips it when it is
    // absent.
    if (m_toggle)
    {
        auto* total = new QLabel(body);
        total->setTextFormat(Qt::PlainText);
        total->setObjectName(QStringLiteral("summaryTotalNotes"));
        total->setFont(Theme::font(Theme::TextStyle::bodyMedium));
        total->setContentsMargins(16, 0, 0, 0);
        QPalette palette = total->palette();
        palette.setColor(QPalette::WindowText, Theme::text);
        total->setPalette(palette);
        m_totalNotes = total;
        bodyLayout->addWidget(total);
        bodyLayout->addSpacing(16);
    }
    // Takes the members, not the constructor's parameter, which has been moved from by now.
    m_graph = new TimingGraph(m_timing, m_reveal, m_inset, body);
    m_graph->setFixedHeight(m_toggle ? 200 : 230);
    bodyLayout->addWidget(m_graph);
    bodyLayout->addStretch(1);
    m_panel->setBody(body);
    m_panel->setBodyLayoutHeight(220);
    m_panel->setBodyHeight(m_open ? 220 : 0, false);
    m_panel->setChevronUp(m_open);
    connect(&m_reveal, &QVariantAnimation::valueChanged, m_graph, [this] { m_graph->update(); });
    // Comes after the panel, label and graph are built, since it fills all three.
    refresh();
    revealLater();
}

SummaryTimingWidget::~SummaryTimingWidget() = default;

void SummaryTimingWidget::setTiming(std::optional<SummaryTimingAccuracy> timing)
{
    // Worked out before the move below overwrites the old result. If the first test finds no
    // difference and a new result exists, the old one exists too, so reading it is valid.
    const bool changed =
        m_timing.has_value() != timing.has_value() || (timing && !sameCounts(*m_timing, *timing));
    m_timing = std::move(timing);
    refresh();
    if (changed && m_timing)
    {
        // The reveal starts at once here, so the timer of a delayed one is dropped first.
        m_revealTimer.reset();
        m_reveal.stop();
        m_reveal.setCurrentTime(0);
        m_reveal.start();
    }
}

void SummaryTimingWidget::refresh()
{
    // Without a result the whole panel is hidden and its texts are left as they were until the
    // next result.
    m_panel->setVisible(m_timing.has_value());
    if (!m_timing)
    {
        return;
    }
    const double ratio = m_timing->ratio;
    // A ratio exactly at the threshold counts as good and is green.
    m_panel->setTrailingText(formatSummaryPercent(ratio, appContext().locale()),
                             ratio >= kSummaryGoodThreshold ? kGood : kBad);
    if (auto* total = qobject_cast<QLabel*>(m_totalNotes))
    {
        total->setText(localizations(this).totalNotes(m_timing->noteCount));
    }
    m_graph->update();
}

void SummaryTimingWidget::toggle()
{
    if (!m_toggle)
    {
        return;
    }
    m_open = !m_open;
    m_panel->setChevronUp(m_open);
    m_panel->setBodyHeight(m_open ? 220 : 0);
    // Called once the new state is set and the panel is moving; closing leaves the reveal alone.
    m_toggle();
    if (m_open)
    {
        // Back to 0 before the wait, so the bars do not show at full height while the panel opens.
        m_reveal.stop();
        m_reveal.setCurrentTime(0);
        revealLater();
    }
}

void SummaryTimingWidget::revealLater()
{
    m_revealTimer = m_clock.singleShot(std::chrono::milliseconds(600),
                                       [this]
                                       {
                                           // Stopped first because start() has no effect on an
                                           // animation that is already running.
                                           m_reveal.stop();
                                           m_reveal.start();
                                       });
}

} // namespace kadenzo

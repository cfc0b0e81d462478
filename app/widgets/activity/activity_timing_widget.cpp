/*
 * Shows an average in the title row and a chart of the same items, both fixed at construction. The
 * title row is filled once from average() and isGood(), while the chart's callback paints m_items
 * anew at each step of the reveal. The heights are worked out by hand and given to both chart and
 * panel.
 */
#include "widgets/activity/activity_timing_widget.h"

#include "utils/context/app_context.h"
#include "utils/painters/activity_timing_accuracy_painter.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/app_locale.h"
#include "utils/text/percent_format.h"
#include "utils/text/summary_format.h"
#include "widgets/activity/activity_chart_reveal.h"
#include "widgets/play_along/summary/summary_panel.h"

#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kTimingChartInset = 24;
constexpr int kTimingBottomGap = 24;
constexpr int kYearLabelOverflow = 12;
} // namespace

ActivityTimingWidget::ActivityTimingWidget(ActivityType type, QList<TimingAccuracyItem> items,
                                           SummaryInfoOpener onInfoPressed, Clock& clock, QWidget* parent)
    : QWidget(parent), m_type(type), m_items(std::move(items)), m_onInfoPressed(std::move(onInfoPressed)),
      m_reveal(new ActivityChartReveal(clock, this))
{
    setObjectName(QStringLiteral("activityTimingWidget"));
    const AppLocalizations& texts = localizations(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new SummaryPanel(texts.timingAccuracyTitle(), false, this);
    layout->addWidget(m_panel);
    m_panel->setInfoAction(
        [this](QWidget* anchor)
        {
            // An empty opener is allowed; the info button then does nothing.
            if (m_onInfoPressed)
            {
                const AppLocalizations& t = localizations(this);
                m_onInfoPressed(anchor, t.timingAccuracyTitle(), t.timingAccuracyDescription());
            }
        });
    // Captured by value below, so the chart keeps the language in which the title's percentage was
    // formatted.
    const QString language = languageCodeOf(appContext().locale());
    m_panel->setTrailingText(formatPercent(average(m_items), QLocale(language)),
                             isGood(m_items) ? Theme::success : Theme::error);

    m_chart = new ActivityChartCanvas(
        [this, language](QPainter& painter, const QSizeF& size) {
            ActivityTimingAccuracyPainter(m_items, m_reveal->progress(), language, m_type)
                .paint(painter, size);
        },
        kTimingChartInset, nullptr, int(ActivityTimingAccuracyPainter::kHeight));
    m_chart->setObjectName(QStringLiteral("activityTimingChart"));
    // The year view's second row of labels reaches into the space below.
    const int overflow = m_type == ActivityType::year ? kYearLabelOverflow : 0;
    const int height = int(ActivityTimingAccuracyPainter::kHeight) + overflow;
    m_chart->setFixedHeight(height);
    m_panel->setBody(m_chart);
    m_panel->setBodyLayoutHeight(height);
    m_panel->setBodyHeight(height, false);
    // The overflow is taken off the gap, so height and gap add up the same in every view: the year
    // view has 12 more above and 24 - 12 = 12 below.
    m_panel->setBottomGap(kTimingBottomGap - overflow);
    connect(m_reveal, &ActivityChartReveal::progressChanged, m_chart, [this] { m_chart->update(); });
}

ActivityTimingWidget::~ActivityTimingWidget() = default;

// Zeros count neither in the sum nor in the divisor: 0.8, 0 and 0.6 give 1.4 / 2 = 0.7. The count
// check keeps an empty or all-zero list from dividing by zero.
double ActivityTimingWidget::average(const QList<TimingAccuracyItem>& items)
{
    double sum = 0.0;
    int count = 0;
    for (const TimingAccuracyItem& item : items)
    {
        if (item.value != 0.0)
        {
            sum += item.value;
            ++count;
        }
    }
    return count == 0 ? 0.0 : truncatedPercentValue(sum / count);
}

// Judges the same value that the title shows, so colour and number agree. The empty list is let
// through first, as its average of 0 would fail the threshold; a list of zeros does fail.
bool ActivityTimingWidget::isGood(const QList<TimingAccuracyItem>& items)
{
    return items.isEmpty() || average(items) >= kSummaryGoodThreshold;
}

} // namespace kadenzo

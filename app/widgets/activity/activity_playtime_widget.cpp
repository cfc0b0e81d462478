/*
 * Shows play time as a bar chart with a total and a clickable legend, all fed from one cached copy
 * of the model's data. The constructor builds the panel, chart and legend once and ends with
 * refresh(), which runs again whenever the model signals a change. refresh() copies days and
 * interval into members and derives texts, swatches and heights from them, while the chart's
 * callback reads those members and the reveal's progress at each repaint. A legend click goes
 * through select(), which changes the selection, refreshes and replays the entrance.
 */
#include "widgets/activity/activity_playtime_widget.h"

#include "models/state/activity_model.h"
#include "utils/context/app_context.h"
#include "utils/painters/activity_playtime_painter.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/app_locale.h"
#include "widgets/activity/activity_chart_reveal.h"
#include "widgets/activity/activity_legend_item.h"
#include "widgets/play_along/summary/summary_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kChartInset = 24;
constexpr int kLegendGap = 8;
constexpr int kBottomGap = 16;
const QColor kUnselected(0xC9, 0xC9, 0xC9);
} // namespace

ActivityPlaytimeWidget::ActivityPlaytimeWidget(ActivityModel& model, Clock& clock, QWidget* parent)
    : QWidget(parent), m_model(model), m_reveal(new ActivityChartReveal(clock, this))
{
    setObjectName(QStringLiteral("activityPlaytimeWidget"));
    const AppLocalizations& texts = localizations(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new SummaryPanel(texts.playTimeTitle(), false, this);
    layout->addWidget(m_panel);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    // The callback builds a fresh painter for each repaint from the members as they stand then, so
    // new data, a new selection or a further reveal step needs just an update() of the canvas.
    m_chart = new ActivityChartCanvas(
        [this](QPainter& painter, const QSizeF& size)
        {
            ActivityPlaytimePainter(m_days, m_reveal->progress(), m_type,
                                    languageCodeOf(appContext().locale()), m_selected)
                .paint(painter, size);
        },
        kChartInset, body);
    m_chart->setObjectName(QStringLiteral("activityPlaytimeChart"));
    bodyLayout->addWidget(m_chart);
    bodyLayout->addSpacing(kLegendGap);

    m_legend = new QWidget(body);
    auto* legendLayout = new QHBoxLayout(m_legend);
    legendLayout->setSpacing(0);
    m_freePlay = new ActivityLegendItem(texts.freePlayTitle(), m_legend);
    m_freePlay->setObjectName(QStringLiteral("activityPlaytimeFreePlay"));
    m_courses = new ActivityLegendItem(texts.coursesTitle(), m_legend);
    m_courses->setObjectName(QStringLiteral("activityPlaytimeCourses"));
    legendLayout->addWidget(m_freePlay, 1);
    legendLayout->addWidget(m_courses, 1);
    bodyLayout->addWidget(m_legend);
    bodyLayout->addStretch(1);
    m_panel->setBody(body);

    connect(m_freePlay, &QAbstractButton::clicked, this, [this] { select(PlaytimeType::freePlay); });
    connect(m_courses, &QAbstractButton::clicked, this, [this] { select(PlaytimeType::courses); });
    connect(m_reveal, &ActivityChartReveal::progressChanged, m_chart, [this] { m_chart->update(); });
    connect(&m_model, &StateModel::changed, this, &ActivityPlaytimeWidget::refresh);
    // Runs last because it writes to the panel, chart and legend items without null checks; it
    // also fills m_days before the first paint.
    refresh();
}

ActivityPlaytimeWidget::~ActivityPlaytimeWidget() = default;

// Integer division drops the remainder, so 5400 s gives 1 and reads as one hour, 7200 s gives 2
// hours, and 3599 s falls through to 59 minutes.
QString ActivityPlaytimeWidget::totalText(std::int64_t seconds, const AppLocalizations& texts)
{
    const std::int64_t hours = seconds / 3600;
    if (hours == 1)
    {
        return texts.hourTitle();
    }
    if (hours >= 2)
    {
        return texts.hoursTitle(int(hours));
    }
    const std::int64_t minutes = seconds / 60;
    return minutes == 1 ? texts.minuteTitle() : texts.minutesTitle(int(minutes));
}

// Minutes are counted over the whole duration, so they equal 60 * hours just when no odd minutes
// are left: 7500 s gives 2 hours and 125 minutes, leaving 5. With 45 s both are 0 and the text is
// that of 0 hours.
QString ActivityPlaytimeWidget::legendText(std::int64_t seconds, const AppLocalizations& texts)
{
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60;
    if (minutes != 60 * hours)
    {
        return texts.durationTitle(int(hours), int(minutes - 60 * hours));
    }
    return hours == 1 ? texts.hourTitle() : texts.hoursTitle(int(hours));
}

ActivityLegendItem* ActivityPlaytimeWidget::legendItem(PlaytimeType type) const
{
    return type == PlaytimeType::freePlay ? m_freePlay : m_courses;
}

void ActivityPlaytimeWidget::refresh()
{
    m_days = m_model.playtime();
    m_type = m_model.type();
    const AppLocalizations& texts = localizations(this);
    std::int64_t freePlay = 0;
    std::int64_t courses = 0;
    for (const PlaytimeDay& day : m_days)
    {
        for (const PlaytimeEntry& entry : day.entries)
        {
            (entry.type == PlaytimeType::freePlay ? freePlay : courses) += entry.seconds;
        }
    }
    // The total covers both kinds even while the legend shows one alone.
    m_panel->setTrailingText(totalText(freePlay + courses, texts), Theme::success);

    const bool day = m_type == ActivityType::day;
    // In the day view each item stands under its bar.
    m_legend->layout()->setContentsMargins(day ? 60 : 44, 0, day ? 24 : 44, 0);
    for (ActivityLegendItem* item : {m_freePlay, m_courses})
    {
        const PlaytimeType kind = item == m_freePlay ? PlaytimeType::freePlay : PlaytimeType::courses;
        item->setInert(day);
        item->setDetail(legendText(kind == PlaytimeType::freePlay ? freePlay : courses, texts));
        item->setSwatch(!m_selected || *m_selected == kind ? ActivityPlaytimePainter::colorOf(kind)
                                                           : kUnselected);
    }

    const int chartHeight = int(ActivityPlaytimePainter::height(m_type));
    m_chart->setFixedHeight(chartHeight);
    const int legendHeight = m_freePlay->sizeHint().height();
    m_legend->setFixedHeight(legendHeight);
    // Summed by hand from the parts of the body layout, so a change to its spacing must be made
    // here too.
    const int bodyHeight = chartHeight + kLegendGap + legendHeight + kBottomGap;
    m_panel->setBodyLayoutHeight(bodyHeight);
    m_panel->setBodyHeight(bodyHeight, false);
    m_chart->update();
}

void ActivityPlaytimeWidget::select(PlaytimeType type)
{
    // The day view takes no selection; refresh() also sets its legend items inert.
    if (m_type == ActivityType::day)
    {
        return;
    }
    m_selected = m_selected ? std::nullopt : std::optional<PlaytimeType>(type);
    refresh();
    // Replayed after refresh(), so the bars grow with the new selection in place.
    m_reveal->replay();
}

} // namespace kadenzo

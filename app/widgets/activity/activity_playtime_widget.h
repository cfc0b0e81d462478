#pragma once

#include "models/classes/activity_chart_data.h"
#include "models/enums/activity_type.h"

#include <QWidget>

#include <cstdint>
#include <optional>

namespace kadenzo
{

class ActivityChartCanvas;
class ActivityChartReveal;
class ActivityLegendItem;
class ActivityModel;
class AppLocalizations;
class Clock;
class SummaryPanel;

// The play-time card of the activity statistics: the total of the interval
// in the title row, the bar chart of each day's (each month's) play time and
// a legend of the two kinds with their totals. In the week, month and year
// views a legend item shows its kind alone, and a second press on either
// shows both again; the bars grow anew each time. Reads the model's play
// time and interval at every change, keeping its selection and finished
// entrance (a new interval comes as a new card). UI thread.
class ActivityPlaytimeWidget : public QWidget
{
    Q_OBJECT

public:
    ActivityPlaytimeWidget(ActivityModel& model, Clock& clock, QWidget* parent = nullptr);
    ~ActivityPlaytimeWidget() override;

    // The title row's total: whole hours ("1 hour", "2 hours"), else whole
    // minutes ("1 minute", "0 minutes").
    static QString totalText(std::int64_t seconds, const AppLocalizations& texts);
    // A legend total: "0h 25m", "2h 5m", or whole hours ("1 hour", "0 hours").
    static QString legendText(std::int64_t seconds, const AppLocalizations& texts);

    std::optional<PlaytimeType> selectedType() const { return m_selected; }
    SummaryPanel* panel() const { return m_panel; }
    ActivityChartCanvas* chart() const { return m_chart; }
    ActivityLegendItem* legendItem(PlaytimeType type) const;
    ActivityChartReveal* reveal() const { return m_reveal; }

private:
    void refresh();
    void select(PlaytimeType type);

    ActivityModel& m_model;
    ActivityChartReveal* m_reveal;
    SummaryPanel* m_panel = nullptr;
    ActivityChartCanvas* m_chart = nullptr;
    QWidget* m_legend = nullptr;
    ActivityLegendItem* m_freePlay = nullptr;
    ActivityLegendItem* m_courses = nullptr;
    QList<PlaytimeDay> m_days;
    ActivityType m_type = ActivityType::day;
    std::optional<PlaytimeType> m_selected;
};

} // namespace kadenzo

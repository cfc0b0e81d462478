#pragma once

#include "models/classes/activity_chart_data.h"
#include "models/enums/activity_type.h"
#include "widgets/play_along/summary/summary_info_opener.h"

#include <QList>
#include <QWidget>

namespace kadenzo
{

class ActivityChartCanvas;
class ActivityChartReveal;
class Clock;
class SummaryPanel;

// The timing-accuracy card of a week, a month or a year: the average of the
// days that were played in the title row (green from 60 %, and for no days
// at all; red below) with the info button, and a green bar per day (per
// month) of its timing accuracy. UI thread.
class ActivityTimingWidget : public QWidget
{
    Q_OBJECT

public:
    ActivityTimingWidget(ActivityType type, QList<TimingAccuracyItem> items, SummaryInfoOpener onInfoPressed,
                         Clock& clock, QWidget* parent = nullptr);
    ~ActivityTimingWidget() override;

    // The mean of the values that are not 0 as a whole percentage (at most
    // 100 %), as a fraction; 0 when every value is 0.
    static double average(const QList<TimingAccuracyItem>& items);
    static bool isGood(const QList<TimingAccuracyItem>& items);

    SummaryPanel* panel() const { return m_panel; }
    ActivityChartCanvas* chart() const { return m_chart; }
    ActivityChartReveal* reveal() const { return m_reveal; }

private:
    ActivityType m_type;
    QList<TimingAccuracyItem> m_items;
    SummaryInfoOpener m_onInfoPressed;
    ActivityChartReveal* m_reveal;
    SummaryPanel* m_panel = nullptr;
    ActivityChartCanvas* m_chart = nullptr;
};

} // namespace kadenzo

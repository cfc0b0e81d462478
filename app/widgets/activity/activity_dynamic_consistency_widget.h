#pragma once

#include "models/classes/activity_chart_data.h"
#include "models/enums/activity_type.h"
#include "widgets/play_along/summary/summary_info_opener.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class ActivityChartCanvas;
class ActivityChartReveal;
class ActivityLegendItem;
class Clock;
class SummaryPanel;

// The dynamic-consistency card of a week, a month or a year: the average
// of every value above 0 in the title row (green from 60 %, red below) with
// the info button, per day (per month) the hands' half bar on the left and
// the feet's on the right, and a legend that shows one kind alone; a second
// press on either legend button shows both again. UI thread.
class ActivityDynamicConsistencyWidget : public QWidget
{
    Q_OBJECT

public:
    ActivityDynamicConsistencyWidget(ActivityType type, QList<DynamicConsistencyDay> days,
                                     SummaryInfoOpener onInfoPressed, Clock& clock,
                                     QWidget* parent = nullptr);
    ~ActivityDynamicConsistencyWidget() override;

    // Every value capped at 1, those above 0 averaged, as a whole percentage
    // (a fraction); 0 when none is above 0.
    static double average(const QList<DynamicConsistencyDay>& days);

    std::optional<DynamicConsistencyType> selectedType() const { return m_selected; }
    SummaryPanel* panel() const { return m_panel; }
    ActivityChartCanvas* chart() const { return m_chart; }
    ActivityLegendItem* legendItem(DynamicConsistencyType type) const;
    ActivityChartReveal* reveal() const { return m_reveal; }

private:
    void select(DynamicConsistencyType type);
    void refreshLegend();

    ActivityType m_type;
    QList<DynamicConsistencyDay> m_days;
    SummaryInfoOpener m_onInfoPressed;
    ActivityChartReveal* m_reveal;
    SummaryPanel* m_panel = nullptr;
    ActivityChartCanvas* m_chart = nullptr;
    ActivityLegendItem* m_hands = nullptr;
    ActivityLegendItem* m_feet = nullptr;
    std::optional<DynamicConsistencyType> m_selected;
};

} // namespace kadenzo

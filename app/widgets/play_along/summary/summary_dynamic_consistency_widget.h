#pragma once

#include "models/classes/summary_dynamic_consistency.h"
#include "utils/painters/summary_dynamic_consistency_painter.h"
#include "widgets/play_along/summary/summary_info_opener.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class Clock;
class DynamicConsistencyGraph;
class DynamicConsistencySummaryGraph;
class DynamicConsistencyTypeRow;
class SummaryPanel;

// The dynamic-consistency panel of a result. With run data (the session
// summary) it shows the run graph over the song's sections and the two view
// buttons; without (the statistics screens) the ring graph beside the hands
// and feet items. With a toggle callback it folds and starts closed;
// without one it is always open and has an info button. Nothing is shown
// without a dynamic consistency. UI thread.
class SummaryDynamicConsistencyWidget : public QWidget
{
    Q_OBJECT

public:
    SummaryDynamicConsistencyWidget(std::optional<SummaryDynamicConsistency> consistency,
                                    std::function<void()> toggle, std::optional<DynamicConsistencyRun> run,
                                    SummaryInfoOpener info, Clock& clock, QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    std::optional<SummaryDynamicConsistencyType> selected() const { return m_selected; }
    // A press of one of the view buttons.
    void pressType(SummaryDynamicConsistencyType type);

    SummaryPanel* panel() const { return m_panel; }
    // Null in the other variant.
    DynamicConsistencySummaryGraph* runGraph() const { return m_runGraph; }
    DynamicConsistencyTypeRow* typeRow() const { return m_typeRow; }
    DynamicConsistencyGraph* ringGraph() const { return m_ringGraph; }

    static int openHeight(bool runVariant, bool foldable);

private:
    void toggle();

    std::optional<SummaryDynamicConsistency> m_consistency;
    std::function<void()> m_toggle;
    SummaryInfoOpener m_info;
    bool m_open;
    bool m_runVariant;
    std::optional<SummaryDynamicConsistencyType> m_selected;
    SummaryPanel* m_panel = nullptr;
    DynamicConsistencySummaryGraph* m_runGraph = nullptr;
    DynamicConsistencyTypeRow* m_typeRow = nullptr;
    DynamicConsistencyGraph* m_ringGraph = nullptr;
};

} // namespace kadenzo

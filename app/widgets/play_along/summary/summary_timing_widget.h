#pragma once

#include "models/classes/summary_timing_accuracy.h"
#include "widgets/play_along/summary/summary_info_opener.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockTimer;
class SummaryPanel;

// The timing-accuracy panel of a result: the share of perfect notes as a
// percentage and the bar graph of the timing classes, revealed with an
// elastic swing 600 ms after it is shown or opened. With a toggle callback
// (the session summary) it folds and starts closed; without one it is
// always open and has an info button. UI thread.
class SummaryTimingWidget : public QWidget
{
    Q_OBJECT

public:
    SummaryTimingWidget(std::optional<SummaryTimingAccuracy> timing, std::function<void()> toggle,
                        SummaryInfoOpener info, double inset, Clock& clock, QWidget* parent = nullptr);
    ~SummaryTimingWidget() override;

    // A timing whose counts differ replays the reveal.
    void setTiming(std::optional<SummaryTimingAccuracy> timing);

    bool isOpen() const { return m_open; }
    SummaryPanel* panel() const { return m_panel; }
    QWidget* graph() const { return m_graph; }
    QVariantAnimation* revealAnimation() { return &m_reveal; }
    double inset() const { return m_inset; }

private:
    void refresh();
    void toggle();
    void revealLater();

    std::optional<SummaryTimingAccuracy> m_timing;
    std::function<void()> m_toggle;
    SummaryInfoOpener m_info;
    double m_inset;
    Clock& m_clock;
    bool m_open;
    SummaryPanel* m_panel = nullptr;
    QWidget* m_graph = nullptr;
    QWidget* m_totalNotes = nullptr;
    QVariantAnimation m_reveal;
    std::unique_ptr<ClockTimer> m_revealTimer;
};

} // namespace kadenzo

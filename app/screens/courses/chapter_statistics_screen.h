#pragma once

#include "models/classes/summary_dynamic_consistency.h"
#include "models/classes/summary_timing_accuracy.h"
#include "models/responses/tracking_response.h"
#include "widgets/tutorial/tutorial_dialog.h"

#include <QList>
#include <QWidget>

#include <optional>

class QScrollArea;
class QStackedWidget;

namespace kadenzo
{

class Clock;
class HighscoreWidget;
class KadenzoSegmentedControl;
class ScreenFactory;
class SummaryDynamicConsistencyWidget;
class SummaryProgressWidget;
class SummaryTimingWidget;

// "Leaderboards" of one chapter level: the tabs "Global" (the leaderboard),
// "Best" and "Latest" (the learner's progress, timing and dynamic
// consistency of that result, whose help buttons open a bubble beside
// them). Its data is fixed for its lifetime; it starts on "Global". A
// player's tap opens the profile page that `screens` makes (none without).
// UI thread.
class ChapterStatisticsScreen : public QWidget
{
    Q_OBJECT
public:
    ChapterStatisticsScreen(TrackingChapterResponse tracking, QList<HighscoreEntryResponse> highscores,
                            QList<ChapterProgressResponse> progress, Clock& clock, ScreenFactory* screens,
                            QWidget* parent = nullptr);

    // 0 global, 1 best, 2 latest.
    int tab() const { return m_tab; }
    void selectTab(int tab);

    // The values of the chosen result (best on tab 1, latest otherwise).
    std::optional<SummaryTimingAccuracy> timingAccuracy() const;
    SummaryDynamicConsistency dynamicConsistency() const;
    // The same of any result: timing from its details (none without), the
    // dynamic consistency from its overall item.
    static std::optional<SummaryTimingAccuracy> timingAccuracyOf(const TrackingResponse& result);
    static SummaryDynamicConsistency dynamicConsistencyOf(const TrackingResponse& result);

    // Shows the help bubble for `anchor` (a panel's info button) on the root
    // navigator; nothing when the anchor is not on screen.
    void openTooltip(QWidget* anchor, const QString& title, const QString& description);

    // Where the bubble of an anchor whose top left corner is at `anchor`
    // (window coordinates) stands in a window `windowHeight` high.
    struct TooltipPlacement
    {
        QRect box;
        TutorialDialog::Direction direction;
        double arrowX;
    };
    static TooltipPlacement tooltipPlacement(QPoint anchor, int windowHeight);
    static constexpr int kTooltipWidth = 375;

    // Opens a leaderboard player's profile page over this page.
    void openProfile(const ProfileResponse& profile);

    KadenzoSegmentedControl* segmentedControl() const { return m_tabs; }
    HighscoreWidget* highscoreWidget() const { return m_highscores; }
    QScrollArea* leaderboardScroll() const { return m_leaderboardScroll; }
    // The panels of the result shown last (null before a result tab was chosen).
    SummaryProgressWidget* progressPanel() const { return m_progressPanel; }
    SummaryTimingWidget* timingPanel() const { return m_timingPanel; }
    SummaryDynamicConsistencyWidget* consistencyPanel() const { return m_consistencyPanel; }

private:
    void buildResults();

    TrackingChapterResponse m_tracking;
    QList<ChapterProgressResponse> m_progress;
    Clock& m_clock;
    ScreenFactory* m_screens;
    int m_tab = 0;
    KadenzoSegmentedControl* m_tabs;
    QStackedWidget* m_pages;
    QScrollArea* m_leaderboardScroll;
    HighscoreWidget* m_highscores;
    QScrollArea* m_resultsScroll;
    SummaryProgressWidget* m_progressPanel = nullptr;
    SummaryTimingWidget* m_timingPanel = nullptr;
    SummaryDynamicConsistencyWidget* m_consistencyPanel = nullptr;
};

} // namespace kadenzo

/*
 * Shows one chapter level's leaderboard and the learner's best and latest results behind three
 * tabs. The leaderboard page is built once in the constructor, while the results page is one
 * scroll area whose content is made anew each time a result tab is chosen. The chosen tab index is
 * the shared state: it decides which of the two tracking results the panels are computed from, so
 * it has to be set before they are built. Info buttons in the panels lead to a bubble on the root
 * navigator, and a tapped player leads to a pushed profile page.
 */
#include "screens/courses/chapter_statistics_screen.h"

#include "models/classes/profile_user.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/courses/highscore_widget.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/transparent_scroll_area.h"
#include "widgets/play_along/summary/summary_dynamic_consistency_widget.h"
#include "widgets/play_along/summary/summary_progress_widget.h"
#include "widgets/play_along/summary/summary_timing_widget.h"
#include "widgets/tutorial/info_bubble.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// The timing bars' space from the panel's sides.
constexpr double kStatisticsTimingInset = 16.0;

// The horizontal bar is switched off, so content wider than the page gets no bar to reach its
// hidden part.
QScrollArea* scrollingPage(QWidget* content, QWidget* parent)
{
    QScrollArea* scroll = transparentScrollArea(content, parent);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}
} // namespace

// Starts with index 0 selected to match the initial m_tab; the two must agree, since selectTab
// ignores a tab equal to m_tab. The leaderboard goes straight to its widget, while tracking and
// progress are kept as members because the results are built later, on demand.
ChapterStatisticsScreen::ChapterStatisticsScreen(TrackingChapterResponse tracking,
                                                 QList<HighscoreEntryResponse> highscores,
                                                 QList<ChapterProgressResponse> progress, Clock& clock,
                                                 ScreenFactory* screens, QWidget* parent)
    : QWidget(parent), m_tracking(std::move(tracking)), m_progress(std::move(progress)), m_clock(clock),
      m_screens(screens)
{
    setObjectName(QStringLiteral("ChapterStatisticsScreen"));
    const AppLocalizations& texts = localizations(this);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    m_tabs = new KadenzoSegmentedControl(
        {ControlItem(texts.globalLeaderboardTitle()), ControlItem(texts.bestTitle()),
         ControlItem(texts.latestTitle())},
        0, [this](int tab) { selectTab(tab); }, body);
    m_tabs->setObjectName(QStringLiteral("statisticsTabs"));
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(16, 0, 16, 0);
    tabRow->addWidget(m_tabs);
    column->addLayout(tabRow);

    m_pages = new QStackedWidget(body);
    m_highscores = new HighscoreWidget(std::move(highscores),
                                       [this](const ProfileResponse& profile) { openProfile(profile); });
    m_leaderboardScroll = scrollingPage(m_highscores, m_pages);
    m_leaderboardScroll->setObjectName(QStringLiteral("leaderboardScroll"));
    m_pages->addWidget(m_leaderboardScroll);
    // An empty widget holds the place until the first result tab is chosen; buildResults then
    // takes it out and deletes it like any earlier result.
    m_resultsScroll = scrollingPage(new QWidget, m_pages);
    m_resultsScroll->setObjectName(QStringLiteral("resultsScroll"));
    m_pages->addWidget(m_resultsScroll);
    column->addWidget(m_pages, 1);

    PageScaffoldOptions options;
    options.title = texts.leaderboardTitle();
    options.leftStyle = TopBarStyle::close;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(body, options, this));
}

// Ignores an index outside 0 to 2 and the tab already shown, so choosing the current tab does not
// rebuild its panels.
void ChapterStatisticsScreen::selectTab(int tab)
{
    if (tab < 0 || tab > 2 || tab == m_tab)
    {
        return;
    }
    // Set before the control is updated and the results are built: buildResults reads it, and a
    // callback from the control with the same index would end at the check above.
    m_tab = tab;
    m_tabs->setSelectedIndex(tab);
    if (tab == 0)
    {
        m_pages->setCurrentWidget(m_leaderboardScroll);
        return;
    }
    buildResults();
    m_pages->setCurrentWidget(m_resultsScroll);
}

// Builds the three panels for the current m_tab, which must be 1 or 2 here. The panel pointers are
// moved to the new widgets before the old content is deleted, so the accessors are not left with
// the deleted ones.
void ChapterStatisticsScreen::buildResults()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(16);
    const SummaryInfoOpener info = [this](QWidget* anchor, const QString& title, const QString& description)
    { openTooltip(anchor, title, description); };
    m_progressPanel = new SummaryProgressWidget(m_progress, {}, info, m_tab == 1, m_clock, content);
    column->addWidget(m_progressPanel);
    m_timingPanel =
        new SummaryTimingWidget(timingAccuracy(), {}, info, kStatisticsTimingInset, m_clock, content);
    column->addWidget(m_timingPanel);
    m_consistencyPanel =
        new SummaryDynamicConsistencyWidget(dynamicConsistency(), {}, std::nullopt, info, m_clock, content);
    column->addWidget(m_consistencyPanel);
    column->addStretch(1);
    // The result shown before goes with its page.
    delete m_resultsScroll->takeWidget();
    placeTransparentBody(m_resultsScroll, content);
}

std::optional<SummaryTimingAccuracy> ChapterStatisticsScreen::timingAccuracy() const
{
    return timingAccuracyOf(m_tab == 1 ? m_tracking.best : m_tracking.latest);
}

SummaryDynamicConsistency ChapterStatisticsScreen::dynamicConsistency() const
{
    return dynamicConsistencyOf(m_tab == 1 ? m_tracking.best : m_tracking.latest);
}

// The ratio is the share of perfect notes among perfect, early, late and missed ones. With 60
// perfect, 10 early, 10 late and 20 missed it is 60 / 100 = 0.6, whatever the streak and misplayed
// counts are.
std::optional<SummaryTimingAccuracy> ChapterStatisticsScreen::timingAccuracyOf(const TrackingResponse& result)
{
    if (!result.details)
    {
        return std::nullopt;
    }
    const TrackingDetailsResponse& d = *result.details;
    SummaryTimingAccuracy timing;
    timing.items = {
        {SummaryTimingAccuracyType::streak, int(d.streakNotes)},
        {SummaryTimingAccuracyType::perfect, int(d.perfectNotes)},
        {SummaryTimingAccuracyType::early, int(d.earlyNotes)},
        {SummaryTimingAccuracyType::late, int(d.lateNotes)},
        {SummaryTimingAccuracyType::missed, int(d.missedNotes)},
        {SummaryTimingAccuracyType::misplayed, int(d.misplayedNotes)},
    };
    // Misplayed notes and the streak do not count.
    const std::int64_t counted = d.perfectNotes + d.earlyNotes + d.lateNotes + d.missedNotes;
    // A result without counted notes gives 0 instead of a division by zero.
    timing.ratio = counted == 0 ? 0.0 : double(d.perfectNotes) / double(counted);
    timing.noteCount = 0;
    return timing;
}

// The total is the mean of hands and feet weighted by their note counts, so the limb group that
// played more counts for more. With 300 hand notes at 80 and 100 foot notes at 40 it is (4000 +
// 24000) / 400 = 70, not 60. Without notes it is 0.
SummaryDynamicConsistency ChapterStatisticsScreen::dynamicConsistencyOf(const TrackingResponse& result)
{
    const TrackingItemResponse& overall = result.overall;
    const double hands = double(overall.totalNotesHands);
    const double feet = double(overall.totalNotesFeet);
    SummaryDynamicConsistency consistency;
    consistency.total =
        hands + feet <= 0
            ? 0.0
            : (overall.dynamicConsistencyFeet * feet + overall.dynamicConsistencyHands * hands) /
                  (hands + feet);
    // The last value tells whether the hands played at all, which separates a consistency of 0
    // from no notes to judge.
    consistency.hands = {DynamicConsistencyType::hands, overall.dynamicConsistencyHands,
                         overall.totalNotesHands > 0};
    consistency.feet = {DynamicConsistencyType::feet, overall.dynamicConsistencyFeet,
                        overall.totalNotesFeet > 0};
    return consistency;
}

ChapterStatisticsScreen::TooltipPlacement ChapterStatisticsScreen::tooltipPlacement(QPoint anchor,
                                                                                    int windowHeight)
{
    // The statistics' arrow stands 2 left of the anchor.
    const InfoBubblePlacement placement = infoBubblePlacement(anchor, windowHeight, 2.0);
    return {placement.box, placement.direction, placement.arrowX};
}

void ChapterStatisticsScreen::openTooltip(QWidget* anchor, const QString& title, const QString& description)
{
    if (!anchor || !anchor->isVisible())
    {
        return;
    }
    // The application's root navigator is preferred; without it the nearest navigator above this
    // page hosts the bubble, and without either nothing opens.
    Navigator* root = appContext().applicationKey ? appContext().applicationKey.data() : Navigator::of(this);
    if (!root)
    {
        return;
    }
    // Both corners are mapped to the same window and subtracted, which gives the anchor's place
    // inside the navigator. An anchor at (300, 500) under a navigator at (0, 40) gives (300, 460).
    // The anchor must therefore lie in the navigator's window.
    const QPoint corner =
        anchor->mapTo(root->window(), QPoint(0, 0)) - root->mapTo(root->window(), QPoint(0, 0));
    const TooltipPlacement placement =
        tooltipPlacement(corner, appContext().applicationKey ? root->height() : 0);
    auto* dialog = new TutorialDialog(title, description, localizations(this).doneTitle(), placement.arrowX,
                                      placement.direction);
    dialog->setObjectName(QStringLiteral("statisticsTooltip"));
    showTutorialPopover(root, dialog, placement.box);
}

void ChapterStatisticsScreen::openProfile(const ProfileResponse& profile)
{
    // Without a factory, or when it returns no page, the tap does nothing.
    if (QWidget* page = m_screens ? m_screens->createProfileScreen(ProfileUser::from(profile)) : nullptr)
    {
        KadenzoNavigator::push(this, page);
    }
}

} // namespace kadenzo

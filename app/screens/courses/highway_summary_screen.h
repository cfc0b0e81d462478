#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_highway_summary.h"
#include "models/enums/chapter_level.h"
#include "models/enums/play_along/play_along_mode.h"
#include "models/play_along/play_along_presenter.h"
#include "models/responses/tracking_response.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace kadenzo
{

class AppLocalizations;
class Clock;
class ClockTimer;
class KadenzoButton;
class ModelRegistry;
class Preferences;
class ScreenFactory;
class SummaryDynamicConsistencyWidget;
class SummaryProgressWidget;
class SummarySectionWidget;
class SummaryTimingWidget;
class TopScrubberWidget;

// The result of a performance played to the end: the reward revealed over
// 1 s (tension rods, or the drum head at the challenging level), the grade
// bar, the song, "Passed!" or "Try Again!", the foldable panels (progress,
// sections, timing, dynamic consistency) and the buttons that continue,
// restart, retry, practise a section, go back or, for a guest on a free
// course, create an account to keep the result. The summary's tour of
// tutorial popovers runs once ever. UI thread.
class PlayAlongSummaryScreen : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ModelRegistry* models = nullptr;    // the app's when unset
        Preferences* preferences = nullptr; // the tour runs every time without
        Clock* clock = nullptr;             // the system clock when unset
        // Loads the chapter again and gives the screen hosting the session,
        // null when loading failed. Unset: PlayAlongPresenter::loadSession on
        // `loading` and the play-along screen of `screens`.
        std::function<QFuture<QWidget*>(QWidget* caller, PlayAlongMode mode, const Course& course,
                                        const Chapter& chapter, ChapterLevel level,
                                        std::optional<Midi> section)>
            loadSong;
        PlayAlongPresenter::Dependencies loading;
        // Posts a guest's result once the guest has signed up. Unset: the
        // courses model's calculateAchievements.
        std::function<QFuture<void>(const NoteHighwaySummary& summary)> postResult;
        // Opens the screens the summary leads to (none: they open nothing and
        // the tour ends at once).
        ScreenFactory* screens = nullptr;
    };
    // The entry point of the play-along screen: opens the summary in place
    // of `playAlongScreen` on its navigator with the run's result and the
    // chapter level's earlier attempts (none for guests or when they could
    // not be fetched). Null when no navigator holds the screen.
    static PlayAlongSummaryScreen* replace(QWidget* playAlongScreen, NoteHighwaySummary summary,
                                           std::optional<QList<ChapterProgressResponse>> progress,
                                           Dependencies dependencies);

    PlayAlongSummaryScreen(NoteHighwaySummary summary, std::optional<QList<ChapterProgressResponse>> progress,
                           Dependencies dependencies, QWidget* parent = nullptr);
    ~PlayAlongSummaryScreen() override;

    const NoteHighwaySummary& summary() const { return m_summary; }
    // The learner is a guest on a free course.
    bool isGuest() const { return m_guest; }
    bool isLoading() const { return m_loading; }
    QVariantAnimation* revealAnimation() { return &m_reveal; }

    // Loads the chapter again: a performance without a section (it replaces
    // this screen), a practice run of `section` (on top of it). One at a time.
    void playSong(std::optional<Midi> section = std::nullopt);
    // Scrolls `panel` into view 300 ms later, over 300 ms.
    void scrollToPanel(QWidget* panel);

    KadenzoButton* primaryButton() const { return m_primary; }
    KadenzoButton* secondaryButton() const { return m_secondary; }
    QWidget* reward() const { return m_reward; }
    TopScrubberWidget* levelBar() const { return m_levelBar; }
    SummaryProgressWidget* progressPanel() const { return m_progressPanel; }
    SummarySectionWidget* sectionPanel() const { return m_sectionPanel; }
    SummaryTimingWidget* timingPanel() const { return m_timingPanel; }
    SummaryDynamicConsistencyWidget* dynamicsPanel() const { return m_dynamicsPanel; }
    QScrollArea* panels() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void buildReward(QVBoxLayout& column, ChapterLevel level);
    void buildTitles(QVBoxLayout& column, const AppLocalizations& texts, ChapterLevel level);
    QVBoxLayout& buildPanels(QVBoxLayout& column);
    void buildButtons(const AppLocalizations& texts);
    void revealStep(double value);
    void runTutorial();
    void showPopover(int step);
    double popoverPosition(QWidget* panel) const;
    void close();
    void songEnded();
    void createAccount();
    void placeButtons();

    NoteHighwaySummary m_summary;
    std::optional<QList<ChapterProgressResponse>> m_progress;
    Dependencies m_dependencies;
    Clock& m_clock;
    bool m_guest = false;
    bool m_loading = false;
    QVariantAnimation m_reveal;
    std::unique_ptr<ClockTimer> m_revealStart;
    std::unique_ptr<ClockTimer> m_scrollStart;
    QVariantAnimation m_scrollAnimation;
    QWidget* m_column = nullptr;
    QWidget* m_reward = nullptr;
    TopScrubberWidget* m_levelBar = nullptr;
    QWidget* m_panelBox = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_fade = nullptr;
    SummaryProgressWidget* m_progressPanel = nullptr;
    SummarySectionWidget* m_sectionPanel = nullptr;
    SummaryTimingWidget* m_timingPanel = nullptr;
    SummaryDynamicConsistencyWidget* m_dynamicsPanel = nullptr;
    KadenzoButton* m_primary = nullptr;
    KadenzoButton* m_secondary = nullptr;
};

} // namespace kadenzo

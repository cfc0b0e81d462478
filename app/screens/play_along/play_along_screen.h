#pragma once

#include "models/classes/note_highway_summary.h"
#include "models/play_along/play_along_presenter.h"
#include "models/play_along/session_models.h"
#include "models/responses/tracking_response.h"
#include "widgets/navigation/back_request_handler.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kadenzo
{

class AppearanceModel;
class Clock;
class ClockAnimation;
class ClockTimer;
class KadenzoInteropSender;
class ModelRegistry;
class ModelScope;
class Navigator;
class NotesModel;
class PlayAlongArea;
class PlayAlongScoreOverlay;
class PlayAlongWidget;
class Preferences;
class ScreenFactory;
class PlayAlongTutorialPopovers;
struct PlayAlongSession;

// The full-window screen of one running session: the left pane (its own
// navigation stack, 375 wide, sliding to 126 while the sidebar is hidden)
// and the play-along area on its tinted background with the session's view
// and the score overlay. It owns the session's models and provides them to
// everything below it (and, through AppContext::playAlongKey, to the
// dialogs above it). It runs the practice tutorial's first step, the
// tutorial course's popovers, and at the end of a performance posts the
// result once and replaces itself by the summary. Escape never closes it.
// When it goes, the session is detached from the bridge and the song
// stopped (kept in the tutorial). UI thread.
class PlayAlongScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    enum class Popover
    {
        pause,
        realtimeFeedback,
        progress,
        tensionRod,
        songPassed,
        allTensionRods,
    };

    struct Dependencies
    {
        ModelRegistry* models = nullptr;        // the app's when unset
        Preferences* preferences = nullptr;     // none: no first-run step
        KadenzoInteropSender* sender = nullptr; // the app's when unset
        // Detaches the session's models from the bridge (resetSongModels on
        // the bridge of `loading` when unset).
        std::function<void()> detachSession;
        Clock* clock = nullptr; // the system clock when unset
        // Opens the screens the session's panes lead to (none: they open nothing).
        ScreenFactory* screens = nullptr;
        // Shows a tutorial popover over `context`; `closed` runs when it goes.
        std::function<void(QWidget* context, Popover popover, std::function<void()> closed)> showPopover;
        // Posts the finished run's achievements (the courses model's when unset).
        std::function<QFuture<void>(PlayAlongModel& playAlong, const NoteHighwaySummary& summary)> postResult;
        // The chapter level's earlier attempts (the activity service's when unset).
        std::function<QFuture<QList<ChapterProgressResponse>>(std::int64_t chapterId, int level)>
            fetchProgress;
        // Puts the summary in place of the screen. Unset: PlayAlongSummaryScreen::replace,
        // the summary on this screen's models, preferences, screens and `loading`.
        std::function<void(QWidget* screen, NoteHighwaySummary summary,
                           std::optional<QList<ChapterProgressResponse>> progress)>
            showSummary;
        // What the summary loads the chapter again with.
        PlayAlongPresenter::Dependencies loading;
        // The song scrubber of the highway's bottom bar and the live score of
        // the score overlay (none: the bar and the column go without).
        std::function<QWidget*(const SessionModels& session, QWidget* parent)> scrubber;
        std::function<QWidget*(const SessionModels& session, QWidget* parent)> scoring;
        // The session's view (PlayAlongWidget with the app's services when unset).
        std::function<PlayAlongWidget*(const SessionModels& session, bool sheetMusic, QWidget* parent)>
            createView;
    };

    PlayAlongScreen(std::shared_ptr<PlayAlongSession> session, Dependencies dependencies,
                    QWidget* parent = nullptr);
    ~PlayAlongScreen() override;

    static constexpr int kPaneWidth = 375;
    static constexpr int kCollapsedWidth = 126;
    static constexpr int kSlideMs = 400;
    static constexpr int kCountInDelayMs = 50;
    static constexpr int kTutorialPauseMs = 1000;
    static constexpr int kSheetMusicInset = 32;
    // The score overlay's distance from the area's top and, at the least, sides.
    static constexpr int kOverlayInset = (kSheetMusicInset - 18) / 2;

    const SessionModels& session() const { return m_session; }
    // The left edge of the play-along area: 375 open, 126 collapsed.
    double slideValue() const;
    bool isSliding() const;
    Navigator* leftPane() const { return m_leftPane; }
    QWidget* area() const;
    PlayAlongWidget* view() const { return m_view; }
    PlayAlongScoreOverlay* scoreOverlay() const { return m_overlay; }
    bool sheetMusicShown() const { return m_sheetMusic; }

    bool handleBackRequest() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void place();
    // The area's gradient stops: the selected highway colours in reverse,
    // then the appearance's background.
    QList<QColor> areaStops() const;
    // The dark or light look of the views and the highway's tint.
    void appearanceChanged();
    bool isShown() const;
    QWidget* popoverContext();
    void popover(Popover which, std::function<void()> closed);
    void firstRunStep();
    void tutorialStart();
    void playAlongChanged();
    void playbackChanged();
    void endOfPerformance();
    void afterNextFrame(std::function<void()> step);
    void teardown();

    std::shared_ptr<PlayAlongSession> m_ownedSession;
    SessionModels m_session;
    Dependencies m_dependencies;
    Clock& m_clock;
    ModelScope* m_scope = nullptr;
    NotesModel* m_notes = nullptr;
    QPointer<AppearanceModel> m_appearance;
    std::unique_ptr<ClockAnimation> m_slide;
    bool m_sidebarMoving = false;
    bool m_sheetMusic = false;
    std::unique_ptr<PlayAlongTutorialPopovers> m_tutorialPopovers;
    bool m_endHandled = false;
    bool m_tornDown = false;
    QMetaObject::Connection m_playAlongListener;
    QMetaObject::Connection m_endListener;
    QMetaObject::Connection m_playbackListener;
    QList<std::shared_ptr<ClockTimer>> m_pending;
    Navigator* m_leftPane = nullptr;
    PlayAlongArea* m_area = nullptr;
    PlayAlongWidget* m_view = nullptr;
    PlayAlongScoreOverlay* m_overlay = nullptr;
    QWidget* m_divider = nullptr;
};

} // namespace kadenzo

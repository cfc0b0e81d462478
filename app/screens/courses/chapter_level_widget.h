#pragma once

#include "models/classes/guided_practice_options.h"
#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/enums/chapter_level.h"
#include "models/enums/play_along/play_along_mode.h"
#include "models/enums/practice_mode.h"
#include "models/play_along/play_along_presenter.h"
#include "models/responses/tracking_response.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace kadenzo
{

class ActivityApiService;
class Clock;
class HighscoreChapterWidget;
class KadenzoButton;
class ServerFailureWidget;
class ModelRegistry;
class Preferences;
class ScreenFactory;
class SongLoadingBar;
class SongLoadingModel;

// The panel of one open chapter level: the level's reward (the chapter's
// cover tile at challenging, its four tension rods otherwise), then Start
// (tutorial course) or Practice and Perform with a hint and the leaderboard
// summary, and while a song is being prepared a loading bar in the started
// mode's colour. playSong runs the road from the tap to the practice or
// play-along screen and back: the session loaded, the screen shown until it
// closes, then the highway's hit animations cleared, the loading state
// ended, the host told that playback stopped and the kit chosen before
// selected again. When the panel has gone before the session could open,
// only the first two happen. UI thread.
class ChapterLevelWidget : public QWidget
{
    Q_OBJECT
public:
    using LoadSession = std::function<QFuture<std::shared_ptr<PlayAlongSession>>(
        const PlayAlongPresenter::CallingView& caller, PlayAlongMode mode, const Course& course,
        const Chapter& chapter, ChapterLevel level)>;

    struct Dependencies
    {
        Preferences* preferences = nullptr; // the practice defaults when unset
        LoadSession loadSession;            // PlayAlongPresenter::loadSession on `loading`
        PlayAlongPresenter::Dependencies loading;
        // The screen of a performance or tutorial session: the play-along
        // screen of `screens` when unset (none without either).
        std::function<QWidget*(std::shared_ptr<PlayAlongSession> session)> sessionScreen;
        ScreenFactory* screens = nullptr;
        // The screen of a practice session: PracticeScreen on this panel's
        // models, preferences and screens when unset.
        std::function<QWidget*(std::shared_ptr<PlayAlongSession> session, PracticeMode mode,
                               const GuidedPracticeOptions& options)>
            practiceScreen;
        // Tells the host that song playback stopped: the bridge's sender.
        std::function<void()> songStopped;
    };

    static constexpr double kRewardScale = 9.0 / 11.0;
    static constexpr int kRodWidth = 66;
    static constexpr int kRodHeight = 104;
    static constexpr int kLoadingAreaWidth = 216;
    static constexpr int kLoadingAreaHeight = 103;
    static constexpr int kExplanationHeight = 52;
    static inline const QColor kPracticeColor{0x2F, 0x84, 0x00};
    static inline const QColor kPerformColor{0x00, 0x7F, 0xD5};

    ChapterLevelWidget(Course course, Chapter chapter, ChapterLevel level,
                       std::optional<QList<HighscoreEntryResponse>> highscores, ModelRegistry& models,
                       ActivityApiService& activity, Clock& clock, Dependencies dependencies,
                       QWidget* parent = nullptr);
    ~ChapterLevelWidget() override;

    void setHighscores(std::optional<QList<HighscoreEntryResponse>> highscores);

    // Loads and shows a session of the level in `mode`; finishes when the
    // road back has been taken.
    // A start that failed shows under the buttons why (the server could
    // not be reached, or what it answered) with a "Retry" that starts the
    // same mode again, until the next start.
    QFuture<void> playSong(PlayAlongMode mode);
    std::optional<PlayAlongMode> startedMode() const { return m_mode; }

    // The bar's fill: the progress plus the running download's share of
    // the song files' 0.6.
    static double loadingFraction(const SongLoadingModel& loading);
    // The bar's colour for a started mode.
    static QColor loadingColor(std::optional<PlayAlongMode> mode);

    // The parts shown now (null when absent).
    QWidget* reward() const { return m_reward; }
    KadenzoButton* startButton() const { return m_start; }
    KadenzoButton* practiceButton() const { return m_practice; }
    KadenzoButton* performButton() const { return m_perform; }
    QWidget* explanation() const { return m_explanation; }
    HighscoreChapterWidget* highscoreSummary() const { return m_summary; }
    QWidget* loadingArea() const { return m_loadingArea; }
    ServerFailureWidget* failure() const { return m_failure; }
    SongLoadingBar* loadingBar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Road;

    void rebuild();
    void refreshLoading();
    // The last start's failure in the action area, if any; false without one.
    bool addLoadFailure(QWidget* area, QVBoxLayout* column);
    QWidget* buildReward();
    QWidget* buildActions();
    bool isShown() const;
    void showSession(std::shared_ptr<Road> road, std::shared_ptr<PlayAlongSession> session);
    static void finish(const std::shared_ptr<Road>& road, bool all);

    Course m_course;
    Chapter m_chapter;
    ChapterLevel m_level;
    std::optional<QList<HighscoreEntryResponse>> m_highscores;
    ModelRegistry& m_models;
    ActivityApiService& m_activity;
    Clock& m_clock;
    Dependencies m_dependencies;
    QPointer<SongLoadingModel> m_loading;
    std::optional<PlayAlongMode> m_mode;
    bool m_wasLoading = false;
    // Why the last start failed; null once another starts.
    std::exception_ptr m_loadFailure;

    QWidget* m_content = nullptr;
    QWidget* m_reward = nullptr;
    KadenzoButton* m_start = nullptr;
    KadenzoButton* m_practice = nullptr;
    KadenzoButton* m_perform = nullptr;
    QWidget* m_explanation = nullptr;
    HighscoreChapterWidget* m_summary = nullptr;
    QWidget* m_loadingArea = nullptr;
    SongLoadingBar* m_bar = nullptr;
    ServerFailureWidget* m_failure = nullptr;
};

} // namespace kadenzo

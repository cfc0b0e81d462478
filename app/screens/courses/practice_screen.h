#pragma once

#include "models/classes/chapter_loop.h"
#include "models/classes/guided_practice_options.h"
#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/difficulty.h"
#include "models/enums/practice_mode.h"
#include "models/play_along/play_along_presenter.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace kadenzo
{

class KadenzoButton;
class KadenzoSegmentedControl;
class ModelRegistry;
class PageScaffold;
class Preferences;
class PracticeOptionCard;
class PracticeVolumes;
class ScreenFactory;
class RebuildAfterRelease;
class GuidedPathWidget;
struct PlayAlongSession;

// Where the learner chooses how to practise a chapter level before the
// session starts: guided practice through the level's loops (with adaptive
// tempo, auto pause and a start tempo) or free practice of the whole song.
// Each start pushes the play-along screen of a loaded session, loading a
// fresh one for every start after the first; guests and unverified users
// are offered to save their progress after every session. A guided run
// mutes the vocals and raises the guide drums, and puts them back after.
// UI thread.
class PracticeScreen : public QWidget
{
    Q_OBJECT
public:
    struct Dependencies
    {
        ModelRegistry* models = nullptr;    // the app's when unset
        Preferences* preferences = nullptr; // nothing stored when unset
        // Loads a new practice session of the level; null when it failed.
        // Unset: PlayAlongPresenter::loadSession on `loading`.
        std::function<QFuture<std::shared_ptr<PlayAlongSession>>(QWidget* caller, const Course& course,
                                                                 const Chapter& chapter, ChapterLevel level)>
            loadSession;
        PlayAlongPresenter::Dependencies loading;
        // The screen hosting a session. Unset: the play-along screen of
        // `screens` (none without either).
        std::function<QWidget*(std::shared_ptr<PlayAlongSession> session)> sessionScreen;
        ScreenFactory* screens = nullptr;
        // The confirmation before the path is reset, and the offer to save
        // progress after a session. Unset: ResetProgressConfirmationDialog
        // and SaveProgressConfirmationDialog.
        std::function<void(QWidget* context, std::function<void()> reset, std::function<void()> keep)>
            confirmReset;
        std::function<void(QWidget* context, std::function<void()> createAccount,
                           std::function<void()> discard)>
            offerSaveProgress;
        // Lets go of the session models on the bridge. Unset: the bridge of `loading`.
        std::function<void()> detachSession;
    };

    PracticeScreen(std::shared_ptr<PlayAlongSession> session, PracticeMode mode,
                   GuidedPracticeOptions options, Dependencies dependencies, QWidget* parent = nullptr);
    ~PracticeScreen() override;

    PracticeMode selectedMode() const { return m_mode; }
    const GuidedPracticeOptions& options() const { return m_options; }
    bool isBusy() const { return m_busy; }
    bool isSessionUsed() const { return m_sessionUsed; }
    const std::shared_ptr<PlayAlongSession>& session() const { return m_session; }
    // The loops shown; none until they have loaded.
    const std::optional<QList<ChapterLoop>>& loops() const { return m_loops; }

    // Starts a session: with `loops` the guided queue is exactly those
    // (a tapped loop), else the level's uncompleted loops.
    void startSong(std::optional<QList<ChapterLoop>> loops, PracticeMode mode);
    // Asks to reset the guided path's progress.
    void resetProgress();
    // Loads the loops again; completes once they are shown.
    QFuture<void> reloadLoops();

    PageScaffold* scaffold() const { return m_scaffold; }
    KadenzoSegmentedControl* modeControl() const { return m_modeControl; }
    PracticeOptionCard* optionCard() const { return m_optionCard; }
    KadenzoButton* mainButton() const { return m_mainButton; }
    KadenzoButton* resetButton() const { return m_resetButton; }
    GuidedPathWidget* guidedPath() const { return m_path; }
    QScrollArea* body() const { return m_scroll; }

    static inline const QString kResetAsset = QStringLiteral("assets/images/courses/reset-progress.png");

private:
    QFuture<QList<ChapterLoop>> getData();
    void rebuild();
    void setBusy(bool busy);
    void selectMode(int index);
    bool isShown() const;
    void continueStart(std::shared_ptr<PracticeVolumes> volumes, std::optional<QList<ChapterLoop>> loops,
                       QList<ChapterLoop> all, bool picked, PracticeMode mode);
    void openTrackingAndPush(std::shared_ptr<PracticeVolumes> volumes, QList<ChapterLoop> loops,
                             QList<ChapterLoop> all, bool picked, PracticeMode mode);
    void pushSession(std::shared_ptr<PracticeVolumes> volumes, const QList<ChapterLoop>& loops,
                     const QList<ChapterLoop>& all, bool picked, PracticeMode mode);
    void afterSession(QPointer<QWidget> context, std::shared_ptr<PracticeVolumes> volumes);
    void restoreVolumes(const PracticeVolumes& volumes);
    void endWithoutSession(const std::shared_ptr<PracticeVolumes>& volumes);
    void clearProgress();

    Dependencies m_dependencies;
    std::shared_ptr<PlayAlongSession> m_session;
    PracticeMode m_mode;
    GuidedPracticeOptions m_options;
    Course m_course;
    Chapter m_chapter;
    Difficulty m_difficulty;
    bool m_busy = false;
    bool m_sessionUsed = false;
    std::optional<QList<ChapterLoop>> m_loops;
    int m_loadGeneration = 0;
    RebuildAfterRelease* m_rebuildGate = nullptr;

    PageScaffold* m_scaffold = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    KadenzoSegmentedControl* m_modeControl = nullptr;
    PracticeOptionCard* m_optionCard = nullptr;
    KadenzoButton* m_mainButton = nullptr;
    KadenzoButton* m_resetButton = nullptr;
    GuidedPathWidget* m_path = nullptr;
};

} // namespace kadenzo

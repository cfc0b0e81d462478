/*
 * Builds the page where a practice mode is chosen and carries a start through to a pushed
 * play-along session. The body is rebuilt from member state (mode, busy flag, options, loops)
 * instead of being patched in place. A start goes through startSong, continueStart,
 * openTrackingAndPush and pushSession in that order, waiting on futures in between. One
 * PracticeVolumes object travels along, so that endWithoutSession or afterSession can put the
 * settings back. m_sessionUsed decides whether the session at hand can be pushed or another must
 * be loaded first. Callbacks hold the screen in a QPointer, because it can be destroyed while they
 * wait.
 */
#include "screens/courses/practice_screen.h"
#include "screens/courses/practice_loops.h"
#include "screens/courses/practice_volumes.h"

#include "models/play_along/play_along_presenter.h"
#include "models/provider/interop_model_binding.h"
#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/course_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/async_helpers.h"
#include "services/kadenzo_interop.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/reset_progress_confirmation_dialog.h"
#include "widgets/dialogs/save_progress_confirmation_dialog.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/rebuild_after_release.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"
#include "widgets/practice/guided_path_widget.h"
#include "widgets/practice/practice_option_card.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace kadenzo
{
namespace
{
Q_LOGGING_CATEGORY(practiceLog, "kadenzo.practice")

QColor busyColor(bool busy)
{
    return busy ? Theme::disabled : Theme::success;
}

QString modeName(const AppLocalizations& texts, PracticeMode mode)
{
    return mode == PracticeMode::guidedPractice ? texts.guidedPracticeModeName()
                                                : texts.freePracticeModeName();
}

// An exception_ptr can't be inspected directly, so it is rethrown and caught by type. The pointer
// must not be null: rethrowing a null one is undefined.
QString failureText(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& failure)
    {
        return QString::fromUtf8(failure.what());
    }
    catch (...)
    {
        return QStringLiteral("unknown error");
    }
}
} // namespace

PracticeScreen::PracticeScreen(std::shared_ptr<PlayAlongSession> session, PracticeMode mode,
                               GuidedPracticeOptions options, Dependencies dependencies, QWidget* parent)
    : QWidget(parent), m_dependencies(std::move(dependencies)), m_session(std::move(session)), m_mode(mode),
      m_options(options)
{
    setObjectName(QStringLiteral("practiceScreen"));
    // reloadLoops() goes through this gate instead of calling rebuild() itself, so it has to exist
    // before the first reload at the end of the constructor.
    m_rebuildGate = new RebuildAfterRelease([this] { rebuild(); }, this);
    if (!m_dependencies.models)
    {
        m_dependencies.models = appContext().models;
    }
    // The level is copied into members because m_session is reset after a failed load, while later
    // starts still need the course, chapter and difficulty to load another. Without a session they
    // keep their default values.
    if (m_session && m_session->playAlong)
    {
        m_course = m_session->playAlong->course();
        m_chapter = m_session->playAlong->chapter();
        m_difficulty = m_session->playAlong->difficulty();
    }

    m_scroll = new QScrollArea();
    m_scroll->setObjectName(QStringLiteral("practiceBody"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);

    PageScaffoldOptions frame;
    if (m_session)
    {
        frame.title = m_chapter.songTitle;
    }
    frame.leftStyle = TopBarStyle::close;
    m_scaffold = new PageScaffold(m_scroll, frame, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    if (CourseModel* courses = m_dependencies.models ? m_dependencies.models->get<CourseModel>() : nullptr)
    {
        // With this as the context object, the connection ends with the screen. A change that
        // comes while the page is hidden fetches nothing and redraws from the loops already held.
        connect(courses, &StateModel::changed, this,
                [this]
                {
                    if (isShown())
                    {
                        reloadLoops();
                    }
                    rebuild();
                });
    }
    // The first build runs while m_loops is still unset, so guided mode shows no start button or
    // path yet. The reload adds them when its future completes.
    rebuild();
    reloadLoops();
}

PracticeScreen::~PracticeScreen()
{
    // A given detachSession replaces the bridge reset, so at most one of the two runs.
    if (m_dependencies.detachSession)
    {
        m_dependencies.detachSession();
    }
    else if (m_dependencies.loading.interop)
    {
        resetSongModels(*m_dependencies.loading.interop);
    }
}

// Qt counts a widget as visible only when its ancestors are too, so hiding a parent also makes
// this false.
bool PracticeScreen::isShown() const
{
    return isVisible();
}

QFuture<QList<ChapterLoop>> PracticeScreen::getData()
{
    // Without a course model the result is a finished future with an empty list. Callers then go
    // on as for a level that has no loops, instead of waiting or failing.
    CourseModel* courses = m_dependencies.models ? m_dependencies.models->get<CourseModel>() : nullptr;
    if (!courses)
    {
        return QtFuture::makeReadyFuture(QList<ChapterLoop>());
    }
    // Sorting here gives the path, the queue and PracticeLoops::position the same order. Passing
    // this runs the sort on the screen's thread and cancels the chain if the screen is destroyed
    // first.
    return courses->getTagsForChapterPart(m_chapter.id, m_difficulty.difficulty)
        .then(this, [](const QList<ChapterLoop>& loops) { return PracticeLoops::sorted(loops); });
}

QFuture<void> PracticeScreen::reloadLoops()
{
    // Two quick reloads take numbers 1 and 2. If the first answers last, its 1 no longer matches
    // m_loadGeneration, which is 2, and its list is dropped. Its future still completes.
    const int generation = ++m_loadGeneration;
    return getData().then(this,
                          [this, generation](const QList<ChapterLoop>& loops)
                          {
                              // A later reload wins.
                              if (generation != m_loadGeneration)
                              {
                                  return;
                              }
                              m_loops = loops;
                              // Loops that come while a button is held
                              // wait for its release.
                              m_rebuildGate->request();
                          });
}

void PracticeScreen::setBusy(bool busy)
{
    // Every rebuild replaces all the widgets of the body, so a call that changes nothing must not
    // cause one.
    if (m_busy == busy)
    {
        return;
    }
    m_busy = busy;
    rebuild();
}

void PracticeScreen::selectMode(int index)
{
    m_mode = practiceModeFromIndex(index);
    if (m_dependencies.preferences)
    {
        // The raw segment index is what gets stored, so changing the order of the segments would
        // change the meaning of values saved earlier.
        m_dependencies.preferences->setInt(QString::fromLatin1(kPracticeModeKey), index);
    }
    rebuild();
}

// Drops the whole content and lays it out again from the members. Pointers got from mainButton(),
// guidedPath() and the other content accessors are good only until the next call, and any state
// that should survive has to live in the screen, not in a widget.
void PracticeScreen::rebuild()
{
    const AppLocalizations& texts = localizations(this);
    // The old content may be delivering the event that asked for this.
    if (QWidget* old = m_scroll->takeWidget())
    {
        // takeWidget() passes ownership back to the caller, so the old content has to be deleted
        // here. Hiding it keeps it off the screen until the event loop gets to the deletion.
        old->hide();
        old->deleteLater();
    }
    // These pointed into the content just dropped. The branches below set only some of them again:
    // free practice has no option card, reset button or path, and their accessors must then return
    // null.
    m_modeControl = nullptr;
    m_optionCard = nullptr;
    m_mainButton = nullptr;
    m_resetButton = nullptr;
    m_path = nullptr;

    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("practiceContent"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(16);

    // int(m_mode) picks the selected segment and selectMode() turns an index back into a mode, so
    // the order of the items, guided before free, has to agree with the values of PracticeMode.
    m_modeControl = new KadenzoSegmentedControl(
        {ControlItem(modeName(texts, PracticeMode::guidedPractice)),
         ControlItem(modeName(texts, PracticeMode::freePractice))},
        int(m_mode), [this](int index) { selectMode(index); }, m_content);
    m_modeControl->setObjectName(QStringLiteral("practiceModeControl"));
    // The mode can't be switched while busy, and busyColor() shows that in the selected segment.
    m_modeControl->setSegmentsEnabled(!m_busy);
    m_modeControl->setSelectedColor(busyColor(m_busy));
    m_modeControl->setBackgroundColor(Theme::pageBackground);
    column->addWidget(m_modeControl);

    auto* description = new StyledLabel(Theme::TextStyle::bodyLarge, m_content);
    description->setObjectName(QStringLiteral("practiceModeDescription"));
    description->setColor(Theme::text);
    description->setText(m_mode == PracticeMode::guidedPractice ? texts.practiceModeGuidedDescription()
                                                                : texts.practiceModeFreeDescription());
    column->addWidget(description);

    if (m_mode == PracticeMode::guidedPractice)
    {
        // The card gets the address of m_options, the same object pushSession() later hands to the
        // guided practice model, so there is no second copy to keep in step.
        m_optionCard = new PracticeOptionCard(
            &m_options, m_dependencies.preferences, m_busy, [this] { rebuild(); }, m_content);
        column->addWidget(m_optionCard);
        // Unset (not loaded yet) and empty (a level without loops) look the same here: only the
        // option card is shown, with nothing to start.
        if (m_loops && !m_loops->isEmpty())
        {
            const QList<ChapterLoop>& loops = *m_loops;
            const auto completed = std::count_if(loops.begin(), loops.end(),
                                                 [](const ChapterLoop& loop) { return loop.isCompleted; });
            QString title = texts.continueButton();
            PracticeMode kind = PracticeMode::guidedPractice;
            // With 4 loops, 0 completed gives the start title, 1 to 3 keep the continue title, and
            // 4 give the free practice title.
            if (completed == 0)
            {
                title = texts.startButton();
            }
            else if (completed == loops.size())
            {
                title = texts.freePracticeButton();
                // Only this start becomes a free run. The kind goes to startSong() as an argument,
                // while m_mode stays guided, so the page still shows the path afterwards.
                kind = PracticeMode::freePractice;
            }
            auto* row = new QHBoxLayout();
            row->setSpacing(12);
            m_mainButton = new KadenzoButton(KadenzoButtonStyle::primaryGreen, KadenzoButtonSize::regular,
                                             title, m_content);
            m_mainButton->setObjectName(QStringLiteral("practiceMainButton"));
            m_mainButton->setLoading(m_busy);
            // nullopt means nothing was picked, which leaves the choice of loops to
            // PracticeLoops::queue(). The kind is captured by value because it is a local of this
            // build.
            m_mainButton->setOnPressed([this, kind] { startSong(std::nullopt, kind); });
            row->addWidget(m_mainButton, 1);
            // With nothing completed there is no progress to reset, so m_resetButton stays null.
            if (completed > 0)
            {
                m_resetButton =
                    new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::image, {}, m_content);
                m_resetButton->setObjectName(QStringLiteral("practiceResetButton"));
                m_resetButton->setChild(new AssetImageView(kResetAsset, QSize(24, 24)));
                m_resetButton->setLoading(m_busy);
                m_resetButton->setOnPressed([this] { resetProgress(); });
                row->addWidget(m_resetButton, 0);
            }
            column->addLayout(row);
            // A tapped loop becomes a picked queue of one, so it is played even if it is already
            // completed, and the rest of the path does not follow it.
            m_path = new GuidedPathWidget(
                loops, m_busy,
                [this](const ChapterLoop& loop) { startSong(QList<ChapterLoop>{loop}, m_mode); }, m_content);
            column->addWidget(m_path);
        }
    }
    else
    {
        // Free practice does not depend on m_loops, so its start button is there before the loops
        // have loaded.
        m_mainButton = new KadenzoButton(KadenzoButtonStyle::primaryGreen, KadenzoButtonSize::regular,
                                         texts.startButton(), m_content);
        m_mainButton->setObjectName(QStringLiteral("practiceMainButton"));
        m_mainButton->setLoading(m_busy);
        m_mainButton->setOnPressed([this] { startSong(std::nullopt, m_mode); });
        column->addWidget(m_mainButton);
    }
    // The stretch takes up spare height, so the controls stay together at the top of a tall
    // window.
    column->addStretch(1);
    placeTransparentBody(m_scroll, m_content);
}

void PracticeScreen::startSong(std::optional<QList<ChapterLoop>> loops, PracticeMode mode)
{
    // Keeps a second start out while one is loading its loops or its session, before another
    // PracticeVolumes is made from the volume model.
    if (m_busy)
    {
        return;
    }
    // 1 and 2: the vocal and guide settings for the run.
    auto volumes = std::make_shared<PracticeVolumes>(
        m_dependencies.models ? m_dependencies.models->get<VolumeModel>() : nullptr, mode);
    // 3 to 7: the level's loops; the queue is the uncompleted ones unless
    // loops were picked.
    const bool picked = loops.has_value();
    // The level's full list is fetched even for a picked loop, because pushSession() needs the
    // total number of loops and the place of the first one among them.
    setBusy(true);
    QPointer<PracticeScreen> self(this);
    getData().then(this,
                   [self, volumes, loops, picked, mode](const QList<ChapterLoop>& all)
                   {
                       if (self)
                       {
                           self->continueStart(volumes, loops, all, picked, mode);
                       }
                   });
}

void PracticeScreen::continueStart(std::shared_ptr<PracticeVolumes> volumes,
                                   std::optional<QList<ChapterLoop>> loops, QList<ChapterLoop> all,
                                   bool picked, PracticeMode mode)
{
    // The queue is empty only when the level has no loops or an empty list was picked. Guided runs
    // are turned back for that in openTrackingAndPush(); free runs go on.
    const QList<ChapterLoop> queue = PracticeLoops::queue(all, picked ? loops : std::nullopt);
    setBusy(false);
    // After a failed load there is no session left to use: load one as well.
    if (!m_sessionUsed && m_session)
    {
        openTrackingAndPush(volumes, queue, all, picked, mode);
        return;
    }
    // 8: every start after the first plays a fresh session.
    setBusy(true);
    // A hidden page loads nothing. The session is used or absent at this point, so the checks in
    // pushSession() turn the run away and the volumes are restored.
    if (!isShown())
    {
        openTrackingAndPush(volumes, queue, all, picked, mode);
        return;
    }
    auto load = m_dependencies.loadSession;
    if (!load)
    {
        // The loading dependencies are captured by copy, so this default loader does not reach
        // back into the screen's members.
        load = [loading = m_dependencies.loading](QWidget* caller, const Course& course,
                                                  const Chapter& chapter, ChapterLevel level)
        {
            PlayAlongPresenter::CallingView view;
            view.view = caller;
            QPointer<QWidget> guard(caller);
            // The loader may ask this after the page has been destroyed; the guard then makes the
            // answer false instead of touching a deleted widget.
            view.isVisible = [guard] { return guard && guard->isVisible(); };
            view.devicePixelRatio = caller->devicePixelRatioF();
            return PlayAlongPresenter::loadSession(loading, view, PlayAlongMode::practice, course, chapter,
                                                   level);
        };
    }
    QPointer<PracticeScreen> self(this);
    whenFinished(
        this, load(this, m_course, m_chapter, m_difficulty.level()),
        [self, volumes, queue, all, picked, mode](std::shared_ptr<PlayAlongSession> session)
        {
            if (!self)
            {
                return;
            }
            // The used session is replaced, and clearing the flag is what lets pushSession()
            // accept the new one. Without that, each later start would end without a run.
            self->m_session = std::move(session);
            self->m_sessionUsed = false;
            // This comes before the null check, so the note highway is cleared after a load that
            // gave no session as well.
            if (AnimatedImageModel* images = self->m_dependencies.models
                                                 ? self->m_dependencies.models->get<AnimatedImageModel>()
                                                 : nullptr)
            {
                images->clearNoteHighway();
            }
            if (!self->m_session)
            {
                // The loader has told the learner; the controls work again.
                self->endWithoutSession(volumes);
                return;
            }
            self->openTrackingAndPush(volumes, queue, all, picked, mode);
        },
        [self, volumes](std::exception_ptr)
        {
            if (self)
            {
                // With m_session empty, the next start goes to the loader again whatever
                // m_sessionUsed says.
                self->m_session.reset();
                self->endWithoutSession(volumes);
            }
        });
}

// Ends the tracking that is open, starts the one for this run and then pushes the session. The new
// tracking waits for the end call to finish, so the two calls don't overlap.
void PracticeScreen::openTrackingAndPush(std::shared_ptr<PracticeVolumes> volumes, QList<ChapterLoop> loops,
                                         QList<ChapterLoop> all, bool picked, PracticeMode mode)
{
    ModelRegistry* models = m_dependencies.models;
    NotesModel* notes = models ? models->get<NotesModel>() : nullptr;
    ActivityTrackingHandler* tracking = notes ? notes->trackingHandler() : nullptr;
    // 9: whatever is open ends without hits.
    QFuture<void> ended = QtFuture::makeReadyFuture();
    if (tracking)
    {
        // The responses are dropped to get a QFuture<void>, the same type as the ready future used
        // when there is no tracker, so both cases share the code below.
        ended = tracking->endActivityTracking().then(this, [](const QList<TrackingSessionResponse>&) {});
    }
    QPointer<PracticeScreen> self(this);
    const auto next = [self, volumes, loops, all, picked, mode]
    {
        if (!self)
        {
            return;
        }
        // The models are looked up again instead of being captured, so nothing here relies on
        // pointers fetched before the wait.
        ModelRegistry* registry = self->m_dependencies.models;
        NotesModel* hub = registry ? registry->get<NotesModel>() : nullptr;
        ActivityTrackingHandler* handler = hub ? hub->trackingHandler() : nullptr;
        // 10: the new tracked session.
        if (mode == PracticeMode::guidedPractice)
        {
            // Guided practice needs at least one loop, since loops.front() is read just below and
            // again in pushSession().
            if (loops.isEmpty())
            {
                self->endWithoutSession(volumes);
                return;
            }
            if (handler)
            {
                // A handler can only have come from a registry, so registry is not null here and
                // needs no check of its own.
                handler->startLoopActivityTracking(std::nullopt, registry->get<SensorsModel>(),
                                                   registry->get<CourseModel>(), loops.front());
            }
        }
        else if (handler)
        {
            // A free run is tracked against the whole song's playable notes; the count is 0 when
            // there is no play-along to ask.
            const int notesCount = self->m_session && self->m_session->playAlong
                                       ? self->m_session->playAlong->playableNoteCount()
                                       : 0;
            handler->startSongActivityTracking(TrackingPlayMode::practiceSong, self->m_difficulty.id,
                                               notesCount);
        }
        self->pushSession(volumes, loops, all, picked, mode);
    };
    whenFinished(this, ended, next,
                 [next](std::exception_ptr error)
                 {
                     Q_UNUSED(error);
                     // A failed post stays with the tracker; the run goes on.
                     next();
                 });
}

void PracticeScreen::pushSession(std::shared_ptr<PracticeVolumes> volumes, const QList<ChapterLoop>& loops,
                                 const QList<ChapterLoop>& all, bool picked, PracticeMode mode)
{
    // Futures have run since the start, so the state is tested again. The page may have been
    // hidden, and a session that was pushed in the meantime must not be pushed a second time.
    if (!isShown() || !m_session || m_sessionUsed)
    {
        endWithoutSession(volumes);
        return;
    }
    ModelRegistry* models = m_dependencies.models;
    if (mode == PracticeMode::guidedPractice && m_session->playAlong)
    {
        // The position is that of the first queued loop in the full list. With 5 loops, the first
        // 2 of them completed, the queue holds 3, the total passed is 5 and the position is 2.
        const int position = PracticeLoops::position(all, loops.front());
        m_session->playAlong->setGuidedPracticeModel(
            GuidedPracticeModel::createModel(loops, picked, m_options, int(all.size()), position));
        CourseModel* courses = models ? models->get<CourseModel>() : nullptr;
        m_session->playAlong->setupLoop(true, courses && courses->sheetMusicEnabled());
    }
    ScreenFactory* screens = m_dependencies.screens;
    // A given sessionScreen comes first, then the factory. With neither, the result is null and
    // the check below ends the run.
    const auto screenFor = m_dependencies.sessionScreen ? m_dependencies.sessionScreen
                                                        : [screens](std::shared_ptr<PlayAlongSession> session)
    { return screens ? screens->createPlayAlongScreen(std::move(session)) : nullptr; };
    QWidget* screen = screenFor(m_session);
    // The application widget is the preferred context for navigation, with this page as the
    // fallback. The same widget goes to afterSession(), which shows the offer to save progress on
    // it.
    QWidget* context = appContext().applicationKey ? static_cast<QWidget*>(appContext().applicationKey.data())
                                                   : static_cast<QWidget*>(this);
    if (!screen)
    {
        qCWarning(practiceLog) << "No screen takes the practice session";
        endWithoutSession(volumes);
        return;
    }
    QPointer<PracticeScreen> self(this);
    QPointer<QWidget> from(context);
    PushOptions options;
    options.showModal = true;
    // The callback shares ownership of the volumes, which keeps the earlier settings alive while
    // the session is open. The page and the context are held weakly, since either may be gone when
    // it runs.
    const bool pushed = KadenzoNavigator::push(context, screen, options,
                                               [self, from, volumes]
                                               {
                                                   if (self)
                                                   {
                                                       self->afterSession(from, volumes);
                                                   }
                                               });
    if (!pushed)
    {
        endWithoutSession(volumes);
        return;
    }
    // Only a push that worked uses the session up. After a missing screen or a refused push it
    // stays unused, and the next start takes it without another load.
    m_sessionUsed = true;
    setBusy(false);
}

void PracticeScreen::restoreVolumes(const PracticeVolumes& volumes)
{
    volumes.restore(m_dependencies.models ? m_dependencies.models->get<VolumeModel>() : nullptr);
}

void PracticeScreen::endWithoutSession(const std::shared_ptr<PracticeVolumes>& volumes)
{
    // No run follows: the vocal and guide settings go back at once.
    restoreVolumes(*volumes);
    // This does nothing when the flag is already down, so the method can end a run at any step.
    setBusy(false);
}

void PracticeScreen::afterSession(QPointer<QWidget> context, std::shared_ptr<PracticeVolumes> volumes)
{
    ModelRegistry* models = m_dependencies.models;
    UserModel* users = models ? models->get<UserModel>() : nullptr;
    // A missing user model counts as not verified, so the offer is made in that case too. It needs
    // a visible context to be shown on.
    if (context && context->isVisible() && !(users && users->hasVerifiedUser()))
    {
        QPointer<QWidget> from(context);
        // The callback captures the context and the factory but not the screen, so it works after
        // this page has gone. The factory is a plain pointer and has to outlive the callback.
        const auto createAccount = [from, screens = m_dependencies.screens]
        {
            QWidget* page = screens ? screens->createAccountScreen() : nullptr;
            if (!page || !from)
            {
                // A page made after the context has gone has no owner yet, so it is deleted here.
                // If the page is null, the delete does nothing.
                delete page;
                return;
            }
            PushOptions options;
            options.showModal = true;
            KadenzoNavigator::push(from, page, options);
        };
        if (m_dependencies.offerSaveProgress)
        {
            m_dependencies.offerSaveProgress(context, createAccount, [] {});
        }
        else
        {
            SaveProgressConfirmationDialog::show(context, createAccount, [] {});
        }
    }
    // Outside the condition above, so verified users and a vanished context get their settings
    // back as well.
    restoreVolumes(*volumes);
}

void PracticeScreen::resetProgress()
{
    QPointer<PracticeScreen> self(this);
    // The answer can come after the page has been destroyed, so the callback checks for the page
    // before it clears anything.
    const auto reset = [self]
    {
        if (self)
        {
            self->clearProgress();
        }
    };
    if (m_dependencies.confirmReset)
    {
        m_dependencies.confirmReset(this, reset, [] {});
        return;
    }
    ResetProgressConfirmationDialog::show(
        this, [] {}, reset);
}

void PracticeScreen::clearProgress()
{
    CourseModel* courses = m_dependencies.models ? m_dependencies.models->get<CourseModel>() : nullptr;
    if (!courses)
    {
        qCWarning(practiceLog) << "The guided path cannot be reset without its services";
        return;
    }
    // The session's own chapter and level, and the loops shown for it.
    QPointer<PracticeScreen> self(this);
    // If the loops have not loaded yet, an empty list is passed. A failure is only logged, and the
    // page keeps showing the loops it had.
    whenFinished(
        this,
        courses->clearGuidedPathProgress(m_chapter.id, m_difficulty.level(),
                                         m_loops.value_or(QList<ChapterLoop>())),
        [self]
        {
            // A page that is hidden by then skips the reload. Otherwise the new list brings the
            // current completion marks, from which rebuild() works out the main button's title and
            // whether there is a reset button.
            if (self && self->isShown())
            {
                self->reloadLoops();
            }
        },
        [](std::exception_ptr error) { qCWarning(practiceLog).noquote() << failureText(error); });
}

} // namespace kadenzo

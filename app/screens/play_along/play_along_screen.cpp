/*
 * Runs a play-along session on screen: a left pane, the note area beside it with the score overlay
 * on top, and a divider between them. The constructor moves the session's models into a scope,
 * connects the listeners and then builds the views. Changes of the playback model start the slide
 * that collapses or expands the pane. Changes of the play-along model bring up tutorial popovers
 * and, once a result is there, the posting and the summary. teardown() cuts these listeners before
 * the destructor deletes the views, and the models go last.
 */
#include "screens/play_along/play_along_screen.h"
#include "models/play_along/practice_tutorial_keys.h"
#include "models/provider/interop_model_binding.h"

#include "models/play_along/play_along_presenter.h"
#include "models/provider/model_registry.h"
#include "models/state/appearance_model.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "screens/courses/highway_summary_screen.h"
#include "screens/play_along/play_along_area.h"
#include "screens/play_along/play_along_result_post.h"
#include "screens/play_along/play_along_tutorial_popovers.h"
#include "screens/play_along/play_along_widget.h"
#include "services/clock/clock.h"
#include "services/clock/frame_ticker.h"
#include "services/kadenzo_interop.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "utils/styles/theme.h"
#include "widgets/highway/congrats_overlay.h"
#include "widgets/highway/highway_left_widget.h"
#include "widgets/highway/highway_sidebar_widget.h"
#include "widgets/highway/play_along_score_overlay.h"
#include "widgets/navigation/navigator.h"
#include "widgets/play_along/clock_animation.h"
#include "widgets/sheet_music/sheet_music_widget.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kadenzo
{

namespace
{
const QColor kDividerColor(0xC9, 0xC9, 0xC9);
} // namespace

// Models and sender that the caller left unset come from appContext(). The order of the steps
// below matters: the session's models must be in the scope before views look for them, and the
// listeners read m_session, so that is filled first.
PlayAlongScreen::PlayAlongScreen(std::shared_ptr<PlayAlongSession> session, Dependencies dependencies,
                                 QWidget* parent)
    : QWidget(parent), m_ownedSession(std::move(session)), m_dependencies(std::move(dependencies)),
      m_clock(clockOrSystem(m_dependencies.clock)),
      m_tutorialPopovers(std::make_unique<PlayAlongTutorialPopovers>())
{
    setObjectName(QStringLiteral("playAlongScreen"));
    setFocusPolicy(Qt::StrongFocus);
    Dependencies& d = m_dependencies;
    if (!d.models)
    {
        d.models = appContext().models;
    }
    if (!d.sender && appContext().sender)
    {
        d.sender = appContext().sender();
    }
    // Read before the release() calls below, which leave the session's own pointers null. From
    // here on m_session only borrows the models.
    m_session.playback = m_ownedSession->playback.get();
    m_session.duration = m_ownedSession->duration.get();
    m_session.playAlong = m_ownedSession->playAlong.get();

    // The session's models for everything below (and the dialogs above);
    // a screen built with no registry at all (a test's, with none in its
    // context either) scopes the context's empty one.
    m_scope = new ModelScope(this, d.models ? *d.models : appContext().modelsOrEmpty());
    // The scope takes the models over; they go with it, after the views.
    ModelRegistry& scoped = m_scope->models();
    // release() runs as the lambda is created, and the capture then carries the raw pointer
    // without owning it. The factory may therefore run only once: a second run would make a second
    // owner of the same model.
    scoped.provide<PlaybackModel>([m = m_ownedSession->playback.release()]
                                  { return std::unique_ptr<PlaybackModel>(m); });
    scoped.provide<DurationModel>([m = m_ownedSession->duration.release()]
                                  { return std::unique_ptr<DurationModel>(m); });
    scoped.provide<PlayAlongModel>([m = m_ownedSession->playAlong.release()]
                                   { return std::unique_ptr<PlayAlongModel>(m); });
    // Asked for at once, so that the three factories run here and the released pointers get their
    // owner without waiting for a view to need them.
    scoped.get<PlaybackModel>();
    scoped.get<DurationModel>();
    scoped.get<PlayAlongModel>();
    appContext().playAlongKey = this;

    // 1. The slide, created at its end (the pane open).
    m_slide = std::make_unique<ClockAnimation>(m_clock, std::chrono::milliseconds(kSlideMs));
    // Set before valueChanged is connected, so this first value doesn't call place().
    m_slide->setValue(1.0);
    connect(m_slide.get(), &ClockAnimation::valueChanged, this, &PlayAlongScreen::place);
    connect(m_slide.get(), &ClockAnimation::statusChanged, this,
            [this](ClockAnimation::Status status)
            {
                // Either end of the slide gives back the lock that playbackChanged() took. The
                // flag is cleared before the unlock, so a change signalled by the unlock isn't
                // turned away on account of the flag.
                if (status == ClockAnimation::Status::completed ||
                    status == ClockAnimation::Status::dismissed)
                {
                    m_sidebarMoving = false;
                    m_session.playback->setSidebarLocked(false);
                    place();
                }
            });
    // 2. The end of a performance.
    m_endListener =
        connect(m_session.playAlong, &StateModel::changed, this, &PlayAlongScreen::endOfPerformance);
    // 3. The notes model, and the appearance that tints the highway.
    m_notes = d.models ? d.models->get<NotesModel>() : nullptr;
    m_appearance = d.models ? d.models->find<AppearanceModel>() : nullptr;
    if (m_appearance)
    {
        connect(m_appearance, &StateModel::changed, this, &PlayAlongScreen::appearanceChanged);
    }
    // 4. The transport: the pane's collapse and expansion.
    m_playbackListener =
        connect(m_session.playback, &StateModel::changed, this, &PlayAlongScreen::playbackChanged);
    // 5. The first-run step, scheduled before the view's own first frame so
    // that its preference writes are seen there.
    QPointer<PlayAlongScreen> self(this);
    m_pending.append(m_clock.singleShot(std::chrono::milliseconds(0),
                                        [self]
                                        {
                                            if (self)
                                            {
                                                self->firstRunStep();
                                            }
                                        }));
    // 6. The session's changes.
    m_playAlongListener =
        connect(m_session.playAlong, &StateModel::changed, this, &PlayAlongScreen::playAlongChanged);
    // Comes last because build() ends up in appearanceChanged() and place(), which read
    // m_appearance and m_slide.
    build();
}

PlayAlongScreen::~PlayAlongScreen()
{
    // Has to come first: teardown() still reads the mode from the play-along model and cuts the
    // listeners, so deleting the views can't call back into this half-destroyed screen.
    teardown();
    m_pending.clear();
    // The views go before the models they watch.
    delete m_leftPane;
    // The view and the score overlay were created with the area as their parent and go with it.
    delete m_area;
    delete m_divider;
    m_leftPane = nullptr;
    m_area = nullptr;
    m_divider = nullptr;
}

void PlayAlongScreen::build()
{
    Dependencies& d = m_dependencies;
    CourseModel* courses = d.models ? d.models->get<CourseModel>() : nullptr;
    // Decided once, when the screen is built. Later code reads the stored flag, so a change of the
    // setting during the session doesn't alter the layout. Without a courses model there is no
    // sheet music.
    m_sheetMusic =
        courses && courses->sheetMusicEnabled() && m_session.playAlong->mode() != PlayAlongMode::tutorial;

    auto* first = new HighwayLeftWidget(m_session, d.screens, d.scrubber);
    m_leftPane = new Navigator(first, this);
    m_leftPane->setObjectName(QStringLiteral("leftHighwayPane"));
    appContext().leftHighwayKey = m_leftPane;

    // The area gets its colours through a callback, so each call of areaStops() reads the tint
    // that holds at that moment.
    m_area = new PlayAlongArea([this] { return areaStops(); }, this);
    // A supplied createView may return null, which is why m_view is tested before each use in this
    // class.
    if (d.createView)
    {
        m_view = d.createView(m_session, m_sheetMusic, m_area);
    }
    else
    {
        PlayAlongWidget::Services services;
        services.preferences = d.preferences;
        services.sender = d.sender;
        services.clock = d.clock;
        services.screens = d.screens;
        m_view = new PlayAlongWidget(m_session, m_sheetMusic, std::move(services), m_area);
    }
    if (m_view)
    {
        connect(m_view, &PlayAlongWidget::closeRequested, this,
                [this]
                {
                    // A close asked for by the view pops the whole screen, unlike
                    // handleBackRequest(), which at most closes a page of the left pane or pauses.
                    if (Navigator* navigator = Navigator::of(this))
                    {
                        navigator->pop();
                    }
                });
    }
    m_overlay = new PlayAlongScoreOverlay(m_session, m_clock, d.scoring, m_area);
    // Applied once by hand, since the model's signal reports only later changes. The view and the
    // overlay must exist by now to receive it.
    appearanceChanged();

    m_divider = new QWidget(this);
    m_divider->setObjectName(QStringLiteral("playAlongDivider"));
    // Without this a plain child widget wouldn't fill itself with the palette's Window colour, and
    // the line would stay invisible.
    m_divider->setAutoFillBackground(true);
    QPalette palette = m_divider->palette();
    palette.setColor(QPalette::Window, kDividerColor);
    m_divider->setPalette(palette);
    // Must follow the creation of the overlay and the divider, which place() uses without a null
    // check.
    place();
}

QWidget* PlayAlongScreen::area() const
{
    return m_area;
}

// Gives the area's left edge in pixels. The linear progress of m_slide is eased, then spread
// between the two widths: at 0.5 the OutCubic curve gives 1 - 0.5³ = 0.875, so the pane already
// has seven eighths of its extra width. At 0 the result is kCollapsedWidth, at 1 it is kPaneWidth.
double PlayAlongScreen::slideValue() const
{
    const double t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_slide->value());
    return kCollapsedWidth + (kPaneWidth - kCollapsedWidth) * t;
}

// The flag covers the frame between the request for a slide and its start, when m_slide isn't
// animating yet.
bool PlayAlongScreen::isSliding() const
{
    return m_sidebarMoving || m_slide->isAnimating();
}

// Lays the children out by hand from the current slide value. It runs on each step of the slide,
// on a resize and at the end of build(); before the area exists it does nothing.
void PlayAlongScreen::place()
{
    if (!m_area)
    {
        return;
    }
    const int slide = int(std::lround(slideValue()));
    // The pane keeps its full width throughout the slide. The area was created after it and so
    // lies above it, covering whatever is to the right of `slide`; the pane's pages needn't be
    // laid out anew at each step.
    m_leftPane->setGeometry(0, 0, kPaneWidth, height());
    m_area->setGeometry(slide, 0, std::max(0, width() - slide), height());
    // Sits on the last pixel column left of the area, so it takes no width from the notes. With
    // `slide` at 300 it covers column 299.
    m_divider->setGeometry(slide - 1, 0, 1, height());
    m_divider->raise();
    if (m_view)
    {
        // Only a performance with sheet music moves the view down. The height shrinks by the same
        // amount, so the lower edge stays at the bottom of the area.
        const bool inset = m_sheetMusic && m_session.playAlong->mode() == PlayAlongMode::performance;
        const int top = inset ? kSheetMusicInset : 0;
        m_view->setGeometry(0, top, m_area->width(), std::max(0, m_area->height() - top));
    }
    // Off the area's top edge (the grade bar centred in the band the sheet
    // music leaves above itself) and, in a narrow window, as far off its
    // sides: the score and the grade bar's markers show whole.
    const int overlayWidth = std::min(PlayAlongScoreOverlay::widthFor(m_session.playAlong->mode()),
                                      std::max(0, m_area->width() - 2 * kOverlayInset));
    // Centred in the area: 800 pixels of area and an overlay 500 wide put it at (800 - 500) / 2 =
    // 150. The height is the overlay's own hint, whatever the height of the window.
    m_overlay->setGeometry((m_area->width() - overlayWidth) / 2, kOverlayInset, overlayWidth,
                           m_overlay->sizeHint().height());
    m_overlay->raise();
    m_area->update();
}

void PlayAlongScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// Passes the light or dark look on to the views and tells the area that its stops have changed.
// Without an appearance model the look is light, in line with the fallback in areaStops().
void PlayAlongScreen::appearanceChanged()
{
    const bool dark = m_appearance && m_appearance->isDark();
    if (m_view && m_view->sheetMusic())
    {
        m_view->sheetMusic()->setDarkAppearance(dark);
    }
    if (m_overlay)
    {
        m_overlay->setDarkAppearance(dark);
    }
    if (m_area)
    {
        m_area->stopsChanged();
    }
}

QList<QColor> PlayAlongScreen::areaStops() const
{
    // The light neutral pair without a model.
    const QColor neutral = AppearanceModel::neutralColor(AppearanceType::light);
    return m_appearance
               ? m_appearance->tintStops()
               : QList<QColor>{neutral, neutral, AppearanceContent::background(AppearanceType::light)};
}

// Returns true on each path, so the caller takes the request as dealt with. A HighwaySidebarWidget
// on top isn't treated as a sheet to close: playbackChanged() pushes it for the collapsed pane and
// pops it on expansion, so closing it here would put the pane's page out of step with its width.
bool PlayAlongScreen::handleBackRequest()
{
    // No back action leaves the session; a sheet on the left pane may close.
    if (m_leftPane && m_leftPane->routeCount() > 1 &&
        !qobject_cast<HighwaySidebarWidget*>(m_leftPane->currentPage()))
    {
        m_leftPane->handleBack();
        return true;
    }
    // Otherwise it pauses a running session as the pause button does (so
    // the pause dialog offers the way out); guided practice waiting for a
    // hit counts as running.
    PlaybackModel* playback = m_session.playback;
    PlayAlongModel* playAlong = m_session.playAlong;
    if (playback && playAlong && !playback->isFinished() &&
        (playback->state() == PlaybackType::playing || playback->state() == PlaybackType::countdown ||
         playAlong->isGuidedPracticeRunning()))
    {
        // Reached only while something is running. A finished session, or one already paused,
        // stays as it is.
        playback->togglePressed(m_session.duration, playAlong);
    }
    return true;
}

bool PlayAlongScreen::event(QEvent* event)
{
    // Accepting the override makes Qt deliver Escape as an ordinary key press, which
    // keyPressEvent() handles, and keeps a shortcut bound to the same key from taking it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void PlayAlongScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
    {
        handleBackRequest();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// False as soon as teardown() has begun, even if the widget is still visible, so late callbacks
// open nothing on a screen that is going away.
bool PlayAlongScreen::isShown() const
{
    return !m_tornDown && isVisible();
}

// Prefers the application's root widget as the popover's context and falls back to this screen
// when none is registered.
QWidget* PlayAlongScreen::popoverContext()
{
    QWidget* root = appContext().applicationKey;
    return root ? root : this;
}

// `closed` goes unchanged to the injected function or to the built-in popovers. It may be empty,
// as it is from playAlongChanged().
void PlayAlongScreen::popover(Popover which, std::function<void()> closed)
{
    if (m_dependencies.showPopover)
    {
        m_dependencies.showPopover(popoverContext(), which, std::move(closed));
        return;
    }
    PlayAlongTutorialPopovers::show(popoverContext(), m_clock, which, std::move(closed));
}

// Defers `step` by a shot of zero length. The QPointer is checked before the call, so a step may
// capture a plain `this`.
void PlayAlongScreen::afterNextFrame(std::function<void()> step)
{
    QPointer<PlayAlongScreen> self(this);
    m_pending.append(m_clock.singleShot(std::chrono::milliseconds(0),
                                        [self, step = std::move(step)]
                                        {
                                            if (self)
                                            {
                                                step();
                                            }
                                        }));
}

// Opens a practice run in one of two ways. Without a guided model a popover comes first, and
// closing it starts practice mode and, after a delay, playback; with one, practice mode starts at
// once. tutorialStart() follows in either case and doesn't wait for the popover.
void PlayAlongScreen::firstRunStep()
{
    PlayAlongModel* playAlong = m_session.playAlong;
    Preferences* preferences = m_dependencies.preferences;
    // Only a practice run opens with the practice tutorial; a flag left
    // behind by a practice session that never started holds up no other.
    if (preferences && playAlong->mode() == PlayAlongMode::practice &&
        preferences->getBool(kShowPracticeTutorialKey).value_or(false))
    {
        if (!playAlong->guidedPracticeModel())
        {
            QPointer<PlayAlongScreen> self(this);
            popover(Popover::pause,
                    [self]
                    {
                        // The popover can be closed after the user has left. A live `self` isn't
                        // enough, as teardown() may already have run on it.
                        if (!self || self->m_tornDown)
                        {
                            return;
                        }
                        if (self->m_dependencies.sender)
                        {
                            self->m_dependencies.sender->startPracticeMode();
                        }
                        self->m_pending.append(self->m_clock.singleShot(
                            std::chrono::milliseconds(kCountInDelayMs),
                            [self]
                            {
                                // Tested again because the screen may have gone during the delay.
                                if (!self || self->m_tornDown)
                                {
                                    return;
                                }
                                const SessionModels& s = self->m_session;
                                // Playback starts from the current position of the duration model.
                                // The sheet music is worked out afterwards, and only if the screen
                                // is showing.
                                s.playback->playPressed(s.playAlong, s.duration->position());
                                if (self->isShown() && self->m_sheetMusic)
                                {
                                    s.playAlong->calculateSheetMusic();
                                }
                            }));
                    });
        }
        else
        {
            // Scheduled again on the next practice run.
            preferences->setBool(kShowedPracticeTutorialKey, false);
            // Cleared here at once, whereas after the popover branch this screen clears it only in
            // teardown().
            preferences->setBool(kShowPracticeTutorialKey, false);
            if (m_dependencies.sender)
            {
                m_dependencies.sender->startPracticeMode();
            }
        }
    }
    tutorialStart();
}

// Starts the guided steps for the chapter level, and does nothing unless the course is marked as a
// tutorial. It runs from firstRunStep() and again after each restart that playAlongChanged()
// notices.
void PlayAlongScreen::tutorialStart()
{
    PlayAlongModel* playAlong = m_session.playAlong;
    if (playAlong->course().isTutorial != 1)
    {
        return;
    }
    const int restarts = playAlong->restartCounter();
    QPointer<PlayAlongScreen> self(this);
    // Tells steps of an earlier start that they are out of date. If the counter was 2 when they
    // began and a restart makes it 3, this returns false.
    auto unchanged = [self, restarts]
    { return self && self->m_session.playAlong->restartCounter() == restarts; };
    switch (playAlong->difficulty().level())
    {
    case ChapterLevel::basic:
    {
        PlayAlongTutorialPopovers::BasicSteps steps;
        steps.owner = this;
        steps.current = unchanged;
        steps.shown = [self] { return self->isShown(); };
        steps.popover = [self](Popover which, std::function<void()> closed)
        { self->popover(which, std::move(closed)); };
        steps.afterPause = [self](std::function<void()> step)
        {
            // The pauses between steps run on m_clock, so an injected clock also controls the pace
            // of the tutorial.
            self->m_pending.append(
                self->m_clock.singleShot(std::chrono::milliseconds(kTutorialPauseMs), std::move(step)));
        };
        steps.start = [self] { self->m_session.playAlong->startBasicTutorial(); };
        PlayAlongTutorialPopovers::runBasic(std::move(steps));
        break;
    }
    case ChapterLevel::moderate:
        if (isShown())
        {
            // This level and the challenging one have no popover steps here. The model is handed
            // the counter value of this start instead of the `unchanged` check.
            playAlong->startModerateTutorial(restarts);
        }
        break;
    case ChapterLevel::challenging:
        if (isShown())
        {
            playAlong->startChallengingTutorial(restarts);
        }
        break;
    }
}

// Handles a restart first, even if the screen is hidden. The popovers tied to the grade come after
// that and are limited to a visible tutorial at the basic level.
void PlayAlongScreen::playAlongChanged()
{
    PlayAlongModel* playAlong = m_session.playAlong;
    if (playAlong->restartFlag())
    {
        // Cleared before tutorialStart(), so that a change signalled from within it doesn't start
        // the tutorial a second time.
        playAlong->clearRestartFlag();
        tutorialStart();
    }
    if (!isShown() || playAlong->course().isTutorial != 1 ||
        playAlong->difficulty().level() != ChapterLevel::basic)
    {
        return;
    }
    // At most one popover per change; an empty optional means that none is due for this grade.
    if (const std::optional<Popover> due = m_tutorialPopovers->due(playAlong->getTutorialGrade()))
    {
        popover(*due, {});
    }
}

// Compares the wanted state of the sidebar with where the slide rests and acts only if they
// differ: hidden while fully open collapses the pane, shown while fully collapsed expands it.
// Other playback changes pass through without effect, and during a move all of them are ignored.
void PlayAlongScreen::playbackChanged()
{
    PlaybackModel* playback = m_session.playback;
    if (m_sidebarMoving || m_slide->isAnimating())
    {
        return;
    }
    if (playback->isSidebarHidden() && m_slide->status() == ClockAnimation::Status::completed)
    {
        // Set before the lock is taken, so a change signalled by setSidebarLocked() returns early
        // above and doesn't begin a second move. The end of the slide resets both.
        m_sidebarMoving = true;
        playback->setSidebarLocked(true);
        if (m_leftPane)
        {
            PushOptions options;
            options.animated = false;
            // Pushed without animation, so the slide is the only movement. The slide itself waits
            // a frame, with the sidebar page already in place.
            m_leftPane->push(new HighwaySidebarWidget(m_session, m_session.playAlong->chapter()), options);
        }
        afterNextFrame([this] { m_slide->reverse(); });
    }
    else if (!playback->isSidebarHidden() && m_slide->status() == ClockAnimation::Status::dismissed)
    {
        m_sidebarMoving = true;
        playback->setSidebarLocked(true);
        if (m_leftPane && m_leftPane->isVisible())
        {
            // Takes off the sidebar page pushed at the collapse, so the pane widens with its
            // earlier page on top.
            m_leftPane->pop();
        }
        afterNextFrame([this] { m_slide->forward(); });
    }
}

// Called on each change of the play-along model, yet handles a result only once: m_endHandled
// blocks further calls until the result is gone.
void PlayAlongScreen::endOfPerformance()
{
    PlayAlongModel* playAlong = m_session.playAlong;
    if (!playAlong->result())
    {
        // A new run may finish again.
        m_endHandled = false;
        return;
    }
    if (m_endHandled)
    {
        return;
    }
    // Set before anything is posted, so that changes of the model during the post don't come
    // through here again.
    m_endHandled = true;
    // A copy of its own, because the model may drop or replace its result before the answer
    // arrives.
    auto summary = std::make_shared<NoteHighwaySummary>(*playAlong->result());
    UserModel* users = m_dependencies.models ? m_dependencies.models->get<UserModel>() : nullptr;
    // A course that isn't free always counts. A free one counts only for a verified user, so with
    // isFree at 1 and no user model nothing is posted and the summary opens straight away, without
    // progress.
    const bool counts = summary->course.isFree != 1 || (users && users->hasVerifiedUser());
    QPointer<PlayAlongScreen> self(this);
    auto finish = [self, summary](std::optional<QList<ChapterProgressResponse>> progress)
    {
        // The answer may arrive after the user has left; then no summary is opened.
        if (!self || !self->isShown())
        {
            return;
        }
        // Copied to a local, so the callable outlives the call even if showing the summary
        // destroys the screen and its m_dependencies.
        auto show = self->m_dependencies.showSummary;
        if (show)
        {
            show(self, *summary, std::move(progress));
        }
        else
        {
            PlayAlongSummaryScreen::Dependencies next;
            next.models = self->m_dependencies.models;
            next.preferences = self->m_dependencies.preferences;
            next.screens = self->m_dependencies.screens;
            next.loading = self->m_dependencies.loading;
            PlayAlongSummaryScreen::replace(self, *summary, std::move(progress), std::move(next));
        }
    };
    if (!counts)
    {
        finish(std::nullopt);
        return;
    }
    // An empty postResult makes run() use the courses model; m_notes matters only in that case.
    PlayAlongResultPost::run(*playAlong, *summary, m_dependencies.postResult, m_dependencies.fetchProgress,
                             m_dependencies.models, m_notes, std::move(finish));
}

// Works once; later calls return at the flag. The listeners go first, so that resetting the models
// and stopping the song can't call back into this screen.
void PlayAlongScreen::teardown()
{
    if (m_tornDown)
    {
        return;
    }
    m_tornDown = true;
    // 1. The listeners.
    disconnect(m_playAlongListener);
    disconnect(m_playbackListener);
    disconnect(m_endListener);
    // 2. The practice tutorial is over with the screen.
    if (m_dependencies.preferences)
    {
        m_dependencies.preferences->setBool(kShowPracticeTutorialKey, false);
    }
    // 3. Native events and menu commands no longer reach the models.
    if (m_dependencies.detachSession)
    {
        // A supplied detachSession replaces the reset through the interop; the two never both run.
        m_dependencies.detachSession();
    }
    else if (m_dependencies.loading.interop)
    {
        resetSongModels(*m_dependencies.loading.interop);
    }
    // 4. The song stops, except in the tutorial.
    if (m_session.playAlong->mode() != PlayAlongMode::tutorial && m_dependencies.sender)
    {
        m_dependencies.sender->stopSong();
    }
    // Cleared only if it still points here, because a newer screen may already have registered
    // itself in its constructor.
    if (appContext().playAlongKey == this)
    {
        appContext().playAlongKey = nullptr;
    }
}

} // namespace kadenzo

/*
 * Stacks the drum kit picture, an optional scrubber and the playback controls, and runs the
 * dialogs that interrupt a session. Model changes drive it: a pause may open a pause dialog, a
 * lost device opens the sensor dialog, and the position lights pads in tutorial mode. Dialogs are
 * shown by presentDialog() and cleaned up by dialogClosed(), with m_dialog and m_dialogOpen as the
 * shared state that keeps one dialog from causing another. Resuming ends in playFromPosition(),
 * leaving in finishExit().
 */
#include "widgets/highway/highway_bottom_widget.h"

#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/dialogs/sensor_disconnected_dialog.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/navigation/navigator.h"
#include "widgets/play_along/settings/playback_controls.h"

#include <QDebug>
#include <QEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kadenzo
{
namespace
{

constexpr int kControlsGap = 8;
constexpr int kBottomGap = 24;

int kitAreaHeight()
{
    return int(std::ceil(HighwayBottomWidget::kKitAreaHeight));
}

} // namespace

HighwayBottomWidget::HighwayBottomWidget(const SessionModels& session, QWidget* parent)
    : HighwayBottomWidget(session, Services{}, parent)
{
}

HighwayBottomWidget::HighwayBottomWidget(const SessionModels& session, Services services, QWidget* parent)
    : QWidget(parent), m_session(session), m_services(std::move(services))
{
    setObjectName(QStringLiteral("highwayBottomWidget"));
    // Must come before the default dialog factory below, which copies the clock pointer out of the
    // models.
    m_services.models.fillIn(parent ? parent : this);
    if (!m_services.sensorDialog)
    {
        m_services.sensorDialog = [clock = m_services.models.clock](const SensorDialogActions& actions)
        {
            auto* dialog = new SensorDisconnectedDialog({actions.resume, actions.quit, actions.settings});
            if (clock)
            {
                dialog->setClock(clock);
            }
            return dialog;
        };
    }
    // The children are made before the signals are connected, because updateLitPads() uses m_kit
    // without a check.
    build();

    if (SensorsModel* sensors = m_services.models.sensors)
    {
        // The baseline for sensorsChanged(), which reacts to a drop below the last count.
        m_deviceCount = int(sensors->items().size());
        connect(sensors, &StateModel::changed, this, &HighwayBottomWidget::sensorsChanged);
    }
    if (m_session.playback)
    {
        connect(m_session.playback, &StateModel::changed, this, &HighwayBottomWidget::playbackChanged);
    }
    if (m_session.duration)
    {
        connect(m_session.duration, &StateModel::changed, this, &HighwayBottomWidget::updateLitPads);
    }
    if (DrumKitModel* drumKit = m_services.models.drumKit)
    {
        connect(drumKit, &StateModel::changed, this, &HighwayBottomWidget::layoutChildren);
    }
}

HighwayBottomWidget::~HighwayBottomWidget()
{
    // Normally dialogClosed() removes the closer; this covers a bar destroyed while its dialog
    // still shows.
    if (m_dialogOpen && m_session.playback)
    {
        m_session.playback->clearDialogCloser();
    }
}

// A note without a pad, such as 37, gives no value and lights nothing. 51 and 53 share the ride.
std::optional<ColoredDrumKitItemType> HighwayBottomWidget::padKind(std::int64_t note)
{
    switch (note)
    {
    case 36:
        return ColoredDrumKitItemType::kick;
    case 38:
        return ColoredDrumKitItemType::snare;
    case 41:
        return ColoredDrumKitItemType::lowFloorTom;
    case 42:
        return ColoredDrumKitItemType::closedHiHat;
    case 43:
        return ColoredDrumKitItemType::hiFloorTom;
    case 44:
        return ColoredDrumKitItemType::hiHatPedal;
    case 45:
        return ColoredDrumKitItemType::lowTom;
    case 46:
        return ColoredDrumKitItemType::openHiHat;
    case 49:
        return ColoredDrumKitItemType::crash1;
    case 50:
        return ColoredDrumKitItemType::hiTom;
    case 51:
    case 53:
        return ColoredDrumKitItemType::ride;
    case 52:
        return ColoredDrumKitItemType::china;
    case 57:
        return ColoredDrumKitItemType::crash2;
    default:
        return std::nullopt;
    }
}

// Finds the next moment with a note and returns the pads of all events at that moment. With 36 and
// 42 both at 2.0 and a position of 1.5, the result is kick and closed hi-hat. Past the last note
// it is empty.
std::vector<ColoredDrumKitItemType> HighwayBottomWidget::padsToLight(const QList<Midi>& events,
                                                                     double position)
{
    // The events are in time order: the first at or after the position,
    // then the first note among those.
    auto next = std::lower_bound(events.begin(), events.end(), position,
                                 [](const Midi& event, double time) { return event.timestamp < time; });
    // Events with a note of 29 or less do not decide which moment is lit.
    next = std::find_if(next, events.end(), [](const Midi& event) { return event.note > 29; });
    std::vector<ColoredDrumKitItemType> pads;
    if (next == events.end())
    {
        return pads;
    }
    const double time = next->timestamp;
    // Goes back to the first event of that moment, since `next` may stand behind others with the
    // same timestamp. Comparing doubles exactly works because `time` is copied from the list
    // itself; events even slightly apart are not lit together.
    auto first = std::lower_bound(events.begin(), events.end(), time,
                                  [](const Midi& event, double t) { return event.timestamp < t; });
    for (auto it = first; it != events.end() && it->timestamp == time; ++it)
    {
        if (const auto kind = padKind(it->note))
        {
            pads.push_back(*kind);
        }
    }
    return pads;
}

void HighwayBottomWidget::build()
{
    m_kitArea = new QWidget(this);
    m_kitArea->setObjectName(QStringLiteral("kitArea"));
    m_kitBox = new QWidget(m_kitArea);
    m_kitBox->setObjectName(QStringLiteral("kitBox"));
    DrumKitWidget::Options options;
    options.showStickAnimations = m_session.playAlong && m_session.playAlong->isTutorial();
    if (isTutorial() && m_session.playAlong && m_session.duration)
    {
        // Kept in m_litPads as well, so that updateLitPads() does not set the same pads again at
        // the first change of the position.
        m_litPads = padsToLight(m_session.playAlong->songEvents(), m_session.duration->position());
        options.coloredItemTypes = m_litPads;
    }
    m_kit = new DrumKitWidget(ModelScope::modelsFor(parentWidget() ? parentWidget() : this), kKitScale,
                              std::move(options), m_kitBox);

    if (m_services.scrubber)
    {
        // Without a factory there is no scrubber, and the size and layout code leave out its row.
        m_scrubber = m_services.scrubber(m_session, this);
    }
    m_controls = new PlaybackControls(m_session, m_services.models, this);
    // The controls set their own height. The rows are placed anew, and updateGeometry() makes the
    // parent's layout read the changed sizeHint().
    connect(m_controls, &PlaybackControls::heightChanged, this,
            [this]
            {
                layoutChildren();
                updateGeometry();
            });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(sizeHint());
    layoutChildren();
}

// Adds up the rows in the order layoutChildren() places them, so the two must be changed together.
// The bottom gap appears only here, as empty space under the controls.
QSize HighwayBottomWidget::sizeHint() const
{
    const int scrubber = m_scrubber ? m_scrubber->sizeHint().height() : 0;
    const int controls = m_controls ? m_controls->height() : PlaybackControls::kClosedHeight;
    return {int(std::ceil(kKitBoxWidth)), kitAreaHeight() + scrubber + kControlsGap + controls + kBottomGap};
}

bool HighwayBottomWidget::event(QEvent* event)
{
    // The bar has no QLayout, so a child's changed size hint arrives here as a LayoutRequest. The
    // flag keeps a request delivered during layoutChildren() from starting it again.
    if (event->type() == QEvent::LayoutRequest && !m_layingOut)
    {
        layoutChildren();
        updateGeometry();
    }
    return QWidget::event(event);
}

void HighwayBottomWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void HighwayBottomWidget::layoutChildren()
{
    if (!m_kitArea)
    {
        return;
    }
    m_layingOut = true;
    const int w = width();
    m_kitArea->setGeometry(0, 0, w, kitAreaHeight());
    const int boxWidth = int(std::round(kKitBoxWidth));
    const int boxHeight = int(std::round(kKitBoxHeight));
    m_kitBox->setGeometry((w - boxWidth) / 2, (kitAreaHeight() - boxHeight) / 2, boxWidth, boxHeight);
    const QSize kit = m_kit->sizeHint();
    // With finger drumming on, the kit is centred vertically in its box; otherwise it sits at the
    // top edge. This is why a change of the drum kit model leads to a new layout.
    const bool centred = m_services.models.drumKit && m_services.models.drumKit->fingerDrummingEnabled();
    m_kit->setGeometry((boxWidth - kit.width()) / 2, centred ? (boxHeight - kit.height()) / 2 : 0,
                       kit.width(), kit.height());
    int y = kitAreaHeight();
    if (m_scrubber)
    {
        const int h = m_scrubber->sizeHint().height();
        m_scrubber->setGeometry(0, y, w, h);
        y += h;
    }
    y += kControlsGap;
    m_controls->setGeometry(0, y, w, m_controls->height());
    m_layingOut = false;
}

bool HighwayBottomWidget::isTutorial() const
{
    return m_session.playAlong && m_session.playAlong->mode() == PlayAlongMode::tutorial;
}

bool HighwayBottomWidget::isGuided() const
{
    return m_session.playAlong && m_session.playAlong->isGuidedPracticeRunning();
}

void HighwayBottomWidget::updateLitPads()
{
    if (!isTutorial() || !m_session.playAlong || !m_session.duration)
    {
        return;
    }
    std::vector<ColoredDrumKitItemType> pads =
        padsToLight(m_session.playAlong->songEvents(), m_session.duration->position());
    // Runs on each change of the duration model, so the kit is touched only when the pads differ.
    // The copy into m_litPads has to come before the move.
    if (pads != m_litPads)
    {
        m_litPads = pads;
        m_kit->setColoredItemTypes(std::move(pads));
    }
}

void HighwayBottomWidget::sensorsChanged()
{
    SensorsModel* sensors = m_services.models.sensors;
    const int count = int(sensors->items().size());
    // Only a drop opens the dialog: going from 2 devices to 1 does, going from 1 to 2 just raises
    // the baseline. A drop while a dialog shows also only moves the baseline. `sensors` needs no
    // check, as the slot is connected only when the model exists.
    if (count >= m_deviceCount || m_dialogOpen)
    {
        m_deviceCount = count;
        return;
    }
    // The flag goes first: the pause below must not open the pause dialog.
    m_dialogOpen = true;
    // A tutorial's playback is not paused here, and the resume and settings actions below leave it
    // alone to match.
    if (!isTutorial() && m_session.playback)
    {
        m_session.playback->pausePressed();
        if (m_session.duration)
        {
            m_session.duration->pausePressed(m_session.playAlong);
        }
    }
    m_deviceCount = count;
    showSensorDialog();
}

void HighwayBottomWidget::showSensorDialog()
{
    SensorDialogActions actions;
    actions.resume = [this]
    {
        if (!isTutorial())
        {
            playFromPosition();
        }
        closeDialog();
    };
    actions.settings = [this]
    {
        closeDialog();
        QWidget* key = appContext().leftHighwayKey;
        if (!key)
        {
            key = Navigator::of(this);
        }
        QPointer<HighwayBottomWidget> self(this);
        // Playback resumes whatever the connection screen reports, even a failure, and also when
        // no such screen was supplied. The bar may be destroyed in the meantime, hence the
        // QPointer.
        whenFinished(
            this,
            m_services.showConnectionScreen ? m_services.showConnectionScreen(key, true)
                                            : QtFuture::makeReadyFuture(false),
            [self](bool)
            {
                if (self && !self->isTutorial())
                {
                    self->playFromPosition();
                }
            },
            [self](std::exception_ptr)
            {
                if (self && !self->isTutorial())
                {
                    self->playFromPosition();
                }
            });
    };
    actions.quit = [this] { finishExitAfterAchievements(); };
    QWidget* dialog = m_services.sensorDialog ? m_services.sensorDialog(actions) : nullptr;
    if (!dialog)
    {
        qWarning() << "a device was lost, but there is no dialog to say so";
        // sensorsChanged() set the flag before it was known whether a dialog exists. Left set, it
        // would suppress later pause dialogs and device warnings.
        m_dialogOpen = false;
        return;
    }
    presentDialog(dialog, true);
}

// Records the dialog before showing it, so that a model change during show() already finds one
// open. If it cannot be shown, dialogClosed() takes the state back and the result is false. The
// barrier never dismisses the dialog; `refusesBack` decides whether going back does.
bool HighwayBottomWidget::presentDialog(QWidget* dialog, bool refusesBack)
{
    QWidget* context = appContext().applicationKey;
    if (!context)
    {
        context = this;
    }
    m_dialog = dialog;
    m_dialogOpen = true;
    DialogShowOptions options;
    options.barrierDismissible = false;
    options.backDismissible = !refusesBack;
    QPointer<HighwayBottomWidget> self(this);
    // The captured `dialog` is only compared in dialogClosed(), not dereferenced, so the callback
    // may run after the dialog is gone.
    const bool shown = KadenzoDialog::show(context, dialog, options,
                                           [self, dialog]
                                           {
                                               if (self)
                                               {
                                                   self->dialogClosed(dialog);
                                               }
                                           });
    if (!shown)
    {
        dialogClosed(dialog);
        return false;
    }
    if (m_session.playback)
    {
        // Lets the playback model close the dialog. It is registered only once the dialog is
        // really shown.
        m_session.playback->setDialogCloser(
            [self]
            {
                if (self)
                {
                    self->closeDialog();
                }
            });
    }
    return true;
}

void HighwayBottomWidget::dialogClosed(const QWidget* dialog)
{
    if (m_dialog && m_dialog != dialog)
    {
        return; // a later dialog of the bar is shown
    }
    m_dialog = nullptr;
    m_dialogOpen = false;
    if (m_session.playback)
    {
        m_session.playback->clearDialogCloser();
    }
}

// True only if there was a dialog and it did close; finishExit() relies on this result.
bool HighwayBottomWidget::closeDialog()
{
    return m_dialog && KadenzoDialog::close(m_dialog);
}

// Starts at the duration model's position, or at 0.0 without one. Callers that want another start
// must move the position first.
void HighwayBottomWidget::playFromPosition()
{
    if (m_session.playback)
    {
        m_session.playback->playPressed(m_session.playAlong,
                                        m_session.duration ? m_session.duration->position() : 0.0);
    }
}

void HighwayBottomWidget::playbackChanged()
{
    PlaybackModel* playback = m_session.playback;
    PlayAlongModel* playAlong = m_session.playAlong;
    if (!playAlong || playback->state() != PlaybackType::paused)
    {
        return;
    }
    if (playback->isFinished() || m_dialogOpen)
    {
        // A pause asked for while a dialog shows is answered by that
        // dialog; kept, it would open the pause dialog at the next pause
        // the learner did not ask for.
        playAlong->setUserPause(false);
        return;
    }
    if (playAlong->userPause())
    {
        // Cleared before the dialog opens, so that a further signal in the same pause does not
        // answer the request twice.
        playAlong->setUserPause(false);
        if (isTutorial())
        {
            showPauseDialog(PauseDialogType::gettingStarted);
        }
        else if (isGuided())
        {
            showPauseDialog(PauseDialogType::guidedPractice);
        }
        return;
    }
    // A pause the user did not ask for opens a dialog in performance mode only. Once it shows,
    // m_dialogOpen ends further calls at the check above.
    if (playAlong->mode() == PlayAlongMode::performance)
    {
        showPauseDialog(PauseDialogType::performance);
    }
}

void HighwayBottomWidget::showPauseDialog(PauseDialogType kind)
{
    PauseDialog::Callbacks callbacks;
    callbacks.onResume = [this]
    {
        playFromPosition();
        closeDialog();
    };
    callbacks.onRestart = [this, kind]
    {
        // Guided practice goes on from where it stands. For the other kinds the progress must be
        // set to 0.0 before playFromPosition() reads the position.
        if (kind != PauseDialogType::guidedPractice)
        {
            if (m_session.duration)
            {
                m_session.duration->updateProgress(0.0);
            }
            if (m_session.playAlong)
            {
                m_session.playAlong->restart();
            }
        }
        playFromPosition();
        closeDialog();
    };
    callbacks.onExit = [this, kind]
    {
        if (kind == PauseDialogType::guidedPractice)
        {
            NotesModel* notes = m_services.models.notes;
            ActivityTrackingHandler* tracking = notes ? notes->trackingHandler() : nullptr;
            if (tracking && m_session.playAlong)
            {
                QList<NoteHit> hits = m_session.playAlong->validNoteHits();
                // An exception from the call itself and a failure delivered by the future are both
                // only logged; neither holds up the exit.
                try
                {
                    whenFinished(
                        this,
                        tracking->endActivityTracking(&hits, m_services.models.sensors,
                                                      m_services.models.course, std::nullopt, std::nullopt),
                        [](const QList<TrackingSessionResponse>&) {},
                        [](std::exception_ptr) { qDebug() << "ending the guided practice tracking failed"; });
                }
                catch (const std::exception& error)
                {
                    qDebug() << "ending the guided practice tracking failed:" << error.what();
                }
            }
            // On this path no achievements are computed, and the course model is not told that the
            // song ended.
            finishExit(false);
            return;
        }
        finishExitAfterAchievements();
    };
    auto* dialog = new PauseDialog(std::move(callbacks), kind);
    if (m_services.models.clock)
    {
        dialog->setClock(m_services.models.clock);
    }
    presentDialog(dialog, true);
}

QFuture<void> HighwayBottomWidget::calculateAchievements()
{
    CourseModel* course = m_services.models.course;
    // Without a course or play-along model there is nothing to compute, and the ready future lets
    // the exit go on.
    if (!course || !m_session.playAlong)
    {
        return QtFuture::makeReadyFuture();
    }
    // The list lives until the end of the tracking has read it.
    auto hits = std::make_shared<QList<NoteHit>>(m_session.playAlong->validNoteHits());
    QFuture<void> done = course->calculateAchievements(m_services.models.notes, hits.get(), nullptr,
                                                       std::nullopt, std::nullopt, m_services.models.sensors);
    // Passes success and failure on to the caller. Both callbacks capture `hits`, which holds the
    // list the course model was given as a bare pointer.
    Completer<void> completer;
    whenFinished(
        this, done, [hits, completer] { completer.complete(); },
        [hits, completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

void HighwayBottomWidget::resetSession()
{
    if (m_session.duration)
    {
        m_session.duration->reset();
    }
    if (m_session.playAlong)
    {
        m_session.playAlong->reset();
    }
    if (m_session.playback)
    {
        m_session.playback->reset();
    }
}

// The achievements come first because finishExit() resets the model whose hits they are computed
// from. The dialog stays open until then, as only finishExit() closes it.
void HighwayBottomWidget::finishExitAfterAchievements()
{
    // The session ends whether or not the achievements could be computed.
    QPointer<HighwayBottomWidget> self(this);
    const auto exit = [self]
    {
        if (self)
        {
            self->finishExit(true);
        }
    };
    whenFinished(this, calculateAchievements(), exit, [exit](std::exception_ptr) { exit(); });
}

void HighwayBottomWidget::finishExit(bool songEnded)
{
    // The dialog still counts as open here, so a paused state reported during the reset does not
    // open another one.
    resetSession();
    if (songEnded && m_services.models.course)
    {
        m_services.models.course->songEnded();
    }
    // The screen is closed only when a dialog was closed with it; without an open dialog the
    // session is reset but the screen stays.
    if (closeDialog())
    {
        closeSessionScreen(this);
    }
}

} // namespace kadenzo

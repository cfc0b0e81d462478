/*
 * Hosts the view of a play-along session, either the note highway with its drum icons or the sheet
 * music, and connects it to the driver that runs the session. The constructor fills in missing
 * services, builds the view, then creates the driver with callbacks into this widget. From then on
 * the driver asks for frames through refreshFrame, which reads the shown time back from it and
 * passes it to whichever view exists. Course changes can swap the view while the driver keeps
 * running.
 */
#include "screens/play_along/play_along_widget.h"

#include "models/play_along/play_along_driver.h"
#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/clock/frame_ticker.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "widgets/highway/congrats_overlay.h"
#include "widgets/highway/note_highway_drum_icons.h"
#include "widgets/highway/note_highway_widget.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/sheet_music/sheet_music_widget.h"

#include <QResizeEvent>

#include <utility>

namespace kadenzo
{

PlayAlongWidget::PlayAlongWidget(const SessionModels& session, bool sheetMusic, QWidget* parent)
    : PlayAlongWidget(session, sheetMusic, Services{}, parent)
{
}

PlayAlongWidget::PlayAlongWidget(const SessionModels& session, bool sheetMusic, Services services,
                                 QWidget* parent)
    : QWidget(parent), m_session(session), m_services(std::move(services)), m_sheetMusicChoice(sheetMusic)
{
    setObjectName(QStringLiteral("playAlongWidget"));
    ModelRegistry& models = ModelScope::modelsFor(parent ? parent : this);
    Services& s = m_services;
    // Services passed in by the caller win; the gaps are filled from the model scope around the
    // parent.
    s.notes = s.notes ? s.notes : models.get<NotesModel>();
    s.sensors = s.sensors ? s.sensors : models.get<SensorsModel>();
    s.volume = s.volume ? s.volume : models.get<VolumeModel>();
    s.course = s.course ? s.course : models.get<CourseModel>();
    s.user = s.user ? s.user : models.get<UserModel>();
    s.drumKit = s.drumKit ? s.drumKit : models.get<DrumKitModel>();
    if (!s.sender && appContext().sender)
    {
        s.sender = appContext().sender();
    }
    if (!s.ticker)
    {
        s.ticker = createAnimationFrameTicker();
    }
    // Runs before the driver exists, so this first build places the children but draws no frame.
    buildView();

    PlayAlongDriver::Context context;
    context.session = m_session;
    context.notes = s.notes;
    context.sensors = s.sensors;
    context.volume = s.volume;
    context.course = s.course;
    context.user = s.user;
    context.preferences = s.preferences;
    context.sender = s.sender;
    context.analytics = &appContext().analytics();
    context.clock = s.clock;
    // The driver gets a bare pointer while m_services keeps the ticker, so the ticker has to
    // outlive the driver.
    context.ticker = s.ticker.get();
    context.sheetMusic = sheetMusic;
    // The driver is this view's: it goes with it, so the view is shown
    // for as long as the driver runs.
    context.isShown = []() { return true; };
    context.refresh = [this]() { refreshFrame(); };
    context.closeScreen = [this]() { emit closeRequested(); };
    ScreenFactory* screens = s.screens;
    context.showCreateAccount = [this, screens](std::function<void()> closed)
    {
        if (!screens)
        {
            // With no screens to open, `closed` runs at once so that whatever waits for it can go
            // on.
            closed();
            return;
        }
        screens->showTutorialCreateAccount(this, std::move(closed));
    };
    context.showPracticeTutorialDialog = [this, screens](int which, std::function<void()> closed)
    {
        // The dialog belongs over the whole app, hence the root widget, with this view as the
        // fallback. If that widget is not visible the dialog is skipped and counts as closed.
        QWidget* root = appContext().root ? appContext().root.data() : this;
        if (!screens || !root->isVisible())
        {
            closed();
            return;
        }
        switch (which)
        {
        case 0:
            screens->showTempoDialog(root, std::move(closed));
            break;
        case 1:
            screens->showVolumeDialog(root, std::move(closed));
            break;
        default:
            screens->showLoopDialog(root, std::move(closed));
            break;
        }
    };
    context.setCongratsShown = [this](bool shown) { setCongratsShown(shown); };
    context.afterFirstFrame = [this](std::function<void()> start)
    {
        if (m_firstFrameDrawn)
        {
            start();
        }
        else
        {
            // There is one slot: a second call before the first paint replaces the step that was
            // waiting.
            m_afterFirstFrame = std::move(start);
        }
    };
    m_driver = std::make_unique<PlayAlongDriver>(std::move(context));
    if (s.course)
    {
        connect(s.course, &StateModel::changed, this, &PlayAlongWidget::buildView);
    }
    connect(m_session.duration, &StateModel::changed, this, &PlayAlongWidget::sessionChanged);
    connect(m_session.playAlong, &StateModel::changed, this, &PlayAlongWidget::sessionChanged);
}

CongratsOverlay* PlayAlongWidget::congratsOverlay() const
{
    return m_congrats;
}

PlayAlongWidget::~PlayAlongWidget()
{
    // The driver's callbacks capture this widget and it holds the ticker's bare pointer, so it
    // goes first, while the members and child widgets are still there.
    m_driver.reset();
}

// Safe to call on every course change: widgets are replaced only when the choice between sheet and
// highway flips, otherwise the present ones are placed and refreshed again. Tutorial mode gets the
// highway even when the course has sheet music enabled.
void PlayAlongWidget::buildView()
{
    const bool sheet = m_services.course && m_services.course->sheetMusicEnabled() &&
                       m_session.playAlong->mode() != PlayAlongMode::tutorial;
    if (sheet && !m_sheet)
    {
        delete m_highway;
        delete m_icons;
        // Cleared because placeChildren and refreshFrame take a non-null pointer to mean that the
        // view exists. The icons come and go with the highway, so testing m_highway covers both.
        m_highway = nullptr;
        m_icons = nullptr;
        m_sheet = new SheetMusicWidget(m_session, this, m_services.clock, m_services.notes);
        m_sheet->show();
    }
    else if (!sheet && !m_highway)
    {
        delete m_sheet;
        m_sheet = nullptr;
        m_highway = new NoteHighwayWidget(m_session, this);
        m_icons = new NoteHighwayDrumIcons(m_services.sensors, m_services.drumKit, this, m_session,
                                           m_services.notes, m_services.clock);
        m_highway->show();
        m_icons->show();
    }
    placeChildren();
    if (m_driver)
    {
        // A view that was just swapped in shows the driver's current time at once, even if the
        // clock is stopped.
        refreshFrame();
    }
}

void PlayAlongWidget::placeChildren()
{
    if (m_highway)
    {
        // The highway and the icons take their geometry from the same stage, which keeps the icons
        // lined up with the highway at every size.
        const HighwayStage stage = HighwayStage::forSize(QSizeF(size()));
        m_highway->setGeometry(rect());
        m_highway->setStage(stage);
        m_highway->setLayoutWidth(width());
        m_icons->setGeometry(stage.iconsRect().toAlignedRect());
        m_icons->setScale(stage.scale);
        m_icons->raise();
    }
    if (m_sheet)
    {
        m_sheet->setGeometry(rect());
    }
    if (m_congrats)
    {
        m_congrats->setGeometry(rect());
        // Raised last, since raising the icons above would otherwise put them over the overlay.
        m_congrats->raise();
    }
}

void PlayAlongWidget::paintEvent(QPaintEvent*)
{
    if (m_firstFrameDrawn)
    {
        return;
    }
    m_firstFrameDrawn = true;
    // After the whole frame, the children's paint included.
    QMetaObject::invokeMethod(
        this,
        [this]()
        {
            // The slot is emptied before the step runs, so it cannot run twice. Steps that arrive
            // after the first paint no longer use the slot but start directly.
            if (std::function<void()> start = std::exchange(m_afterFirstFrame, nullptr))
            {
                start();
            }
        },
        Qt::QueuedConnection);
}

void PlayAlongWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void PlayAlongWidget::refreshFrame()
{
    // The driver may call back while it is still being constructed, when m_driver is not yet set.
    if (!m_driver)
    {
        return;
    }
    if (m_highway)
    {
        m_highway->setFrame(m_driver->shownTime(), m_driver->isSeekAnimating());
    }
    if (m_sheet)
    {
        const std::optional<int> beat = m_session.duration->countInBeat();
        // The count-in beat is passed on one higher, so beat 0 arrives as 1; without a count-in
        // the view gets no value.
        m_sheet->setFrame(m_driver->shownTime(), beat ? std::optional<int>(*beat + 1) : std::nullopt,
                          m_driver->isClockRunning());
    }
}

void PlayAlongWidget::sessionChanged()
{
    // While the clock runs every frame of the ticker redraws the view: a
    // position report or a judged note between two frames shows with the
    // next one instead of drawing a frame of its own.
    if (m_driver && m_driver->isClockRunning())
    {
        return;
    }
    refreshFrame();
}

// Repeated calls with the same value change nothing, so at most one overlay is held at a time.
void PlayAlongWidget::setCongratsShown(bool shown)
{
    if (shown && !m_congrats)
    {
        m_congrats = new CongratsOverlay(m_session.playAlong->guidedPracticeModel(), m_session.playAlong,
                                         this, m_services.clock);
        m_congrats->setGeometry(rect());
        m_congrats->show();
        m_congrats->raise();
    }
    else if (!shown && m_congrats)
    {
        // Deletion waits for the event loop, so an overlay that is still handling an event
        // survives the call. Clearing the pointer right away keeps placeChildren off it and lets
        // the next show create a fresh one.
        m_congrats->deleteLater();
        m_congrats = nullptr;
    }
}

} // namespace kadenzo

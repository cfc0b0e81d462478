/*
 * Runs the button row of free practice and the opening and closing of the box around it. A change
 * of the playback, session or volume model leads to refresh(), which sets the row's visibility,
 * the loop picture and the direction of the height animation. The animation's values pass through
 * applyHeight(), which fixes the widget's height and emits heightChanged(). Clicks either act on
 * the session models or present a sheet through the surrounding navigator, and close() ends the
 * tracking before it resets those models and leaves the screen.
 */
#include "widgets/play_along/settings/playback_controls.h"

#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "utils/styles/theme.h"
#include "widgets/audio_settings/volume_settings_popup.h"
#include "widgets/audio_settings/volume_settings_resources.h"
#include "widgets/buttons/double_click_guard.h"
#include "widgets/buttons/image_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image.h"
#include "widgets/play_along/clock_animation.h"
#include "widgets/play_along/settings/metronome_settings_widget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <memory>

namespace kadenzo
{
namespace
{

constexpr int kSmallButton = 48;
constexpr int kPlayButton = 94;
constexpr double kAssetDensity = 3.0;

const QString kLearn = QStringLiteral("assets/images/learn/");

QImage controlImage(const QString& file)
{
    // The density is fixed instead of taken from the screen, which matches the early loading in
    // the constructor.
    return assetPixmap(kLearn + file, kAssetDensity).toImage();
}

ImageButton* controlButton(const QString& name, const QString& file, int size, QWidget* parent)
{
    auto* button = new ImageButton(parent);
    button->setObjectName(name);
    button->setImage(controlImage(file));
    button->setFixedSize(size, size);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The light square under the play button.
class PlayButtonSquare : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::pageBackground); }
};

} // namespace

PlaybackControls::PlaybackControls(const SessionModels& session, SessionAppModels models, QWidget* parent)
    : QWidget(parent), m_session(session), m_models(models)
{
    setObjectName(QStringLiteral("playbackControls"));
    // Has to come before the animation and the connections below, which use the clock and the
    // volume model from m_models.
    m_models.fillIn(parent ? parent : this);
    // The pictures are decoded once, ahead of their first use.
    for (const char* file : {"metronome-button.png", "volume-button.png", "play-button.png",
                             "loop-button.png", "info-button.png"})
    {
        assetPixmap(kLearn + QLatin1String(file), kAssetDensity);
    }

    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("playbackControlsRow"));
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_tempo = controlButton(QStringLiteral("tempoButton"), QStringLiteral("metronome-button.png"),
                            kSmallButton, m_row);
    m_volume = controlButton(QStringLiteral("volumeButton"), QStringLiteral("volume-button.png"),
                             kSmallButton, m_row);
    // The play button is a child of this square and fills it, so the square takes the button's
    // place in the layout.
    auto* square = new PlayButtonSquare(m_row);
    square->setFixedSize(kPlayButton, kPlayButton);
    m_play =
        controlButton(QStringLiteral("playButton"), QStringLiteral("play-button.png"), kPlayButton, square);
    m_play->setProperty("heroTag", QStringLiteral("play"));
    m_loop =
        controlButton(QStringLiteral("loopButton"), QStringLiteral("loop-button.png"), kSmallButton, m_row);
    m_close =
        controlButton(QStringLiteral("closeButton"), QStringLiteral("close-button.png"), kSmallButton, m_row);
    row->addStretch(1);
    for (QWidget* button :
         {static_cast<QWidget*>(m_tempo), static_cast<QWidget*>(m_volume), static_cast<QWidget*>(square),
          static_cast<QWidget*>(m_loop), static_cast<QWidget*>(m_close)})
    {
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);

    connect(m_tempo, &ImageButton::clicked, this, &PlaybackControls::openMetronomeSheet);
    connect(m_volume, &ImageButton::clicked, this, &PlaybackControls::openVolumeSheet);
    connect(m_play, &ImageButton::clicked, this,
            [this]
            {
                if (m_session.playback)
                {
                    // Without a duration model the position counts as 0.
                    m_session.playback->playPressed(
                        m_session.playAlong, m_session.duration ? m_session.duration->position() : 0.0);
                }
            });
    connect(m_loop, &ImageButton::clicked, this,
            [this]
            {
                if (m_session.playback)
                {
                    m_session.playback->loopPressed();
                }
            });
    // The close button comes up where the pause button was: the second click
    // of a double click on pause must not end the session.
    DoubleClickGuard::install(m_close);
    connect(m_close, &ImageButton::clicked, this, &PlaybackControls::close);

    m_height =
        new ClockAnimation(clockOrSystem(m_models.clock), std::chrono::milliseconds(kAnimationMs), this);
    connect(m_height, &ClockAnimation::valueChanged, this, &PlaybackControls::applyHeight);
    // Starts at the resting value for the present state, so a box created while paused is open at
    // once and does not animate in.
    m_height->setValue(targetHeight() == kOpenHeight ? 1.0 : 0.0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    for (StateModel* model :
         {static_cast<StateModel*>(m_session.playback), static_cast<StateModel*>(m_session.playAlong),
          static_cast<StateModel*>(m_models.volume)})
    {
        // Any of the three may be missing; the controls then just do not follow it.
        if (model)
        {
            connect(model, &StateModel::changed, this, &PlaybackControls::refresh);
        }
    }
    refresh();
    // Fixes the first height directly, so that it does not depend on the animation having reported
    // a value.
    applyHeight();
}

PlaybackControls::~PlaybackControls() = default;

bool PlaybackControls::hasButtons() const
{
    const PlayAlongModel* playAlong = m_session.playAlong;
    // With no session model there are no buttons, and so the box stays closed.
    return playAlong && playAlong->isPracticeMode() && !playAlong->isGuidedPracticeRunning();
}

int PlaybackControls::targetHeight() const
{
    const bool paused = m_session.playback && m_session.playback->state() == PlaybackType::paused;
    // Being paused is not enough: in a mode without buttons the box stays 1 high during a pause
    // too.
    return paused && hasButtons() ? kOpenHeight : kClosedHeight;
}

QString PlaybackControls::loopImagePath(bool sectionSelected)
{
    return kLearn +
           (sectionSelected ? QStringLiteral("selected-loop-button.png") : QStringLiteral("loop-button.png"));
}

void PlaybackControls::refresh()
{
    // The playback state plays no part here. While the song runs in free practice the row stays
    // visible as a child, and the closed box cuts it off.
    m_row->setVisible(hasButtons());
    const bool selected = m_session.playAlong && m_session.playAlong->selectedSection().has_value();
    // The picture is replaced only when the selection changes, not on every model signal. The flag
    // starts as false, in line with the plain loop picture set by the constructor.
    if (selected != m_sectionSelected)
    {
        m_sectionSelected = selected;
        m_loop->setImage(assetPixmap(loopImagePath(selected), kAssetDensity).toImage());
    }
    const bool open = targetHeight() == kOpenHeight;
    const double target = open ? 1.0 : 0.0;
    // The value alone does not settle it. In the first moment of opening it can still be 0, and if
    // the target then goes back to 0, the running animation must be turned round. At rest on the
    // target, nothing is started.
    if (m_height->value() != target || m_height->isAnimating())
    {
        if (open)
        {
            m_height->forward();
        }
        else
        {
            m_height->reverse();
        }
    }
}

void PlaybackControls::applyHeight()
{
    // Goes from 1 to 94 as the value goes from 0 to 1: at 0.5 it is 1 + 93 * 0.5 = 47.5, rounded
    // to 48. The clamp keeps the height within those two ends.
    const int height = int(
        std::lround(kClosedHeight + (kOpenHeight - kClosedHeight) * std::clamp(m_height->value(), 0.0, 1.0)));
    // Frames that round to the same height emit no signal. The minimum is compared as well,
    // because a widget can happen to have this height without it having been fixed.
    if (height == this->height() && minimumHeight() == height)
    {
        return;
    }
    // The row keeps its full height and is cut by the box.
    setFixedHeight(height);
    emit heightChanged();
}

void PlaybackControls::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The row is laid out for the open height at all times, so the buttons keep their places while
    // the box grows or shrinks.
    m_row->setGeometry(0, 0, width(), kOpenHeight);
}

// Takes over `content`: it goes to the navigator, or is deleted here when there is none, so
// callers must not use it afterwards.
void PlaybackControls::showSheet(QWidget* content)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
    {
        delete content;
        return;
    }
    DialogOptions options;
    // The top byte is the alpha: 0x14 is 20 of 255, a black of about 8 %. fromRgba() is needed
    // because the plain QColor constructor for such a value ignores the alpha.
    options.barrierColor = QColor::fromRgba(0x14000000);
    options.bottomSheet = true;
    options.barrierDismissible = true;
    navigator->showDialog(content, options);
}

void PlaybackControls::openVolumeSheet()
{
    // The popup takes the model by reference, so a missing one has to be caught before it is
    // built.
    if (!m_models.volume)
    {
        qWarning() << "volume sheet: no volume model";
        return;
    }
    // The callback is made before the popup, so it finds it through this shared holder, filled
    // just below.
    auto sheet = std::make_shared<QPointer<QWidget>>();
    auto* popup = new VolumeSettingsPopup(*m_models.volume, volumeSettingsResources(this),
                                          [sheet]
                                          {
                                              if (Navigator* navigator = Navigator::of(*sheet))
                                              {
                                                  navigator->pop();
                                              }
                                          });
    *sheet = popup;
    showSheet(popup);
}

void PlaybackControls::openMetronomeSheet()
{
    // Needs no check for a session model, since the tempo sheet copes with a null one.
    showSheet(MetronomeSettingsWidget::sheet(m_session.playAlong));
}

void PlaybackControls::close()
{
    PlayAlongModel* playAlong = m_session.playAlong;
    // Tracking is ended only if all of these are present; otherwise the resets and the closing
    // below still go ahead.
    if (m_models.user && m_models.user->hasVerifiedUser() && m_models.notes && playAlong)
    {
        if (ActivityTrackingHandler* tracking = m_models.notes->trackingHandler())
        {
            // Collected before playAlong->reset() further down.
            QList<NoteHit> hits = playAlong->validNoteHits();
            // Not waited for; a failure changes nothing here.
            whenFinished(
                this,
                tracking->endActivityTracking(&hits, m_models.sensors, m_models.course, std::nullopt,
                                              std::nullopt),
                [](const QList<TrackingSessionResponse>&) {},
                [](std::exception_ptr) { qDebug() << "ending the practice tracking failed"; });
        }
    }
    if (m_session.duration)
    {
        m_session.duration->reset();
    }
    if (playAlong)
    {
        playAlong->reset();
    }
    if (m_session.playback)
    {
        m_session.playback->reset();
    }
    // Stays last: popping the page may take these controls with it, so no member is used after
    // this call.
    closeSessionScreen(this);
}

} // namespace kadenzo

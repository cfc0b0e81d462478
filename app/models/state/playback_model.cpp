/*
 * Moves a play-along session between countdown, playing and paused, and passes the changes on to
 * the native player. playPressed only enters the countdown; the player starts when startPlaying
 * follows. togglePressed picks between pausing and playing from the current state, and timeUpdated
 * pauses the transport once the position reaches the length. The sender, the preferences and the
 * models handed in may be null and are checked before use. Image loading is separate from the
 * transport and shares only the listeners.
 */
#include "models/state/playback_model.h"

#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"
#include "utils/images/asset_image_service.h"
#include "utils/images/image_load_error.h"

#include <QDebug>

#include <cmath>

namespace kadenzo
{
namespace
{

const QString kSidebarHidden = QStringLiteral("sidebar-hidden");
constexpr std::chrono::milliseconds kBackToStart{50};

} // namespace

PlaybackModel::PlaybackModel(PlayAlongMode mode, Preferences* preferences, KadenzoInteropSender* sender,
                             Clock* clock)
    : m_mode(mode), m_preferences(preferences), m_sender(sender), m_clock(clockOrSystem(clock))
{
    if (m_preferences)
    {
        m_sidebarHidden = m_preferences->getBool(kSidebarHidden).value_or(false);
    }
}

PlaybackModel::~PlaybackModel() = default;

void PlaybackModel::playPressed(PlayAlongModel* playAlong, double position)
{
    if (playAlong)
    {
        playAlong->resetNotes(position);
    }
    m_state = PlaybackType::countdown;
    m_sectionPanelOpen = false;
    notifyListeners();
    if (m_sender)
    {
        // Sent at the start of the count-in; playSong waits for startPlaying.
        m_sender->resumedSong();
    }
}

void PlaybackModel::startPlaying()
{
    m_state = PlaybackType::playing;
    if (m_sender)
    {
        m_sender->playSong();
    }
    notifyListeners();
}

void PlaybackModel::pausePressed()
{
    m_state = PlaybackType::paused;
    if (m_sender)
    {
        m_sender->pauseSong();
    }
    notifyListeners();
    if (m_sender)
    {
        m_sender->pausedSong();
    }
}

void PlaybackModel::togglePressed(DurationModel* duration, PlayAlongModel* playAlong)
{
    if (m_finished)
    {
        return; // the performance is over; the summary follows
    }
    // Tutorials and guided practice start over from the loop start, or from 0 without a loop, with
    // score and loop hits cleared. This runs whether the toggle then pauses or plays.
    if (playAlong && (m_mode == PlayAlongMode::tutorial || playAlong->isGuidedPracticeRunning()))
    {
        playAlong->setUserPause(true);
        if (duration)
        {
            duration->updateProgress(duration->loopStart().value_or(0.0));
        }
        playAlong->resetScore();
        playAlong->clearLoopHits();
        // Has to come before pausePressed below, which overwrites m_state.
        playAlong->setWasRunning(isRunning(m_state));
    }
    // Guided practice waits for the learner's hit with the transport
    // paused; the toggle then pauses as the pause button does (its dialog
    // opens) instead of starting the loop over without a word.
    const bool waitingForHit =
        playAlong && playAlong->isGuidedPracticeRunning() && m_state == PlaybackType::paused;
    if (isRunning(m_state) || waitingForHit)
    {
        pausePressed();
        if (duration)
        {
            duration->pausePressed(playAlong);
        }
        return;
    }
    playPressed(playAlong, duration ? duration->position() : 0.0);
    if (m_mode == PlayAlongMode::performance && m_dialogCloser)
    {
        // Moved out and cleared before the call: closing the dialog may clear or replace
        // m_dialogCloser, which would otherwise destroy the function while it runs.
        const std::function<void()> closer = std::move(m_dialogCloser);
        m_dialogCloser = nullptr;
        closer();
    }
}

void PlaybackModel::loopPressed()
{
    m_sectionPanelOpen = !m_sectionPanelOpen;
    notifyListeners();
}

void PlaybackModel::timeUpdated(const QVector<double>& values)
{
    if (values.size() < 2)
    {
        return;
    }
    const double p = values.at(0);
    const double d = values.at(1);
    // NaN needs its own test, because p < d is false for it and the song would count as ended. A
    // position equal to the length does count as the end.
    if (std::isnan(p) || std::isnan(d) || p < d)
    {
        return;
    }
    m_state = PlaybackType::paused;
    if (m_sender)
    {
        m_sender->pauseSong();
    }
    if (m_mode == PlayAlongMode::performance)
    {
        // From here togglePressed does nothing until reset clears the flag.
        m_finished = true;
        notifyListeners();
        return;
    }
    // Outside a performance the song goes back to its start after 50 ms, and listeners hear of the
    // pause only then. Another update at the end replaces the handle and starts the wait again.
    m_endTimer = m_clock.singleShot(kBackToStart,
                                    [this]()
                                    {
                                        if (m_sender)
                                        {
                                            m_sender->setSongPosition(0.0);
                                        }
                                        notifyListeners();
                                    });
}

void PlaybackModel::reset()
{
    m_finished = false;
    // Only the playing state has started the native player, so a countdown is dropped without
    // sending a pause.
    const bool wasPlaying = m_state == PlaybackType::playing;
    m_state = PlaybackType::paused;
    if (wasPlaying && m_sender)
    {
        m_sender->pauseSong();
    }
}

void PlaybackModel::toggleSidebar()
{
    if (m_sidebarLocked)
    {
        return;
    }
    m_sidebarHidden = !m_sidebarHidden;
    if (m_preferences)
    {
        m_preferences->setBool(kSidebarHidden, m_sidebarHidden);
    }
    notifyListeners();
}

} // namespace kadenzo

namespace kadenzo
{

void PlaybackModel::setupImage(const ImageContext& context)
{
    const double ratio = context.devicePixelRatio;
    // The limits belong to the lower step: a ratio of 2.5 gives 2.0 and 1.5 gives 1.0, while 2.75
    // gives 3.0.
    const double scale = ratio > 2.5 ? 3.0 : ratio > 1.5 ? 2.0 : 1.0;
    if (m_thumbScale == scale)
    {
        return;
    }
    // Set before the load starts, so a second call for the same density returns early while the
    // first is still loading. The callbacks compare with it to see whether their request is still
    // the current one.
    m_thumbScale = scale;
    // Drawn into the thumb's box: the density folder's file, else the 1x one.
    context.images
        ->loadImage({context.assetsRoot, QStringLiteral("assets/images/learn/slider-thumb.png"), ratio})
        .then(this,
              [this, scale, context](const QImage& image)
              {
                  // A later set-up for another density wins.
                  if (context.isShown() && m_thumbScale == scale)
                  {
                      m_thumbImage = image;
                      notifyListeners();
                  }
              })
        .onFailed(this,
                  [this, scale](const ImageLoadError& error)
                  {
                      qWarning() << "Scrubber thumb not loaded:" << error.key();
                      // A late failure for an earlier density must not clear the newer one.
                      if (m_thumbScale == scale)
                      {
                          m_thumbScale.reset(); // the next set-up tries again
                      }
                  });
}

} // namespace kadenzo

/*
 * Maps a command's text to calls on the session's models or to the actions the shell set.
 * handleClick() drops everything in a tutorial, then runs the section seeks and the metronome
 * switch at once, and passes the command to runGuarded() when the guard allows it. The seeks and
 * the switch match nothing in runGuarded(), so they run once per click yet still move the guard's
 * time. The models may be null, and a command checks the ones it needs.
 */
#include "models/handlers/menu_handler.h"

#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/volume_model.h"

#include <QDateTime>

namespace kadenzo
{

namespace
{
constexpr int64_t kGuardMs = 500;

bool guidedPractice(const PlayAlongModel* playAlong)
{
    return playAlong && playAlong->isGuidedPracticeRunning();
}

// Callers must have checked that playback is not null.
void pauseIfPlaying(PlaybackModel* playback)
{
    if (playback->isPlaying())
    {
        playback->pausePressed();
    }
}
} // namespace

MenuHandler::MenuHandler() : m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {}

void MenuHandler::handleClick(const QString& command, PlayAlongModel* playAlong, PlaybackModel* playback,
                              VolumeModel* volume, DurationModel* duration)
{
    // Leaves the guard's time as it was, so a command dropped here does not hold back a later one.
    if (playAlong && playAlong->isTutorial())
    {
        return;
    }
    if (command == QLatin1String("next section") || command == QLatin1String("previous section"))
    {
        seekSection(command == QLatin1String("next section"), playAlong, playback, duration);
    }
    else if (command == QLatin1String("toggle metronome"))
    {
        if (!guidedPractice(playAlong) && volume)
        {
            // Through the model, so an open volume sheet and the stored
            // mute follow the change.
            volume->muteVolume(VolumeType::metronome, !volume->isMuted(VolumeType::metronome));
        }
    }
    const int64_t now = m_clock();
    // More than 500 ms must have passed: after a command at 1000, one at 1500 is held back and one
    // at 1501 runs. Held-back commands move the time too, so a key repeating every 100 ms runs its
    // command once until it rests.
    if (!m_lastKeyboardTimestamp || *m_lastKeyboardTimestamp + kGuardMs < now)
    {
        if (!runGuarded(command, playAlong, playback, volume, duration))
        {
            return;
        }
    }
    m_lastKeyboardTimestamp = now;
}

void MenuHandler::seekSection(bool next, PlayAlongModel* playAlong, PlaybackModel* playback,
                              DurationModel* duration)
{
    if (!duration || !playAlong || !playback || !playAlong->isPracticeMode() ||
        playAlong->isGuidedPracticeRunning())
    {
        return;
    }
    // Pauses even when there turns out to be no section to seek to.
    pauseIfPlaying(playback);
    QVector<double> sections;
    for (const Midi& section : playAlong->getMidiSections())
    {
        sections.append(section.timestamp);
    }
    const double position = duration->position();
    int current = -1;
    for (int i = 0; i < sections.size(); ++i)
    {
        // With sections at 0, 10 and 20 and the position at 10, index 1 is current: next seeks to
        // 20, previous to 0.
        if (sections.at(i) >= position)
        {
            current = i;
            break;
        }
    }
    // Without sections both tests fail and the position stays.
    if (next && current < sections.size() - 1)
    {
        duration->updateProgress(sections.at(current + 1));
    }
    else if (!next && current > 0)
    {
        duration->updateProgress(sections.at(current - 1));
    }
}

bool MenuHandler::runGuarded(const QString& command, PlayAlongModel* playAlong, PlaybackModel* playback,
                             VolumeModel* volume, DurationModel* duration)
{
    const bool session = playback && playAlong && duration;
    if (command == QLatin1String("pause play"))
    {
        if (session)
        {
            playback->togglePressed(duration, playAlong);
        }
    }
    else if (command == QLatin1String("open account"))
    {
        if (m_actions.openWebsite)
        {
            m_actions.openWebsite();
        }
    }
    else if (command == QLatin1String("send email"))
    {
        if (m_actions.sendGenericSupportEmail)
        {
            m_actions.sendGenericSupportEmail();
        }
    }
    else if (command == QLatin1String("open volume settings") ||
             command == QLatin1String("open tempo settings"))
    {
        // Both stop early in guided practice (the tempo sheet too).
        if (guidedPractice(playAlong))
        {
            return false;
        }
        const bool tempo = command == QLatin1String("open tempo settings");
        // With no pane check set, neither sheet opens and the song plays on.
        const bool context = m_actions.highwayContextExists && m_actions.highwayContextExists();
        // The song is paused only once the sheet's own model is there: the play-along for tempo,
        // the volume model for volume.
        if (playback && context && (tempo ? playAlong != nullptr : volume != nullptr))
        {
            pauseIfPlaying(playback);
            if (tempo && m_actions.openTempoSettings)
            {
                m_actions.openTempoSettings(playAlong);
            }
            else if (!tempo && m_actions.openVolumeSettings)
            {
                m_actions.openVolumeSettings();
            }
        }
    }
    else if (command == QLatin1String("open section settings"))
    {
        if (guidedPractice(playAlong))
        {
            return false;
        }
        if (playback)
        {
            if (playback->isPlaying())
            {
                playback->pausePressed();
                if (duration)
                {
                    duration->pausePressed(playAlong);
                }
            }
            // Runs whether or not the song was playing.
            playback->loopPressed();
        }
    }
    else if (command == QLatin1String("restart"))
    {
        if (guidedPractice(playAlong))
        {
            return false;
        }
        if (session)
        {
            // The order matters: playing starts from the position read after the seek to 0, with
            // the play-along already reset.
            pauseIfPlaying(playback);
            duration->updateProgress(0);
            playAlong->reset();
            playback->playPressed(playAlong, duration->position());
        }
    }
    else if (command == QLatin1String("preferences"))
    {
        if (session)
        {
            playback->togglePressed(duration, playAlong);
        }
        else if (m_actions.openPreferences)
        {
            m_actions.openPreferences();
        }
    }
    // An unknown command ends up here as well and so moves the guard's time.
    return true;
}

} // namespace kadenzo

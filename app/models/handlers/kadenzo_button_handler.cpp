/*
 * Turns a released sensor button into an action and hands it to one of four double-click
 * listeners, which runs it when the click completes a pair. The action is built anew on each
 * release, so the one that runs belongs to the second click. Sensors 1 and 2 share their listeners
 * by button number, so a click on each stick, close enough together, counts as a double click.
 */
#include "models/handlers/kadenzo_button_handler.h"

#include "models/enums/volume_type.h"
#include "models/state/drum_kit_model.h"
#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/volume_model.h"
#include "services/clock/clock.h"

#include <QPointer>

namespace kadenzo
{

namespace
{
// Whatever is not kick becomes kick; a pedal with no assignment stays without one.
std::optional<PedalAssignmentItem> swapped(std::optional<PedalAssignmentItem> item)
{
    if (!item)
    {
        return std::nullopt;
    }
    return *item == PedalAssignmentItem::kick ? PedalAssignmentItem::hiHat : PedalAssignmentItem::kick;
}
} // namespace

KadenzoButtonHandler::KadenzoButtonHandler(Clock& clock)
{
    // The slots start out null and handleButtonPress() uses them unchecked, so they are filled
    // here.
    for (auto& listener : m_listeners)
    {
        listener = std::make_unique<ButtonDoubleClickListener>(clock);
    }
}

KadenzoButtonHandler::KadenzoButtonHandler() : KadenzoButtonHandler(systemClock()) {}

KadenzoButtonHandler::~KadenzoButtonHandler() = default;

void KadenzoButtonHandler::handleButtonPress(int sensor, int button, bool pressed, PlaybackModel* playback,
                                             DurationModel* duration, PlayAlongModel* playAlong,
                                             DrumKitModel* drumKit, VolumeModel* volume)
{
    // Volume and drum kit are required whatever the button, even for play and pause, which uses
    // neither.
    if (!volume || !drumKit || pressed)
    {
        return;
    }
    // A QPointer reads as null both for a model passed as null and for one since destroyed, so one
    // check inside the action covers both.
    QPointer<PlaybackModel> playbackModel(playback);
    QPointer<DurationModel> durationModel(duration);
    QPointer<PlayAlongModel> playAlongModel(playAlong);
    QPointer<DrumKitModel> kit(drumKit);
    QPointer<VolumeModel> volumes(volume);
    auto pedal = [kit](PedalAssignmentDirection direction)
    {
        return [kit, direction]
        {
            if (!kit)
            {
                return;
            }
            // Read inside the action, so the swap starts from the assignment at the second click,
            // not at the first.
            const auto current = direction == PedalAssignmentDirection::left
                                     ? kit->pedalAssignmentItemLeft()
                                     : kit->pedalAssignmentItemRight();
            kit->sendPedalAssignment(swapped(current), direction);
        };
    };
    switch (sensor)
    {
    case 1:
    case 2:
        if (button == 1)
        {
            m_listeners[0]->handleButtonClick(
                [playbackModel, durationModel, playAlongModel]
                {
                    if (playbackModel && durationModel && playAlongModel)
                    {
                        playbackModel->togglePressed(durationModel, playAlongModel);
                    }
                });
        }
        else if (button == 2)
        {
            m_listeners[1]->handleButtonClick(
                [volumes]
                {
                    if (volumes)
                    {
                        volumes->muteVolume(VolumeType::metronome, !volumes->isMuted(VolumeType::metronome));
                    }
                });
        }
        break;
    case 3:
        // For the foot sensors the button number does not matter.
        m_listeners[2]->handleButtonClick(pedal(PedalAssignmentDirection::left));
        break;
    case 4:
        m_listeners[3]->handleButtonClick(pedal(PedalAssignmentDirection::right));
        break;
    default:
        break;
    }
}

} // namespace kadenzo

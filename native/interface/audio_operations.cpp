#include "interface/audio_settings.h"
#include "interface/default_output.h"
#include "interface/event_message.h"
#include "interface/scoped_thread_name.h"
#include "interface/user_action_handler.h"

namespace kadenzo
{
namespace
{
std::vector<DeviceTypeOutputs> outputsByType(juce::AudioDeviceManager& manager)
{
    std::vector<DeviceTypeOutputs> result;
    for (auto* type : manager.getAvailableDeviceTypes())
    {
        type->scanForDevices();
        result.push_back({type->getTypeName(), type->getDeviceNames(false)});
    }
    return result;
}
} // namespace

void UserActionHandler::postAudioSettings()
{
    if (deviceManager == nullptr)
        return;
    auto* device = deviceManager->getCurrentAudioDevice();
    if (device == nullptr || (outputWatch != nullptr && outputWatch->isSilent()))
    {
        // Closed on purpose in the background; otherwise nothing could be
        // opened, or what opened plays into none of its connections, and
        // every sound is lost until a device opens that does.
        if (!inBackground)
            EventMessage("audioOutputUnavailable").post();
        return;
    }
    const auto setup = deviceManager->getAudioDeviceSetup();
    // PipeWire's JACK client runs at whatever quantum it asks for.
    const auto sizes =
        playsThroughPipeWire(*deviceManager) ? pipeWireQuantumChoices() : device->getAvailableBufferSizes();
    const auto texts =
        audioSettingsTexts(setup.outputDeviceName, outputsByType(*deviceManager), setup.bufferSize, sizes);
    EventMessage("sendAudioOutputDevices").addString(texts.first.toStdString()).post();
    EventMessage("sendBufferSizes").addString(texts.second.toStdString()).post();
}

void UserActionHandler::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (outputWatch != nullptr)
        outputWatch->deviceChanged();
    postAudioSettings();
}

void UserActionHandler::requestAudioSettings()
{
    postAudioSettings();
}

void UserActionHandler::selectAudioSetup(int bufferSize, const juce::String& outputDeviceName)
{
    if (deviceManager == nullptr)
        return;
    auto setup = deviceManager->getAudioDeviceSetup();
    setup.outputDeviceName = outputDeviceName;
    setup.bufferSize = bufferSize;

    const auto type = chooseDeviceType(outputsByType(*deviceManager), outputDeviceName);
    deviceManager->setCurrentAudioDeviceType(type, true);
    // An error leaves what the device manager could open; the change
    // broadcast reports it.
    {
        const ScopedThreadName driver(driverThreadName);
        if (playsThroughPipeWire(*deviceManager))
            selectPipeWireQuantum(*deviceManager, setup, bufferSize);
        else
            deviceManager->setAudioDeviceSetup(setup, true);
    }
    if (outputWatch != nullptr)
        outputWatch->watch();
}

void UserActionHandler::prepareRecording()
{
    if (recorder == nullptr)
        return;
    // The file is labelled with the rate the synthesiser renders at.
    double rate = 44100.0;
    if (deviceManager != nullptr)
        if (auto* device = deviceManager->getCurrentAudioDevice())
            rate = device->getCurrentSampleRate();
    recorder->prepare(rate);
}

void UserActionHandler::startRecording()
{
    if (recorder != nullptr)
        recorder->start();
}

void UserActionHandler::stopRecording()
{
    if (recorder == nullptr || sender == nullptr)
        return;
    const auto path = recorder->stop();
    EventMessage("stoppedAudioRecording").addString(path.toStdString()).post();
}

void UserActionHandler::applicationMoveToBackground()
{
    {
        auto& handler = MidiDeviceHandler::getInstance();
        const juce::ScopedLock sl(handler.getDeviceLock());
        // A connected kit or sensor set keeps sounding.
        if (handler.getDevices().size() > 0)
            return;
    }
    inBackground = true;
    stopTimer();
    if (outputWatch != nullptr)
        outputWatch->stop();
    if (deviceManager != nullptr)
    {
        deviceManager->removeAudioCallback(synth.get());
        deviceManager->closeAudioDevice();
    }
}

void UserActionHandler::applicationMoveToForeground()
{
    if (!inBackground || deviceManager == nullptr)
        return;
    // The synthesiser renders each block before the backing tracks (it is the
    // manager's first callback): tracks that stayed registered come after it.
    const bool hadTracks = tracksRegistered;
    unregisterTracks();
    deviceManager->addAudioCallback(synth.get());
    if (hadTracks)
        registerTracks();
    {
        const ScopedThreadName driver(driverThreadName);
        deviceManager->restartLastAudioDevice();
    }
    if (outputWatch != nullptr)
        outputWatch->watch();
    inBackground = false;
}
} // namespace kadenzo

#pragma once

#include "devices/virtual_midi_port_system.h"
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "support/event_recorder.h"
#include "support/library_rig.h"
#include "support/offline_audio_device.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
inline std::shared_ptr<VirtualMidiPortSystem> virtualPorts()
{
    static auto ports = std::make_shared<VirtualMidiPortSystem>();
    return ports;
}

// The library's one controller on its message thread, on the offline audio
// device: sound moves only when the test pumps it.
class ControllerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startLibraryWithVirtualPorts(11, virtualPorts()));
        run([](UserActionHandler& c) { openOfflineDevice(*c.getDeviceManager()); });
        ASSERT_NE(offlineDevice(), nullptr);
    }
    // The controller's current device (message thread state, read between operations).
    static OfflineAudioIODevice* offlineDevice()
    {
        return dynamic_cast<OfflineAudioIODevice*>(controller().getDeviceManager()->getCurrentAudioDevice());
    }
    // Renders `seconds` of output (rounded up to whole blocks) on the test thread.
    static void render(double seconds)
    {
        auto* device = offlineDevice();
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->pump(device->blocksFor(seconds)));
    }
    // Reads from the music handler under its lock.
    template <typename Read> static auto withMusic(Read&& read)
    {
        auto& music = *controller().getMusicHandler();
        const juce::ScopedLock sl(music.getLock());
        return read(music);
    }

    void SetUp() override
    {
        // A fade of the previous test holds the stop back until it ends.
        run([](UserActionHandler& c) { c.stopSong(); });
        for (int i = 0; i < 200 && withMusic([](MusicHandler& m) { return m.getInstrumentals() != nullptr; });
             ++i)
            juce::Thread::sleep(10);
        EventRecorder::instance().clear();
    }

    static UserActionHandler& controller() { return *interfaceState().controller.load(); }

    static bool hasAudio() { return controller().getDeviceManager()->getCurrentAudioDevice() != nullptr; }

    static void run(const std::function<void(UserActionHandler&)>& work)
    {
        ASSERT_TRUE(runOnMessageThread(work));
    }

    static std::vector<RecordedEvent> named(const std::string& name)
    {
        return EventRecorder::instance().eventsNamed(name);
    }
};
} // namespace kadenzo::test

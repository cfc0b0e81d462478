#pragma once

// The library's one controller on its message thread, driven as the app
// module drives it, for tests that link the engine.
#include "devices/midi_device_handler.h"
#include "devices/virtual_midi_port_system.h"
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "support/event_recorder.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

extern "C" int64_t InitializeLumoApi(const LumoApi*);
extern "C" void SetLumoApiMessagePort(int64_t);

namespace kadenzo::test
{
// Runs `work` on the message thread against the controller and waits for it;
// false when it did not run in time.
inline bool runOnMessageThread(const std::function<void(UserActionHandler&)>& work, int timeoutMs = 10000)
{
    auto done = std::make_shared<juce::WaitableEvent>();
    postOperation(
        [work, done](UserActionHandler& c)
        {
            work(c);
            done->signal();
        });
    return done->wait(timeoutMs);
}

// Starts the controller on the event recorder, posting to `port`, and waits
// for its "setupComplete".
inline bool startLibrary(int64_t port)
{
    if (InitializeLumoApi(EventRecorder::instance().api()) != 0)
        return false;
    SetLumoApiMessagePort(port);
    return EventRecorder::instance().waitForName("setupComplete").has_value();
}

// Starts the controller on `port` and then, on the message thread, gives the
// device handler the virtual ports. The controller comes first: the device
// handler starts a JUCE timer when it is created, and timers started before
// the library's message thread exists never fire.
inline bool startLibraryWithVirtualPorts(int64_t port, std::shared_ptr<VirtualMidiPortSystem> ports)
{
    if (!startLibrary(port))
        return false;
    return runOnMessageThread([ports](UserActionHandler&)
                              { MidiDeviceHandler::getInstance().setPortSystem(ports); });
}
} // namespace kadenzo::test

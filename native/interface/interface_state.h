#pragma once

#include <glintel/native_api.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace kadenzo
{
class UserActionHandler;
class MessageThread;

// Process-wide state of the flat interface: where events go, whether the
// controller is ready, and the message thread that runs every operation.
struct InterfaceState
{
    std::atomic<int64_t> port{LUMO_ILLEGAL_PORT};
    std::atomic<Lumo_PostCObject_Type> postEntry{nullptr};
    std::atomic<bool> ready{false};
    std::atomic<UserActionHandler*> controller{nullptr};
    std::atomic<MessageThread*> messageThread{nullptr};
    // Set once by stopLibrary(); nothing starts again afterwards.
    std::atomic<bool> stopped{false};
};

InterfaceState& interfaceState();

// Runs `work` on the message thread against the controller, in call order.
// Dropped when the controller is not ready yet.
void postOperation(std::function<void(UserActionHandler&)> work);

// Makes sure the message thread runs and queues the creation of the controller.
// The first start registers stopLibrary() to run when the process exits.
void startMessagingOnPort(int64_t port);

// Stops the library for good, before the process's static objects go: on the
// message thread the controller goes (its audio callbacks removed, the device
// closed, the sample loader, song, recorder and rate threads joined), the
// ports close and JUCE's timer thread ends; then the message thread itself
// is joined. No event is posted from its start on, and every later operation
// is dropped. Runs once; later calls return at once. Any thread but the
// library's own; exit() calls it.
void stopLibrary();
} // namespace kadenzo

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
};

InterfaceState& interfaceState();

// Runs `work` on the message thread against the controller, in call order.
// Dropped when the controller is not ready yet.
void postOperation(std::function<void(UserActionHandler&)> work);

// Makes sure the message thread runs and queues the creation of the controller.
void startMessagingOnPort(int64_t port);
} // namespace kadenzo

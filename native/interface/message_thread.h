#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace kadenzo
{
// The library's own thread running JUCE's message loop in 250 ms slices.
// Every operation, timer and most event posts run on it.
class MessageThread : public juce::Thread
{
public:
    MessageThread();
    ~MessageThread() override;

    void run() override;

    bool hasStarted() const noexcept { return started.load(); }

private:
    std::atomic<bool> started{false};
};
} // namespace kadenzo

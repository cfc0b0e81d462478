#pragma once

#include <memory>

namespace kadenzo
{

class Clock;
class ClockTimer;
struct PlayAlongDriverContext;

// What guided practice's progress does to a session: the congratulations
// shown for a while when a loop is passed, and the end of the practice
// (its tracking ended, the session reset, the screen closed). UI thread.
class PlayAlongGuidedEnding
{
public:
    PlayAlongGuidedEnding(const PlayAlongDriverContext& context, Clock& clock);
    ~PlayAlongGuidedEnding();

    bool isCongratsShown() const { return m_congratsShown; }

    // The session changed.
    void sessionChanged();

private:
    void setCongratsShown(bool shown);

    const PlayAlongDriverContext& m_ctx;
    Clock& m_clock;
    bool m_congratsShown = false;
    std::unique_ptr<ClockTimer> m_congratsTimer;
    std::unique_ptr<ClockTimer> m_endTimer;
};

} // namespace kadenzo

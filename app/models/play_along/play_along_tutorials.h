#pragma once

#include <QObject>

#include <memory>

namespace kadenzo
{

class Clock;
class ClockTimer;
struct PlayAlongDriverContext;

// A play-along session's tutorials: the practice tutorial's popovers, shown
// once while the preference asks for them, and the end of the onboarding
// tutorial's song (reported, the achievements, then the screen closes).
// UI thread.
class PlayAlongTutorials : public QObject
{
    Q_OBJECT
public:
    PlayAlongTutorials(const PlayAlongDriverContext& context, Clock& clock);
    ~PlayAlongTutorials() override;

    // Whether the practice tutorial is still to be shown.
    bool practiceTutorialDue() const;
    // Shows the practice tutorial's popovers when due and not showing.
    void practiceTutorial();
    // The tutorial's song ended; once per session.
    void songEnd();

private:
    void showPracticeDialogs(int which);

    const PlayAlongDriverContext& m_ctx;
    Clock& m_clock;
    bool m_ended = false;
    bool m_practiceTutorialRunning = false;
    std::unique_ptr<ClockTimer> m_endTimer;
};

} // namespace kadenzo

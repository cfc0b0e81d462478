#pragma once

#include "screens/play_along/play_along_screen.h"

#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace kadenzo
{

// The tutorial course's popovers: shown as the tutorial dialogs, and in its
// basic level one per grade threshold passed (a quarter: a tension rod,
// three quarters: the song passed, all: every tension rod), each once.
class PlayAlongTutorialPopovers
{
public:
    // What the basic level's opening steps act on; each is called only
    // while `owner` is there.
    struct BasicSteps
    {
        QPointer<QObject> owner;
        // Whether the run the steps began in is still the current one.
        std::function<bool()> current;
        // Whether the screen is shown (popovers are skipped otherwise).
        std::function<bool()> shown;
        std::function<void(PlayAlongScreen::Popover popover, std::function<void()> closed)> popover;
        // Runs `step` after the tutorial's pause.
        std::function<void(std::function<void()> step)> afterPause;
        // Starts the guided tutorial.
        std::function<void()> start;
    };

    // The bubbles close themselves on `clock`.
    static void show(QWidget* context, Clock& clock, PlayAlongScreen::Popover popover,
                     std::function<void()> closed);
    // The basic level's opening: the realtime feedback popover, a pause, the
    // progress popover, a pause, then the guided tutorial, unless the run
    // was restarted meanwhile.
    static void runBasic(BasicSteps steps);

    // The popover due at `grade`, the lowest threshold first, then marked
    // shown; NaN passes none.
    std::optional<PlayAlongScreen::Popover> due(double grade);

private:
    bool m_tensionRodShown = false;
    bool m_songPassedShown = false;
    bool m_allTensionRodsShown = false;
};

} // namespace kadenzo

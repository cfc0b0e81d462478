#pragma once

#include "models/play_along/session_models.h"

#include <functional>

namespace kadenzo
{

class AnalyticsController;
class Clock;
class CourseModel;
class FrameTicker;
class KadenzoInteropSender;
class NotesModel;
class Preferences;
class SensorsModel;
class UserModel;
class VolumeModel;

// What a play-along session's driver works with: the session's models, the
// services it reaches, and the view's callbacks.
struct PlayAlongDriverContext
{
    SessionModels session;
    NotesModel* notes = nullptr;
    SensorsModel* sensors = nullptr;
    VolumeModel* volume = nullptr;
    CourseModel* course = nullptr;
    UserModel* user = nullptr;
    Preferences* preferences = nullptr;
    KadenzoInteropSender* sender = nullptr;   // clicks and "playSong" (none: nothing is sent)
    AnalyticsController* analytics = nullptr; // usage events (none: not reported)
    Clock* clock = nullptr;                   // the system clock when none
    FrameTicker* ticker = nullptr;            // required
    // The screen shows the sheet music rather than the highway.
    bool sheetMusic = false;

    // The view: whether it is still shown, a new frame to draw, closing
    // the session's screen, and the pages and overlays the driver shows.
    std::function<bool()> isShown;
    std::function<void()> refresh;
    std::function<void()> closeScreen;
    std::function<void(std::function<void()> closed)> showCreateAccount;
    // 0 tempo, 1 volume, 2 loop: the practice tutorial's popovers.
    std::function<void(int which, std::function<void()> closed)> showPracticeTutorialDialog;
    std::function<void(bool shown)> setCongratsShown;
    // Runs `start` once the view has drawn its first frame (at once when
    // it has). None: the first-frame start runs on the clock's first turn.
    std::function<void(std::function<void()> start)> afterFirstFrame;

    // Whether the view is still shown (it is when no one says).
    bool viewShown() const { return !isShown || isShown(); }
    void refreshView() const
    {
        if (refresh)
        {
            refresh();
        }
    }
};

} // namespace kadenzo

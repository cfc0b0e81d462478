#pragma once

#include "services/shell/dialog_services.h"

#include <functional>

namespace kadenzo
{

class BackendServices;
class Clock;
class CourseContent;
class DrumKitApiService;
struct ModelServices;

// What the shell's root and its tab shell reach beyond the models: the
// backend client (token headers, failed requests, the user's data), the
// electronic kit presets, the courses' content, the models' services (for
// the models the shell provides itself), the clock and the dialogs' services
// (the chapter page's glossary and kit overview). The start owns them;
// they outlive the shell. UI thread.
struct ShellServices
{
    BackendServices& backend;
    DrumKitApiService& drumKits;
    CourseContent& courses;
    const ModelServices& models;
    // Times the tab-bar tour's steps and the pause between them; the system
    // clock when null.
    Clock* clock = nullptr;
    // The screens' dialog services, which the start owns.
    const DialogServices& dialogs;
    // Called on every sign of playing: keeps the display awake (unset: nothing).
    std::function<void()> keepAwake;
};

} // namespace kadenzo

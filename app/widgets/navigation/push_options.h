#pragma once

namespace kadenzo
{

// How KadenzoNavigator::push presents a page.
struct PushOptions
{
    bool animated = true;
    bool crossDissolve = false;
    // Replace the current route instead of pushing on top of it.
    bool replace = false;
    // Present the standard page as a full-screen dialog page.
    bool showFormSheetModal = false;
    bool showModal = false;
    // The back request (Escape, the mouse's Back button) leaves the page in
    // place; only the page's own controls close it.
    bool refusesBack = false;
};

enum class TransitionKind
{
    standard, // the page slides in
    fade,     // the page fades in
    instant,  // the page is there at once
};

struct PageTransition
{
    TransitionKind kind = TransitionKind::standard;
    int durationMs = 300;
    bool fullScreenDialog = false;
};

// Not animated: a 1 ms switch without fade, whatever else is asked; a cross
// dissolve: a 300 ms fade; else the standard 300 ms transition.
PageTransition transitionFor(const PushOptions& options);

} // namespace kadenzo

#pragma once

namespace kadenzo
{

struct Note;

// The keeper of the open play sessions; owned by the notes model. The
// session recording comes with the activity services; until then every
// call does nothing.
//
// Lives on the UI thread; every call comes from it.
class ActivityTrackingHandler
{
public:
    virtual ~ActivityTrackingHandler();

    // Opens a free-play session.
    virtual void startFreePlayTracking();
    // Ends the open sessions.
    virtual void endActivityTracking();
    // Records a note from a device in the newest open session, with its
    // velocity truncated toward zero (none when the note has none).
    virtual void notePlayed(const Note& note);
};

} // namespace kadenzo

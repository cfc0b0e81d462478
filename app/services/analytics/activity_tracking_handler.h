#pragma once

namespace kadenzo
{

struct Note;

// Opens and closes the tracked play sessions (free play, chapters). The
// tracking itself comes with the activity APIs; until then every call does
// nothing. UI thread.
class ActivityTrackingHandler
{
public:
    virtual ~ActivityTrackingHandler() = default;

    // Opens a free-play session when none is open.
    virtual void startFreePlayTracking();
    // Closes the open session and keeps it for upload.
    virtual void endActivityTracking();
    virtual void notePlayed(const Note& note);
};

} // namespace kadenzo

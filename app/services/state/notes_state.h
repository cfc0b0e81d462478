#pragma once

#include <QString>

#include <optional>

namespace kadenzo
{

class ActivityTrackingHandler;

// The notes hub as the account services see it: the selected kit's name the
// drum-hit events carry, and the activity tracking a sign-in restarts.
class NotesState
{
public:
    virtual ~NotesState() = default;

    virtual void setDrumKitName(std::optional<QString> name) = 0;
    // The process's activity-tracking handler; null when there is none.
    virtual ActivityTrackingHandler* trackingHandler() const = 0;
};

} // namespace kadenzo

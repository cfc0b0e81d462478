#pragma once

namespace kadenzo
{

// What a queued request was. Stored by index in "failed_requests.type";
// the indexes are fixed for stored rows.
enum class FailedRequestType
{
    updateDrumKit = 0,     // a kit's settings
    updateUserDrumKit = 1, // the user's kit choice
};

} // namespace kadenzo

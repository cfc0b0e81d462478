#pragma once

namespace kadenzo
{

// A page that answers the platform's back request (Escape, the mouse's Back
// button) itself instead of being popped. The navigator asks the content of
// its top route first. UI thread.
class BackRequestHandler
{
public:
    virtual ~BackRequestHandler() = default;
    // True when the request is handled (nothing else closes).
    virtual bool handleBackRequest() = 0;
};

} // namespace kadenzo

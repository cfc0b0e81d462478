#pragma once

namespace kadenzo
{

// A page that answers the back request itself (Escape, the mouse's Back
// button, its top bar's back control), for example to ask a question before
// it closes. The navigator asks the page of its top route first. UI thread.
class BackInterceptor
{
public:
    virtual ~BackInterceptor() = default;

    // True when the page took the request (the navigator then closes
    // nothing); false lets the navigator pop the page as usual.
    virtual bool interceptBack() = 0;
};

} // namespace kadenzo

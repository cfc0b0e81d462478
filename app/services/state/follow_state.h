#pragma once

namespace kadenzo
{

// The social lists as the account services reset them on sign-out.
class FollowState
{
public:
    virtual ~FollowState() = default;

    // Forgets every list and request of the signed-out account.
    virtual void clear() = 0;
};

} // namespace kadenzo

#pragma once

#include "utils/context/owned_app_context.h"

namespace kadenzo
{

// A test program's own app context with pictures of its own, the network
// pictures kept nowhere on disk; its main installs it for the whole run and
// fixtures fill in its fields as the start would. UI thread.
class TestAppContext : public OwnedAppContext
{
public:
    TestAppContext();
};

} // namespace kadenzo

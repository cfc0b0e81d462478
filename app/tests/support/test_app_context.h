#pragma once

#include "models/provider/model_registry.h"
#include "utils/context/owned_app_context.h"

namespace kadenzo
{

// A test program's own app context with pictures of its own, the network
// pictures kept nowhere on disk, and a model registry of its own as the
// context's `models` (empty until a test provides to it); its main installs
// it for the whole run and fixtures fill in its fields as the start would.
// UI thread.
class TestAppContext : public OwnedAppContext
{
public:
    TestAppContext();
    ~TestAppContext();

    ModelRegistry& models() { return m_models; }

private:
    ModelRegistry m_models;
};

} // namespace kadenzo

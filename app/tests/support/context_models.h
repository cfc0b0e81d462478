#pragma once

namespace kadenzo
{

class ModelRegistry;

// Makes `models` the installed context's registry while it lives, then puts
// back the one that was there before (a fixture's own models over those of
// the test program's context). UI thread.
class ContextModels
{
public:
    explicit ContextModels(ModelRegistry& models);
    ~ContextModels();
    ContextModels(const ContextModels&) = delete;
    ContextModels& operator=(const ContextModels&) = delete;

private:
    ModelRegistry* m_previous;
};

} // namespace kadenzo

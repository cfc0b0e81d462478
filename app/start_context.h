#pragma once

#include "utils/context/owned_app_context.h"

#include <QString>

namespace glintel
{
class BinaryMessenger;
}

namespace kadenzo
{

class ModelRegistry;
class ScaledCanvas;

// The context the start builds for the process: the app context with the
// start's models, messenger, asset folder and canvas, the texts of the
// system's language (for anything shown before the language model exists),
// the app's fonts, and the pictures (the network pictures in the app's
// cache folder). Installed while it lives. UI thread.
class StartContext : public OwnedAppContext
{
public:
    StartContext(ModelRegistry& models, glintel::BinaryMessenger* messenger, const QString& assetsPath,
                 ScaledCanvas* canvas);
};

} // namespace kadenzo

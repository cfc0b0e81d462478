#pragma once

#include "utils/context/app_context.h"
#include "utils/images/picture_services.h"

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
// the app's fonts, and the pictures. Installed from construction until it
// goes, when the context it replaced comes back. UI thread.
class StartContext
{
public:
    StartContext(ModelRegistry& models, glintel::BinaryMessenger* messenger, const QString& assetsPath,
                 ScaledCanvas* canvas);
    ~StartContext();
    StartContext(const StartContext&) = delete;
    StartContext& operator=(const StartContext&) = delete;

    AppContext& context() { return m_context; }
    PictureServices& pictures() { return m_pictures; }

private:
    PictureServices m_pictures;
    AppContext m_context;
    AppContext* m_replaced = nullptr;
};

} // namespace kadenzo

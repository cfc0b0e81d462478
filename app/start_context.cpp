/*
 * Fills the app context held by the base class with what the start already has, then chooses a
 * locale and loads the fonts.
 */
#include "start_context.h"

#include "utils/styles/app_fonts.h"
#include "utils/text/app_locale.h"
#include "widgets/canvas/scaled_canvas.h"

namespace kadenzo
{

StartContext::StartContext(ModelRegistry& models, glintel::BinaryMessenger* messenger,
                           const QString& assetsPath, ScaledCanvas* canvas)
    : OwnedAppContext(NetworkImageCache::defaultFolder())
{
    AppContext& start = context();
    // Only the address is kept, so the registry must outlive this context's use of it.
    start.models = &models;
    start.messenger = messenger;
    start.assetsPath = assetsPath;
    start.canvas = canvas;
    // Texts for anything shown before the language model exists.
    start.setLocale(resolveAppLocale(std::nullopt, QLocale::system().uiLanguages()));
    start.fontFamily = loadAppFonts(assetsPath + QStringLiteral("/fonts"));
}

} // namespace kadenzo

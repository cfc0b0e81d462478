#include "start_context.h"

#include "services/kadenzo_interop.h"
#include "utils/styles/app_fonts.h"
#include "utils/text/app_locale.h"
#include "widgets/canvas/scaled_canvas.h"

namespace kadenzo
{

StartContext::StartContext(ModelRegistry& models, glintel::BinaryMessenger* messenger,
                           const QString& assetsPath, ScaledCanvas* canvas)
    : m_pictures(NetworkImageCache::defaultFolder())
{
    m_context.models = &models;
    m_context.images = &m_pictures.assets();
    m_context.drumHeadLayers = &m_pictures.drumHeadLayers();
    m_context.networkImages = &m_pictures.network();
    m_context.messenger = messenger;
    m_context.assetsPath = assetsPath;
    m_context.canvas = canvas;
    m_context.sender = [] { return &KadenzoInterop::shared().sender(); };
    // Texts for anything shown before the language model exists.
    m_context.setLocale(resolveAppLocale(std::nullopt, QLocale::system().uiLanguages()));
    m_replaced = installAppContext(&m_context);
    loadAppFonts(assetsPath + QStringLiteral("/fonts"));
}

StartContext::~StartContext()
{
    installAppContext(m_replaced);
}

} // namespace kadenzo

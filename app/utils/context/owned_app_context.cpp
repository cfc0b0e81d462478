/*
 * Installs the context only once its picture pointers are set; m_pictures, declared before
 * m_context, is destroyed after it.
 */
#include "utils/context/owned_app_context.h"

namespace kadenzo
{

OwnedAppContext::OwnedAppContext(const QString& networkFolder) : m_pictures(networkFolder)
{
    m_context.images = &m_pictures.assets();
    m_context.drumHeadLayers = &m_pictures.drumHeadLayers();
    m_context.networkImages = &m_pictures.network();
    installAppContext(&m_context);
}

OwnedAppContext::~OwnedAppContext()
{
    uninstallAppContext(&m_context);
}

} // namespace kadenzo

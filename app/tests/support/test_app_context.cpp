#include "support/test_app_context.h"

namespace kadenzo
{

TestAppContext::TestAppContext() : m_pictures(QString())
{
    m_context.images = &m_pictures.assets();
    m_context.drumHeadLayers = &m_pictures.drumHeadLayers();
    m_context.networkImages = &m_pictures.network();
    m_replaced = installAppContext(&m_context);
}

TestAppContext::~TestAppContext()
{
    installAppContext(m_replaced);
}

} // namespace kadenzo

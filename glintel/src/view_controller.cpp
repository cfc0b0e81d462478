#include "glintel/view_controller.h"

namespace glintel
{

ViewController::ViewController(int width, int height, const Project& project)
    : m_engine(std::make_unique<Engine>(project))
{
    if (!m_engine->run())
    {
        m_error = m_engine->errorString();
        m_engine.reset();
        return;
    }
    m_view = new View(m_engine->takeRootWidget(), QSize(width, height));
}

ViewController::~ViewController()
{
    delete m_view.data();
    m_engine.reset();
}

std::optional<bool> ViewController::handleTopLevelWindowEvent(QWidget* window, QEvent* event)
{
    Q_UNUSED(window);
    Q_UNUSED(event);
    return std::nullopt;
}

} // namespace glintel

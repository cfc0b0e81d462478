#include "glintel_window.h"

#include "deep_link_handover.h"
#include "host_channel.h"
#include "host_menu.h"
#include "keyboard_hook.h"
#include "keyboard_layout.h"
#include "plugin_registrant.h"
#include "update_checker.h"

#include "glintel/view_controller.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace kadenzo::host
{

GlintelWindow::GlintelWindow(const glintel::Project& project, const QList<QUrl>& apiBases)
    : m_project(project), m_apiBases(apiBases), m_deepLinks(new DeepLinkHandover(this))
{
}

GlintelWindow::~GlintelWindow()
{
    m_viewController.reset();
}

void GlintelWindow::OnWindowCreated()
{
    if (!m_menu)
    {
        m_menu = new HostMenu(this);
        connect(m_menu, &HostMenu::commandInvoked, this, &GlintelWindow::RunCommand);
    }
}

bool GlintelWindow::OnCreate()
{
    if (!Win32Window::OnCreate())
    {
        return false;
    }
    if (!m_hook)
    {
        m_hook = new KeyboardHook(this);
    }
    const QRect client = GetClientArea();
    m_viewController.reset();
    m_viewController = std::make_unique<glintel::ViewController>(client.width(), client.height(), m_project);
    if (!m_viewController->engine() || !m_viewController->view())
    {
        return false;
    }
    RegisterPlugins(m_viewController->engine(), m_deepLinks);
    if (!m_channel)
    {
        m_channel = new HostChannel(this, m_apiBases);
    }
    m_channel->Register();
    SetChildContent(m_viewController->view()->nativeWindow());
    connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, this,
            [this]()
            {
                if (m_viewController)
                {
                    SendKeyboardLayout();
                }
            });
    SendKeyboardLayout();
    m_created = true;
    m_creationActivationPending = true;
    return true;
}

void GlintelWindow::OnDestroy()
{
    delete m_hook;
    m_hook = nullptr;
    m_viewController.reset();
}

void GlintelWindow::OnActivate(bool active)
{
    m_active = active;
    if (!active)
    {
        m_creationActivationPending = false;
        return;
    }
    if (m_creationActivationPending)
    {
        m_creationActivationPending = false;
        return;
    }
    if (m_created)
    {
        SendKeyboardLayout();
    }
}

bool GlintelWindow::event(QEvent* event)
{
    if (m_viewController)
    {
        if (const std::optional<bool> handled = m_viewController->handleTopLevelWindowEvent(this, event))
        {
            return *handled;
        }
    }
    switch (event->type())
    {
    case QEvent::ApplicationFontChange:
        if (m_viewController && m_viewController->engine())
        {
            m_viewController->engine()->reloadSystemFonts();
        }
        break;
    case QEvent::KeyboardLayoutChange:
        if (m_viewController)
        {
            SendKeyboardLayout();
        }
        break;
    default:
        break;
    }
    return Win32Window::event(event);
}

void GlintelWindow::SendKeyboardLayout()
{
    const int layout = m_layoutProvider ? m_layoutProvider() : KeyboardLayout::Current();
    SendToApp(QStringLiteral("keyboardChangedWindows"),
              QVariantMap{{QStringLiteral("keyboard"), layout & 0xffff}});
}

void GlintelWindow::SendToApp(const QString& method, const QVariantMap& arguments)
{
    if (m_channel)
    {
        m_channel->Send(method, arguments);
    }
}

void GlintelWindow::RunCommand(int command)
{
    if (command == HostMenu::kCheckForUpdates)
    {
        if (m_updateChecker)
        {
            m_updateChecker->CheckWithUi();
        }
        return;
    }
    const QString text = HostMenu::CommandText(command);
    if (!text.isEmpty())
    {
        SendToApp(QStringLiteral("menuInvoked"), QVariantMap{{QStringLiteral("args"), text}});
    }
}

void GlintelWindow::ReceiveHandOver(const QString& link)
{
    if (!link.isEmpty())
    {
        m_deepLinks->Receive(link);
    }
    const Qt::WindowStates state = windowState();
    if (state.testFlag(Qt::WindowMinimized))
    {
        setWindowState((state & ~Qt::WindowMinimized) | Qt::WindowActive);
        show();
    }
    else if (state.testFlag(Qt::WindowMaximized))
    {
        showMaximized();
    }
    else
    {
        showNormal();
    }
    raise();
    activateWindow();
}

} // namespace kadenzo::host

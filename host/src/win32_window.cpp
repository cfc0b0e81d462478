/*
 * Converts a requested position and size into Qt's units, opens the window there and runs the
 * subclass hooks around its life. Create first calls Destroy, then OnWindowCreated and OnCreate,
 * and shows the window only if OnCreate succeeds. Closing goes through Destroy as well, which
 * hides the window but keeps the object, so Create can be called again.
 */
#include "win32_window.h"

#include "window_geometry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>
#include <cmath>

namespace kadenzo::host
{

namespace
{

// Counts constructed objects, whether or not their window is shown.
int g_liveWindows = 0;

} // namespace

Win32Window::Win32Window()
{
    ++g_liveWindows;
    setObjectName(QStringLiteral("GLINTEL_RUNNER_WIN32_WINDOW"));
}

Win32Window::~Win32Window()
{
    --g_liveWindows;
}

int Win32Window::LiveWindowCount()
{
    return g_liveWindows;
}

double Win32Window::ScreenDpi(const QScreen* screen)
{
    if (!screen)
    {
        return 96.0;
    }
    // A logical DPI of 96 at a pixel ratio of 1.5 gives 144.
    return screen->logicalDotsPerInch() * screen->devicePixelRatio();
}

QString Win32Window::ProgramIconPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kadenzo.png");
}

bool Win32Window::Create(const QString& title, const QPoint& origin, const QSize& size)
{
    Destroy();
    QScreen* screen = QGuiApplication::screenAt(origin);
    if (!screen)
    {
        screen = QGuiApplication::primaryScreen();
    }
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // Qt places windows in device-independent pixels: physical / ratio.
    const WindowGeometry physical = ScaleWindowGeometry(origin, size, ScreenDpi(screen));
    // Rounded up so the minimum never falls short in physical pixels: at a ratio of 1.25, 831 /
    // 1.25 = 664.8 becomes 665.
    const QSize minimum(int(std::ceil(MinimumTrackingSize().width() / ratio)),
                        int(std::ceil(MinimumTrackingSize().height() / ratio)));
    const QSize start(int(physical.size.width() / ratio), int(physical.size.height() / ratio));

    setWindowTitle(title);
    const QIcon icon(ProgramIconPath());
    if (icon.isNull())
    {
        qWarning().noquote() << "The program's icon is missing:" << ProgramIconPath();
    }
    else
    {
        setWindowIcon(icon);
    }
    setMinimumSize(minimum);
    move(QPoint(int(physical.origin.x() / ratio), int(physical.origin.y() / ratio)));
    resize(start.expandedTo(minimum));
    m_exists = true;
    OnWindowCreated();
    if (!OnCreate())
    {
        return false;
    }
    show();
    activateWindow();
    return true;
}

void Win32Window::Destroy()
{
    // Runs on every call, even the one Create makes before a first window exists, so overrides
    // must cope with having nothing to release.
    OnDestroy();
    if (m_exists)
    {
        m_exists = false;
        hide();
    }
}

void Win32Window::SetChildContent(QWidget* content)
{
    m_child = content;
    // The main window takes ownership of `content` and deletes the central widget it replaces.
    // `content` must not be null, as it is given the focus next.
    setCentralWidget(content);
    content->setFocus(Qt::OtherFocusReason);
}

QRect Win32Window::GetClientArea() const
{
    const int top = menuBar() ? menuBar()->sizeHint().height() : 0;
    return QRect(0, top, width(), std::max(0, height() - top));
}

bool Win32Window::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
    {
        const bool active = event->type() == QEvent::WindowActivate;
        if (active && m_child)
        {
            // The child has the focus before OnActivate runs, so an override can still move it.
            m_child->setFocus(Qt::ActiveWindowFocusReason);
        }
        OnActivate(active);
    }
    return QMainWindow::event(event);
}

void Win32Window::closeEvent(QCloseEvent* event)
{
    event->accept();
    Destroy();
    if (m_quitOnClose)
    {
        QCoreApplication::exit(0);
    }
}

} // namespace kadenzo::host

// The main window's base: a Qt top-level window placed and sized for the
// monitor's DPI, holding one child (the view) over its client area, giving
// the child the focus on activation and ending the event loop when it is
// closed, if asked to.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_WIN32_WINDOW_H
#define KADENZO_WIN32_WINDOW_H

#include <QMainWindow>
#include <QPointer>

namespace kadenzo::host
{

class Win32Window : public QMainWindow
{
    Q_OBJECT
public:
    Win32Window();
    ~Win32Window() override;

    // Opens the window with `origin` and `size` given in 96-DPI units,
    // scaled to the DPI of the screen at the origin. False when OnCreate
    // fails; the window is then not shown.
    bool Create(const QString& title, const QPoint& origin, const QSize& size);
    // Runs OnDestroy and closes the window.
    void Destroy();

    // Puts `content` over the client area and gives it the keyboard focus.
    void SetChildContent(QWidget* content);
    QWidget* ChildContent() const { return m_child; }
    // The area below the menu bar, in window coordinates.
    QRect GetClientArea() const;
    void SetQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }

    // The DPI of `screen` in the sense of a Windows monitor DPI:
    // 96 times the scale between physical and 96-DPI pixels.
    static double ScreenDpi(const QScreen* screen);
    // The program's icon, drawn at build time beside the program.
    static QString ProgramIconPath();
    static int LiveWindowCount();

protected:
    // When the window exists, before OnCreate (menus).
    virtual void OnWindowCreated() {}
    virtual bool OnCreate() { return true; }
    virtual void OnDestroy() {}
    // The window became active (true) or inactive (false).
    virtual void OnActivate(bool active) { Q_UNUSED(active); }

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> m_child;
    bool m_quitOnClose = false;
    bool m_exists = false;
};

} // namespace kadenzo::host

#endif

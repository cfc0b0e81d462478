#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace kadenzo
{

// The application's lifecycle as the shell sees it: "resumed" when the
// window is shown and not minimised, "other" when it is minimised or
// hidden. Focus changes are neither (X11 reports the window inactive at
// every focus loss). Emits only on a change. UI thread.
class LifecycleObserver : public QObject
{
    Q_OBJECT
public:
    explicit LifecycleObserver(QWindow* window, QObject* parent = nullptr);

    static bool isResumed(QWindow::Visibility visibility);

signals:
    void resumed();
    void paused();

private:
    void visibilityChanged(QWindow::Visibility visibility);

    QPointer<QWindow> m_window;
    bool m_resumed;
};

} // namespace kadenzo

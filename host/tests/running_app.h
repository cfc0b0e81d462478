// What the tests of the program's window with the real app module share:
// finding the app's widgets inside the scaled canvas and clicking them.
#ifndef KADENZO_HOST_TESTS_RUNNING_APP_H
#define KADENZO_HOST_TESTS_RUNNING_APP_H

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QWidget>

namespace kadenzo::host::test
{

// The root of the app inside the window's scaled canvas.
inline QWidget* appRoot(QWidget* window)
{
    auto* canvas = window->findChild<QGraphicsView*>(QStringLiteral("scaledCanvas"));
    if (!canvas || !canvas->scene())
    {
        return nullptr;
    }
    for (QGraphicsItem* item : canvas->scene()->items())
    {
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item); proxy && proxy->widget())
        {
            return proxy->widget();
        }
    }
    return nullptr;
}

inline QWidget* findInApp(QWidget* window, const QString& name)
{
    QWidget* root = appRoot(window);
    return root ? root->findChild<QWidget*>(name) : nullptr;
}

// A click on a widget of the app (inside the canvas, which has no window of its own).
inline void clickAt(QWidget* widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace kadenzo::host::test

#endif

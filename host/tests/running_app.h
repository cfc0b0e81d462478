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

#include <functional>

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

// The app's root widget, on which the tests make the app's meta-calls.
inline QWidget* kadenzoApp(QWidget* window)
{
    QWidget* root = appRoot(window);
    if (root && root->objectName() == QLatin1String("KadenzoApp"))
    {
        return root;
    }
    return root ? root->findChild<QWidget*>(QStringLiteral("KadenzoApp")) : nullptr;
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

// The visible page of the given class (without its namespace), if any.
inline QWidget* visiblePage(QWidget* window, const QString& className)
{
    QWidget* root = appRoot(window);
    if (!root)
    {
        return nullptr;
    }
    const QString qualified = QStringLiteral("kadenzo::") + className;
    for (QWidget* widget : root->findChildren<QWidget*>())
    {
        if (QLatin1String(widget->metaObject()->className()) == qualified && widget->isVisible())
        {
            return widget;
        }
    }
    return nullptr;
}

// Walks the first-run guide as a guest with no device, as a new user does:
// each step waits for its page, then presses its button; `onPage` runs once
// a page is up, before its press. True once the tab shell shows.
inline bool walkTheGuideAsAGuest(QWidget* window, const std::function<bool(std::function<bool()>)>& waitFor,
                                 const std::function<void(const QString& page)>& onPage = {})
{
    const std::pair<const char*, const char*> steps[] = {
        {"IntroScreen", "continueWithoutButton"},   {"ConnectDeviceScreen", "noDeviceChoice"},
        {"HeadphonesScreen", "primaryButton"},      {"FingerDrummingScreen", "primaryButton"},
        {"HowToFingerDrumScreen", "primaryButton"}, {"ExploreCoursesScreen", "textButton"}};
    for (const auto& step : steps)
    {
        // Named copies: a lambda cannot capture a structured binding.
        const char* const page = step.first;
        const char* const button = step.second;
        const bool pressed = waitFor(
            [&]
            {
                QWidget* shown = visiblePage(window, QLatin1String(page));
                QWidget* target = shown ? shown->findChild<QWidget*>(QLatin1String(button)) : nullptr;
                if (!target || !target->isVisible())
                {
                    return false;
                }
                if (onPage)
                {
                    onPage(QLatin1String(page));
                }
                clickAt(target, target->rect().center());
                return true;
            });
        if (!pressed)
        {
            return false;
        }
        // The next page shows after its transition; never press the same page twice.
        if (!waitFor([&] { return visiblePage(window, QLatin1String(page)) == nullptr; }))
        {
            return false;
        }
    }
    return waitFor([&] { return findInApp(window, QStringLiteral("TabBarWidget")) != nullptr; });
}

} // namespace kadenzo::host::test

#endif

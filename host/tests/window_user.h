// A user at the program's window. Finds the app's widgets by object name
// inside the scaled canvas, works out where they show on the window (through
// the canvas proxy and the view's scale), and sends the input there to the
// window's QWindow, as the window system hands a user's input to the
// program: nothing is sent to a widget directly, so what covers a widget,
// where the focus is and how the proxy hands events on all count as they do
// for a user. Reads what the user sees: the shown pages and their texts.
// Lives on the test's main thread, with the window.
#ifndef KADENZO_HOST_TESTS_WINDOW_USER_H
#define KADENZO_HOST_TESTS_WINDOW_USER_H

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace kadenzo::host::test
{

class WindowUser
{
public:
    // `window`: the program's top-level window, shown on the display.
    explicit WindowUser(QWidget* window);

    // Fails, naming the peer, unless the windows are on the runner's X
    // server (tools/run-tests.sh starts it).
    static testing::AssertionResult onTheTestDisplay();
    // Waits until the window is mapped and exposed on the display.
    testing::AssertionResult waitUntilShown(int timeoutMs = 20000) const;
    // Makes the window the active one, as a click on its title does.
    testing::AssertionResult activate(int timeoutMs = 10000) const;

    // Where the point `at` of `widget` (the app's, inside the canvas, or the
    // window's own) shows in the window's coordinates; none when the widget
    // is not in this window.
    std::optional<QPoint> windowPosition(const QWidget* widget, QPointF at) const;
    // The widget a press at `position` of the window reaches: the deepest
    // visible one there, through the canvas and its proxies.
    QWidget* widgetAt(QPoint position) const;

    // The visible widget named `name` inside `parent` (null: anywhere in the
    // app), once it shows; null when it does not within `timeoutMs`.
    QWidget* waitForNamed(const QString& name, QWidget* parent = nullptr, int timeoutMs = 20000) const;
    // The visible page whose class (without namespace) is `className`.
    QWidget* page(const QString& className) const;
    QWidget* waitForPage(const QString& className, int timeoutMs = 20000) const;
    // The visible widget inside `parent` (null: the app) that shows `text`
    // itself (a label's or button's text, or its accessible name), once it
    // shows; null when none does within `timeoutMs`.
    QWidget* waitForShowing(const QString& text, QWidget* parent = nullptr, int timeoutMs = 20000) const;
    // Waits until the app's animations have ended.
    testing::AssertionResult waitForRest(int timeoutMs = 10000) const;

    // Moves the pointer to the centre of `widget` (or to its point `at`),
    // presses and releases the left button there. Fails, naming what is
    // under the pointer, when the widget does not show at that place.
    testing::AssertionResult click(const QWidget* widget);
    testing::AssertionResult clickAt(const QWidget* widget, QPointF at);
    // Waits for the visible widget named `name` inside `parent` (null: the
    // app), for the app to come to rest, scrolls it into view when it is in
    // a scroll area, waits until a click reaches it (nothing covers it, it
    // takes the mouse) and clicks it.
    testing::AssertionResult clickNamed(const QString& name, QWidget* parent = nullptr,
                                        int timeoutMs = 20000);
    // The same for the widget that shows `text`.
    testing::AssertionResult clickShowing(const QString& text, QWidget* parent = nullptr,
                                          int timeoutMs = 20000);
    // Presses on `widget` at `from`, moves the pointer by `by` in ten steps
    // and releases there (a pull, a swipe).
    testing::AssertionResult drag(const QWidget* widget, QPointF from, QPoint by);
    // Turns the mouse wheel over the scroll area that holds `widget` until
    // the widget's centre shows in it.
    testing::AssertionResult scrollIntoView(const QWidget* widget);
    // Moves the pointer over `widget` without pressing.
    testing::AssertionResult hover(const QWidget* widget);

    // Types `text` on the keyboard, key by key, to whatever has the focus.
    void type(const QString& text);
    // Presses and releases `key`.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // The text `widget` itself shows: a label's or button's text, a field's
    // contents, else its accessible name.
    static QStringList ownTexts(const QWidget* widget);
    // The texts that visible widgets inside `parent` show: labels' and
    // buttons' texts, fields' contents, and accessible names.
    static QStringList textsIn(const QWidget* parent);
    // Whether a visible widget inside `parent` shows `text`.
    static bool shows(const QWidget* parent, const QString& text);
    // Waits until a visible widget inside the app shows `text`.
    bool waitForText(const QString& text, int timeoutMs = 20000) const;

    // Saves what the display shows of the window as `name` under the
    // screenshots folder, once the app is at rest.
    void saveScreenshot(const QString& name) const;

    QWidget* window() const { return m_window; }
    QWidget* appRoot() const;

    // Whether a click at the centre of `widget` reaches it now: it shows
    // there, nothing covers it, and it takes the mouse.
    bool canClick(const QWidget* widget) const;

private:
    // Looks for the target with `find` until a click reaches it, then
    // clicks it; `what` names it in a failure.
    testing::AssertionResult clickFound(const std::function<QWidget*()>& find, const std::string& what,
                                        QWidget* parent, int timeoutMs);
    // Whether a press on `under` is one on `widget`.
    static bool reaches(const QWidget* under, const QWidget* widget);
    // scrollIntoView when the widget is in a scroll area; else nothing.
    testing::AssertionResult scrollIntoViewIfScrolled(const QWidget* widget);

    QPointer<QWidget> m_window;
};

} // namespace kadenzo::host::test

#endif

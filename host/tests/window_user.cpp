/*
 * Operates the program's window as a person would: finds widgets by name, text or class, waits for
 * them, and sends mouse, wheel and key events to the window's native handle. The app is embedded
 * in a scaled graphics scene, so windowPosition() turns a widget's point into a window position
 * and widgetAt() goes the other way. A click by name or text finds its target, waits for
 * animations, scrolls it into view, checks that the pointer would reach it, and only then presses.
 * Any step that runs the event loop may destroy widgets, so such steps hold them in a QPointer or
 * look them up again.
 */
#include "window_user.h"

#include "wait_for.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace kadenzo::host::test
{

namespace
{

// The canvas is known by its object name alone. Callers treat null as a window without an app.
QGraphicsView* canvasOf(const QWidget* window)
{
    return window ? window->findChild<QGraphicsView*>(QStringLiteral("scaledCanvas")) : nullptr;
}

// How a widget is known in a message: its class and object name.
QString described(const QWidget* widget)
{
    if (!widget)
    {
        return QStringLiteral("nothing");
    }
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
    {
        text += QLatin1Char(' ') + widget->objectName();
    }
    return text;
}

// The chain of widgets from `widget` up to its top-level, for messages.
QString chainOf(const QWidget* widget)
{
    QStringList names;
    for (const QWidget* at = widget; at; at = at->parentWidget())
    {
        names.append(described(at));
        // A top-level widget such as a dialog can still have a parent, so the chain ends here and
        // not at the last parent.
        if (at->isWindow())
        {
            break;
        }
    }
    return names.join(QStringLiteral(" < "));
}

// The key that types `character` on a US keyboard, and whether it needs Shift.
std::pair<Qt::Key, Qt::KeyboardModifiers> keyFor(QChar character)
{
    if (character.unicode() < 0x80)
    {
        const char ascii = char(character.unicode());
        if (ascii >= 'A' && ascii <= 'Z')
        {
            // 'C' becomes Key_A + 2 with Shift; 'c' takes the line below and gets the same key
            // without it.
            return {Qt::Key(Qt::Key_A + (ascii - 'A')), Qt::ShiftModifier};
        }
        return {QTest::asciiToKey(ascii), Qt::NoModifier};
    }
    // No key is known for characters outside ASCII. type() still passes the character as the
    // event's text, which is what a text field inserts.
    return {Qt::Key_unknown, Qt::NoModifier};
}

} // namespace

WindowUser::WindowUser(QWidget* window) : m_window(window) {}

testing::AssertionResult WindowUser::onTheTestDisplay()
{
    // Both are needed: the variable says that the runner offers a display, the platform name that
    // Qt really uses one. Otherwise the test fails with a hint instead of running on a platform
    // where windows behave differently.
    if (qgetenv("KADENZO_TEST_DISPLAY").isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
    {
        return testing::AssertionFailure()
               << "this test drives the program on the test runner's X server (Xvfb, KADENZO_TEST_DISPLAY); "
                  "run it with tools/run-tests.sh (platform now: "
               << QGuiApplication::platformName().toStdString() << ")";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult WindowUser::waitUntilShown(int timeoutMs) const
{
    if (!m_window)
    {
        return testing::AssertionFailure() << "no window";
    }
    if (!QTest::qWaitForWindowExposed(m_window, timeoutMs))
    {
        return testing::AssertionFailure() << "the window was not exposed on the display";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult WindowUser::activate(int timeoutMs) const
{
    m_window->raise();
    m_window->activateWindow();
    // Activation is decided by the window system and comes later, so the call above is not enough
    // on its own.
    if (!QTest::qWaitForWindowActive(m_window, timeoutMs))
    {
        return testing::AssertionFailure() << "the window did not become active";
    }
    return testing::AssertionSuccess();
}

QWidget* WindowUser::appRoot() const
{
    QGraphicsView* canvas = canvasOf(m_window);
    if (!canvas || !canvas->scene())
    {
        return nullptr;
    }
    // Ascending order starts at the bottom of the stack, so the lowest embedded widget counts as
    // the app and anything stacked over it does not.
    for (QGraphicsItem* item : canvas->scene()->items(Qt::AscendingOrder))
    {
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item); proxy && proxy->widget())
        {
            return proxy->widget();
        }
    }
    return nullptr;
}

std::optional<QPoint> WindowUser::windowPosition(const QWidget* widget, QPointF at) const
{
    if (!widget || !m_window)
    {
        return std::nullopt;
    }
    // A widget outside the canvas, such as the menu bar, is an ordinary child of the window and
    // needs no scaling.
    if (widget->window() == m_window)
    {
        return widget->mapTo(m_window.data(), at).toPoint();
    }
    // A widget of the canvas: its top-level is embedded through a proxy,
    // which the view draws scaled.
    const QWidget* top = widget->window();
    QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    QGraphicsView* canvas = canvasOf(m_window);
    // A top-level without a proxy, or with one in another scene, is not drawn in this window and
    // has no position in it.
    if (!proxy || !canvas || proxy->scene() != canvas->scene())
    {
        return std::nullopt;
    }
    // From the widget to its top-level, through the proxy into the scene, through the view's scale
    // and scroll into the viewport, and from there to the window. At scale 0.5, unscrolled, with
    // the viewport 20 below the window's top, scene point (200, 100) becomes (100, 50) and then
    // (100, 70). Rounding waits until the end so that errors do not add up.
    const QPointF inTop = widget->mapTo(top, at);
    const QPointF inScene = proxy->mapToScene(inTop);
    const QPointF inViewport = canvas->viewportTransform().map(inScene);
    return canvas->viewport()->mapTo(m_window.data(), inViewport).toPoint();
}

QWidget* WindowUser::widgetAt(QPoint position) const
{
    if (!m_window)
    {
        return nullptr;
    }
    QWidget* hit = m_window->childAt(position);
    QGraphicsView* canvas = canvasOf(m_window);
    // childAt() stops at the viewport, as embedded widgets are not its children. Any other hit is
    // already the answer.
    if (!canvas || hit != canvas->viewport())
    {
        return hit;
    }
    const QPoint inViewport = canvas->viewport()->mapFrom(m_window.data(), position);
    const QPointF inScene = canvas->viewportTransform().inverted().map(QPointF(inViewport));
    // The view lists the topmost item first, so the first proxy that holds the point is the one
    // that covers the others there.
    for (QGraphicsItem* item : canvas->items(inViewport))
    {
        auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
        if (!proxy || !proxy->widget() || !proxy->isVisible())
        {
            continue;
        }
        const QPointF inProxy = proxy->mapFromScene(inScene);
        QWidget* embedded = proxy->widget();
        if (!embedded->rect().contains(inProxy.toPoint()))
        {
            continue;
        }
        // childAt() returns null where no child lies, and the embedded widget itself is then hit.
        // It also passes over children that let the mouse through, which reaches() allows for.
        QWidget* child = embedded->childAt(inProxy.toPoint());
        return child ? child : embedded;
    }
    return hit;
}

QWidget* WindowUser::waitForNamed(const QString& name, QWidget* parent, int timeoutMs) const
{
    QWidget* found = nullptr;
    // The parent may go while this waits (a page closed or built anew).
    const QPointer<QWidget> within(parent);
    // WaitFor() looks before it checks the time, so a timeout of 0 means exactly one look without
    // running the event loop. clickFound() relies on this.
    WaitFor(
        [&]
        {
            // `parent` only tells whether the caller named one, `within` whether it still lives. A
            // parent that has gone ends in "not found"; the search must not widen to the whole
            // app.
            QWidget* in = parent ? within.data() : appRoot();
            if (!in)
            {
                return false;
            }
            for (QWidget* candidate : in->findChildren<QWidget*>(name))
            {
                if (candidate->isVisible())
                {
                    found = candidate;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    // This is a bare pointer: the widget may be gone after the next run of the event loop, so a
    // caller that goes on waiting should guard it or look again.
    return found;
}

QWidget* WindowUser::waitForShowing(const QString& text, QWidget* parent, int timeoutMs) const
{
    QWidget* found = nullptr;
    // The parent may go while this waits (a page closed or built anew).
    const QPointer<QWidget> within(parent);
    WaitFor(
        [&]
        {
            QWidget* in = parent ? within.data() : appRoot();
            if (!in)
            {
                return false;
            }
            // The deepest: a button's label as well as the button reads the
            // text, and the click belongs where the text is drawn.
            const QList<QWidget*> children = in->findChildren<QWidget*>();
            // findChildren() lists a widget before its descendants, so going backwards meets a
            // button's label before the button. Of several separate matches, the last in that
            // order wins.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
            {
                if ((*it)->isVisible() && ownTexts(*it).contains(text))
                {
                    found = *it;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

QWidget* WindowUser::page(const QString& className) const
{
    QWidget* root = appRoot();
    if (!root)
    {
        return nullptr;
    }
    const QString qualified = QStringLiteral("kadenzo::") + className;
    for (QWidget* widget : root->findChildren<QWidget*>())
    {
        // The name must be that of the widget's own class: "HomePage" matches kadenzo::HomePage,
        // but not a subclass that has a meta-object of its own.
        if (QLatin1String(widget->metaObject()->className()) == qualified && widget->isVisible())
        {
            return widget;
        }
    }
    return nullptr;
}

QWidget* WindowUser::waitForPage(const QString& className, int timeoutMs) const
{
    QWidget* shown = nullptr;
    WaitFor([&] { return (shown = page(className)) != nullptr; }, timeoutMs);
    return shown;
}

testing::AssertionResult WindowUser::waitForRest(int timeoutMs) const
{
    QWidget* root = appRoot();
    if (!root)
    {
        return testing::AssertionFailure() << "the canvas has no app";
    }
    if (!WaitForAnimations(*root, timeoutMs))
    {
        return testing::AssertionFailure() << "the app's animations did not end";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult WindowUser::hover(const QWidget* widget)
{
    // This only moves the pointer; unlike clickAt() it does not check whether something else
    // covers the widget.
    const std::optional<QPoint> position =
        widget ? windowPosition(widget, QRectF(widget->rect()).center()) : std::nullopt;
    if (!position)
    {
        return testing::AssertionFailure() << described(widget).toStdString() << " is not in the window";
    }
    QTest::mouseMove(m_window->windowHandle(), *position);
    return testing::AssertionSuccess();
}

testing::AssertionResult WindowUser::scrollIntoView(const QWidget* widget)
{
    if (!widget)
    {
        return testing::AssertionFailure() << "nothing to scroll to";
    }
    const QAbstractScrollArea* area = nullptr;
    // The nearest scroll area is the only one turned; areas further out stay as they are.
    for (const QWidget* at = widget->parentWidget(); at && !area; at = at->parentWidget())
    {
        area = qobject_cast<const QAbstractScrollArea*>(at);
    }
    if (!area)
    {
        return testing::AssertionFailure() << chainOf(widget).toStdString() << " is in no scroll area";
    }
    const QWidget* viewport = area->viewport();
    // The limit ends the loop when the area has reached its end and the widget still cannot come
    // into view.
    for (int turn = 0; turn < 100; ++turn)
    {
        const QPointF centre = widget->mapTo(viewport, QRectF(widget->rect()).center());
        const QRectF shown(viewport->rect());
        // Only the vertical position counts, and the centre must lie 8 pixels inside: in a
        // viewport 400 high, from 8 to 392.
        if (centre.y() >= 8 && centre.y() <= shown.height() - 8)
        {
            return testing::AssertionSuccess();
        }
        // The wheel acts on what lies under the pointer, so it is turned over the middle of the
        // viewport, not over the widget, which may be out of sight.
        const std::optional<QPoint> at = windowPosition(viewport, shown.center());
        if (!at)
        {
            return testing::AssertionFailure() << "the scroll area is not in the window";
        }
        QTest::mouseMove(m_window->windowHandle(), *at);
        // One notch of the wheel, towards the widget.
        const QPoint notch(0, centre.y() > shown.height() ? -120 : 120);
        QWheelEvent wheel(QPointF(*at), m_window->mapToGlobal(QPointF(*at)), QPoint(), notch, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window->windowHandle(), &wheel);
        QCoreApplication::processEvents();
        // Scrolling may be animated; measuring the centre before it ends would lead to a notch too
        // many.
        if (testing::AssertionResult rest = waitForRest(); !rest)
        {
            return rest;
        }
    }
    return testing::AssertionFailure()
           << "the wheel did not bring " << chainOf(widget).toStdString() << " into view";
}

testing::AssertionResult WindowUser::click(const QWidget* widget)
{
    // QRectF keeps half pixels, which matter once the canvas scales them: a width of 101 has its
    // centre at 50.5. A null widget goes on to clickAt(), which reports it.
    return clickAt(widget, widget ? QRectF(widget->rect()).center() : QPointF());
}

testing::AssertionResult WindowUser::clickAt(const QWidget* widget, QPointF at)
{
    if (!widget)
    {
        return testing::AssertionFailure() << "nothing to click";
    }
    if (!widget->isVisible())
    {
        return testing::AssertionFailure() << chainOf(widget).toStdString() << " is hidden";
    }
    const std::optional<QPoint> position = windowPosition(widget, at);
    if (!position)
    {
        return testing::AssertionFailure() << chainOf(widget).toStdString() << " is not in the window";
    }
    // A visible widget can still lie outside the window, for instance when its page is scrolled,
    // and no pointer could get there.
    if (!QRect(QPoint(0, 0), m_window->size()).contains(*position))
    {
        return testing::AssertionFailure() << chainOf(widget).toStdString() << " is outside the window, at ("
                                           << position->x() << ", " << position->y() << ")";
    }
    // Asked before any event is sent, so a covered target fails with the name of what covers it
    // and nothing else gets pressed.
    QWidget* under = widgetAt(*position);
    if (!reaches(under, widget))
    {
        return testing::AssertionFailure()
               << "the pointer at (" << position->x() << ", " << position->y() << ") meant for "
               << chainOf(widget).toStdString() << " is over " << chainOf(under).toStdString();
    }
    QWindow* handle = m_window->windowHandle();
    const QPointer<const QWidget> target(widget);
    QTest::mouseMove(handle, *position);
    // The move runs the event loop: what the window shows may have changed
    // under the pointer (a page built anew, laid out once its width is
    // known). The press goes where the pointer is once that has settled,
    // as a user's does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The position is deliberately the old one: if the widget has moved from under the pointer,
    // the click fails here, and clickFound() starts over with a new look.
    if (!target || !reaches(widgetAt(*position), target))
    {
        return testing::AssertionFailure() << "what was under the pointer at (" << position->x() << ", "
                                           << position->y() << ") changed before the press";
    }
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, *position);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, *position);
    return testing::AssertionSuccess();
}

testing::AssertionResult WindowUser::drag(const QWidget* widget, QPointF from, QPoint by)
{
    if (!widget || !widget->isVisible())
    {
        return testing::AssertionFailure() << "nothing shown to drag";
    }
    // `from` is in the widget's coordinates, `by` in window pixels. On a canvas at scale 0.5, a
    // drag by 50 moves 100 in the widget's own measure.
    const std::optional<QPoint> start = windowPosition(widget, from);
    if (!start)
    {
        return testing::AssertionFailure() << chainOf(widget).toStdString() << " is not in the window";
    }
    QWidget* under = widgetAt(*start);
    if (under != widget && !widget->isAncestorOf(under))
    {
        return testing::AssertionFailure() << "the drag meant for " << chainOf(widget).toStdString()
                                           << " starts over " << chainOf(under).toStdString();
    }
    QWindow* handle = m_window->windowHandle();
    QTest::mouseMove(handle, *start);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, *start);
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step)
    {
        // Several small moves let the widget follow the drag as it would a hand. Multiplying
        // before dividing makes the last step land exactly on the end: for `by` (0, -50) the steps
        // are -5, -10 and so on to -50, where the button is released.
        QTest::mouseMove(handle, *start + by * step / kSteps);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, *start + by);
    return testing::AssertionSuccess();
}

testing::AssertionResult WindowUser::clickNamed(const QString& name, QWidget* parent, int timeoutMs)
{
    // The finder gets a timeout of 0 because clickFound() does the waiting; a wait in here would
    // nest inside that one.
    return clickFound([this, name, parent] { return waitForNamed(name, parent, 0); }, name.toStdString(),
                      parent, timeoutMs);
}

testing::AssertionResult WindowUser::clickShowing(const QString& text, QWidget* parent, int timeoutMs)
{
    return clickFound([this, text, parent] { return waitForShowing(text, parent, 0); },
                      "\"" + text.toStdString() + "\"", parent, timeoutMs);
}

testing::AssertionResult WindowUser::clickFound(const std::function<QWidget*()>& find,
                                                const std::string& what, QWidget* parent, int timeoutMs)
{
    // Found again on every look: a page may build its controls anew. A
    // click is tried once the target can take it, and again when the page
    // changed under the pointer before the press.
    QPointer<QWidget> target;
    const QPointer<QWidget> within(parent);
    // Empty until a click has been tried, which later separates "never clickable" from "clicked
    // and failed".
    std::optional<testing::AssertionResult> clicked;
    WaitFor(
        [&]
        {
            // This must come before find(), which holds the bare parent pointer and may not use it
            // once the parent is gone. Returning true only ends the wait; the result is worked out
            // below.
            if (parent && !within)
            {
                return true;
            }
            target = find();
            QWidget* root = appRoot();
            // The wait for the animations runs the event loop: a page built
            // anew meanwhile takes the target with it.
            if (!target || !root || !WaitForAnimations(*root, 0) || !target)
            {
                return false;
            }
            // As a user scrolls to a control and waits for a greyed-out or
            // covered one to come free.
            if (!scrollIntoViewIfScrolled(target) || !target)
            {
                return false;
            }
            // Being covered is normal while a page is changing, so this only leads to another look
            // and records no failure.
            if (!canClick(target))
            {
                return false;
            }
            clicked = click(target);
            return bool(*clicked);
        },
        timeoutMs);
    // The last try decides: either it succeeded, or its message tells why time ran out.
    if (clicked)
    {
        return *clicked;
    }
    if (!target)
    {
        return testing::AssertionFailure()
               << "no " << what << " shows"
               << (within ? " in " + chainOf(within).toStdString() : std::string());
    }
    // A target was found but never became clickable. One more click gives the precise reason, or
    // succeeds if the target has come free since the last look.
    return click(target);
}

bool WindowUser::reaches(const QWidget* under, const QWidget* widget)
{
    if (!under || !widget)
    {
        return false;
    }
    // A press on a child, such as the label inside a button, counts as reaching the widget.
    if (under == widget || widget->isAncestorOf(under))
    {
        return true;
    }
    // A widget that lets the mouse through (a drawn box of a row) is
    // reached through the ancestor that takes its presses.
    if (!under->isAncestorOf(widget))
    {
        return false;
    }
    // Every widget from the target up to `under` must let the mouse through. For a transparent box
    // in a row, the row is hit and the box counts as reached; an ordinary widget in between would
    // take the press itself.
    for (const QWidget* at = widget; at && at != under; at = at->parentWidget())
    {
        if (!at->testAttribute(Qt::WA_TransparentForMouseEvents))
        {
            return false;
        }
    }
    return true;
}

bool WindowUser::canClick(const QWidget* widget) const
{
    if (!widget || !widget->isVisible())
    {
        return false;
    }
    // The same checks as in clickAt(), at the same centre point but without sending events. The
    // two have to stay in step, or clickFound() would wait for something other than what the click
    // needs.
    const std::optional<QPoint> position = windowPosition(widget, QRectF(widget->rect()).center());
    return position && QRect(QPoint(0, 0), m_window->size()).contains(*position) &&
           reaches(widgetAt(*position), widget);
}

testing::AssertionResult WindowUser::scrollIntoViewIfScrolled(const QWidget* widget)
{
    if (!widget)
    {
        return testing::AssertionFailure() << "the widget is gone";
    }
    // A widget outside any scroll area needs no scrolling and counts as success, where
    // scrollIntoView() itself would fail.
    for (const QWidget* at = widget->parentWidget(); at; at = at->parentWidget())
    {
        if (qobject_cast<const QAbstractScrollArea*>(at))
        {
            return scrollIntoView(widget);
        }
    }
    return testing::AssertionSuccess();
}

void WindowUser::type(const QString& text)
{
    QWindow* handle = m_window->windowHandle();
    // The keys go to the window and from there to whatever has the focus, so the caller has to
    // focus a field first.
    for (const QChar character : text)
    {
        const auto [key, modifiers] = keyFor(character);
        QTest::sendKeyEvent(QTest::Click, handle, key, QString(character), modifiers);
    }
}

void WindowUser::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window->windowHandle(), key, modifiers);
}

QStringList WindowUser::ownTexts(const QWidget* widget)
{
    QStringList texts;
    const auto add = [&texts](const QString& text)
    {
        // A button whose accessible name repeats its label is listed once.
        if (!text.isEmpty() && !texts.contains(text))
        {
            texts.append(text);
        }
    };
    if (const auto* label = qobject_cast<const QLabel*>(widget))
    {
        add(label->text());
    }
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
    {
        add(button->text());
    }
    else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
    {
        add(edit->text());
        // The placeholder is listed even when the field holds text, so a field can be found by
        // either.
        add(edit->placeholderText());
    }
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
    {
        add(plain->toPlainText());
    }
    // Widgets that draw their text themselves can only be found through this name.
    add(widget->accessibleName());
    return texts;
}

QStringList WindowUser::textsIn(const QWidget* parent)
{
    QStringList texts;
    if (!parent)
    {
        return texts;
    }
    // Only descendants are read, not the parent's own text, and hidden ones are left out so that a
    // page kept in the background does not count as showing.
    for (const QWidget* child : parent->findChildren<QWidget*>())
    {
        if (child->isVisible())
        {
            for (const QString& text : ownTexts(child))
            {
                if (!texts.contains(text))
                {
                    texts.append(text);
                }
            }
        }
    }
    return texts;
}

bool WindowUser::shows(const QWidget* parent, const QString& text)
{
    // The whole text has to match: "Save" is not found in "Save all".
    return textsIn(parent).contains(text);
}

bool WindowUser::waitForText(const QString& text, int timeoutMs) const
{
    // The root is asked for on every look, so this also works while the app is not there yet: a
    // null root shows no texts and the wait goes on.
    return WaitFor([&] { return shows(appRoot(), text); }, timeoutMs);
}

void WindowUser::saveScreenshot(const QString& name) const
{
    // A failed wait is reported, but the picture is still taken, as it may show what kept moving.
    EXPECT_TRUE(waitForRest());
    // Whatever the window has asked for is on the display before the grab.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
    QScreen* screen = m_window->screen();
    ASSERT_NE(screen, nullptr);
    // The picture comes from the display and not from the widgets' own painting, so it holds the
    // canvas as it was really scaled and drawn.
    const QPixmap shown = screen->grabWindow(m_window->winId());
    EXPECT_TRUE(shown.save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/") + name)) << name.toStdString();
}

} // namespace kadenzo::host::test

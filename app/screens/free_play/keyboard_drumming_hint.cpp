/*
 * Raises the hint from an application-wide event filter. The filter narrows each event down with
 * tests on its type, the window it reaches, the drumming switch, the key and what covers free
 * play, and calls `show()` only when all of them pass. It looks on without consuming, so keys
 * travel on as if it were not there. The screen, the model and the banner are held through guarded
 * pointers that turn null when their object goes, which is why they are tested again at each use.
 */
#include "screens/free_play/keyboard_drumming_hint.h"

#include "models/state/drum_kit_model.h"
#include "utils/styles/localization_extension.h"
#include "widgets/canvas/focus_reporter.h"
#include "widgets/feedback/kadenzo_notification.h"
#include "widgets/navigation/navigator.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QWindow>

namespace kadenzo
{

namespace
{
// The graphics view that shows `widget` through its proxy; null when the
// widget is not inside one.
QGraphicsView* canvasOf(const QWidget* widget)
{
    // An embedded widget's proxy belongs to its top-level ancestor, so the search starts from
    // `window()` and not from the widget itself.
    const QWidget* top = widget ? widget->window() : nullptr;
    QGraphicsProxyWidget* proxy = top ? top->graphicsProxyWidget() : nullptr;
    if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
    {
        return nullptr;
    }
    return proxy->scene()->views().first();
}

// Shift is left out on purpose of the mask: a shifted key is still looked up as a pad.
constexpr Qt::KeyboardModifiers kShortcutModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
} // namespace

KeyboardDrummingHint::KeyboardDrummingHint(QWidget* screen, DrumKitModel* drumKit)
    : QObject(screen), m_screen(screen), m_drumKit(drumKit)
{
    // Without a model no filter is installed and nothing is connected, so the object stays idle.
    if (!m_drumKit)
    {
        return;
    }
    QCoreApplication::instance()->installEventFilter(this);
    // Switched on in any way: the hint has said what it had to.
    connect(m_drumKit, &StateModel::changed, this,
            [this]
            {
                if (m_banner && m_drumKit && m_drumKit->fingerDrummingEnabled())
                {
                    m_banner->dismiss();
                }
            });
}

KeyboardDrummingHint::~KeyboardDrummingHint()
{
    // The application object may already be gone when this runs during shutdown.
    if (QCoreApplication::instance())
    {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

KadenzoNotification* KeyboardDrummingHint::banner() const
{
    return m_banner;
}

QWindow* KeyboardDrummingHint::shownWindow() const
{
    if (!m_screen)
    {
        return nullptr;
    }
    const QGraphicsView* canvas = canvasOf(m_screen);
    // On a canvas the screen's own top-level widget is only embedded, so the native window is that
    // of the view.
    const QWidget* top = canvas ? canvas->window() : m_screen->window();
    return top ? top->windowHandle() : nullptr;
}

bool KeyboardDrummingHint::freePlayOnTop() const
{
    if (!m_screen || !m_screen->isVisible())
    {
        return false;
    }
    // Navigators can be nested, so the walk goes outwards from the screen and each one must hold
    // just its base route. With one route in the inner navigator and two in the outer, the answer
    // is false.
    for (const QWidget* inside = m_screen; Navigator* navigator = Navigator::of(inside);
         inside = navigator->parentWidget())
    {
        if (navigator->routeCount() > 1)
        {
            return false;
        }
    }
    return true;
}

bool KeyboardDrummingHint::eventFilter(QObject* watched, QEvent* event)
{
    // A key press first reaches the window, then the widget with the focus:
    // it is looked at once, at the window.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType() || !m_drumKit ||
        m_drumKit->fingerDrummingEnabled() || watched != shownWindow())
    {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    if ((key->modifiers() & kShortcutModifiers) || !m_drumKit->padForKey(key->text()) || !freePlayOnTop() ||
        FocusReporter::focusTakesText(canvasOf(m_screen)))
    {
        return false;
    }
    show();
    return false;
}

void KeyboardDrummingHint::show()
{
    // Repeated presses keep the one banner; one that is already on its way out counts as gone and
    // is replaced.
    if (m_banner && !m_banner->isDismissing())
    {
        return;
    }
    const AppLocalizations& texts = AppLocalization::instance();
    m_banner =
        KadenzoNotification::show(m_screen, texts.fingerDrumming(), texts.keyboardDrummingOffBody(), nullptr);
    if (!m_banner)
    {
        return;
    }
    m_banner->setObjectName(QStringLiteral("keyboardDrummingHint"));
    // The action captures the guarded model pointer and not `this`, so it does not depend on the
    // hint still existing.
    m_banner->setAction(texts.drumPadsTitle(),
                        [drumKit = m_drumKit]
                        {
                            if (drumKit)
                            {
                                drumKit->toggleFingerDrummingWithValue(true);
                            }
                        });
}

} // namespace kadenzo

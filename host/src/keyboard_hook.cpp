#include "keyboard_hook.h"

#include "glintel_window.h"
#include "host_menu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace kadenzo::host
{

KeyboardHook::KeyboardHook(GlintelWindow* window) : QObject(window), m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

KeyboardHook::~KeyboardHook()
{
    if (QCoreApplication::instance())
    {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

QString KeyboardHook::ForwardedText(const QString& text, Qt::KeyboardModifiers modifiers)
{
    if (text.isEmpty() || modifiers.testFlag(Qt::AltModifier))
    {
        return QString();
    }
    return QString(text.at(0));
}

bool KeyboardHook::eventFilter(QObject* watched, QEvent* event)
{
    // A key press first reaches a window, then widget after widget; it is
    // looked at once, at the window.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
    {
        return false;
    }
    GlintelWindow* main = m_window;
    auto* key = static_cast<QKeyEvent*>(event);
    if (main->IsActive() && main->IsFingerDrumming() && !main->IsTextFieldFocused())
    {
        const QString text = ForwardedText(key->text(), key->modifiers());
        if (!text.isEmpty())
        {
            main->SendToApp(QStringLiteral("keyboardWindows"), QVariantMap{{QStringLiteral("value"), text}});
        }
    }
    // The accelerator table gets the keys of the main window.
    if (main->windowHandle() == watched && main->Menu())
    {
        return main->Menu()->TranslateAccelerator(key->keyCombination());
    }
    return false;
}

} // namespace kadenzo::host

// Finger-drumming key forwarding: an application-wide event filter (it sees
// this program's key presses only, never the rest of the desktop).
//
// For every key press that reaches one of the program's windows it forwards
// the first UTF-16 unit of the key's text as "keyboardWindows" while its
// window (the one that made it) is active, finger drumming is on and no text
// field of the app has the focus. Auto-repeats count as presses; releases
// and keys pressed with Alt are never forwarded. The key always goes on to
// the program. Afterwards its window's accelerators get the key press.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_KEYBOARD_HOOK_H
#define KADENZO_KEYBOARD_HOOK_H

#include <QObject>

namespace kadenzo::host
{

class GlintelWindow;

class KeyboardHook : public QObject
{
    Q_OBJECT
public:
    // Installs itself on the application; a child of `window`, which
    // outlives it.
    explicit KeyboardHook(GlintelWindow* window);
    ~KeyboardHook() override;

    // The text that a key press with `text` and `modifiers` forwards, or an
    // empty text.
    static QString ForwardedText(const QString& text, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GlintelWindow* m_window;
};

} // namespace kadenzo::host

#endif

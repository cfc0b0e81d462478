#pragma once

#include <QObject>
#include <QPointer>

class QWindow;

namespace kadenzo
{

class DrumKitModel;
class KadenzoNotification;

// Says so when a finger-drumming key is pressed while finger drumming is off
// (the host then forwards no key, and the key would be lost in silence): a
// banner over the window that tells the user keyboard drumming is off and
// offers the switch to the drum pads. Watches the key presses that reach the
// window showing `screen` (the free-play area) while the main layout is on
// top (no page or guide over it) and no text field has the focus; a key
// pressed with Ctrl, Alt or Meta is a shortcut, not a hit. The banner goes
// when finger drumming is switched on. Lives on the UI thread, a child of
// `screen`.
class KeyboardDrummingHint : public QObject
{
    Q_OBJECT
public:
    // `drumKit` may be null: nothing is then said.
    KeyboardDrummingHint(QWidget* screen, DrumKitModel* drumKit);
    ~KeyboardDrummingHint() override;

    // The banner shown now (null when none).
    KadenzoNotification* banner() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window the user sees `screen` in, through the canvas's proxy.
    QWindow* shownWindow() const;
    // Free play shows with nothing over it.
    bool freePlayOnTop() const;
    void show();

    QPointer<QWidget> m_screen;
    QPointer<DrumKitModel> m_drumKit;
    QPointer<KadenzoNotification> m_banner;
};

} // namespace kadenzo

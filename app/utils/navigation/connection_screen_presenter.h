#pragma once

#include <QFuture>

class QWidget;

namespace kadenzo
{

class ScreenFactory;

// Opens the device connection flow for other screens: the connect-device
// guide for a first-time user, else the Bluetooth search (nothing
// connected) or the list of connected devices on the left pane, with
// discovery on only while that screen is open. One connection screen at a
// time: a second request while it is open answers false. The pages it
// opens reach the guide's pages and the connection screen through
// `screens`. UI thread.
class ConnectionScreenPresenter
{
public:
    explicit ConnectionScreenPresenter(ScreenFactory& screens);

    // `key`: a navigator, or a widget inside one. True once a screen was
    // shown and closed; false when nothing was shown.
    QFuture<bool> startConnectionFlow(QWidget* key, bool lockOrientation);
    QFuture<bool> showConnectionScreen(QWidget* key, bool lockOrientation, bool fromOnboarding = false);
    // The Bluetooth search when nothing is connected, else the device list.
    QWidget* getScreen(QWidget* context, bool nothingConnected);

private:
    ScreenFactory& m_screens;
};

} // namespace kadenzo

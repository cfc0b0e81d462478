#pragma once

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class BluetoothDevicesModel;
class ConnectionWidget;
class FrameTicker;
class ModelRegistry;
class Navigator;
class PageScaffold;
class ScreenFactory;

// The Bluetooth search of the connection flow ("All Devices"): the close
// control closes the flow, "Help" opens the set-up web page, and the body
// lists the offered devices. Every change of the offered devices asks the
// library for a handshake and the sensors. UI thread.
class BluetoothConnectionScreen : public QWidget
{
    Q_OBJECT
public:
    // `navigator`: the navigator that shows the flow (the page's own when
    // null). `ticker` steps the searching picture (the app's when null).
    // `screens` goes to the device list.
    BluetoothConnectionScreen(ModelRegistry& models, ScreenFactory& screens, Navigator* navigator = nullptr,
                              FrameTicker* ticker = nullptr, QWidget* parent = nullptr);

    PageScaffold* scaffold() const { return m_scaffold; }
    ConnectionWidget* content() const { return m_content; }
    // Replaces the page with the device list.
    void showDeviceList();

private:
    void devicesChanged();
    Navigator* navigator() const;

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    QPointer<BluetoothDevicesModel> m_bluetooth;
    QPointer<Navigator> m_navigator;
    FrameTicker* m_ticker;
    PageScaffold* m_scaffold = nullptr;
    ConnectionWidget* m_content = nullptr;
};

} // namespace kadenzo

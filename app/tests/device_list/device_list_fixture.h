#pragma once

#include "device_fixture.h"
#include "support/manual_frame_ticker.h"

#include "models/state/bluetooth_devices_model.h"
#include "screens/connection/device_detected_presenter.h"
#include "widgets/navigation/navigator.h"

#include <QStringList>

#include <string>
#include <utility>
#include <vector>

#include "support/context_models.h"
#include "support/test_screen_factory.h"

namespace kadenzo::test
{

// The connection flow's pages on the device models: the left pane's
// navigator as the first page of the root's in the app context, the
// bridge's sender, the fixture's clock stepping the animations.
class DeviceListFixture : public DeviceFixture
{
protected:
    DeviceListFixture();
    // On the real library at `libraryPath`.
    explicit DeviceListFixture(const QString& libraryPath);
    ~DeviceListFixture() override;

    // Reports `devices` (name, id) as the connected devices.
    void connectDevices(const std::vector<std::pair<QString, QString>>& devices);
    // A scan that offers `devices` (name, connected).
    void offer(const std::vector<std::pair<QString, bool>>& devices);
    BluetoothDevicesModel& offered() { return *models.get<BluetoothDevicesModel>(); }
    // Pushes `page` on the left pane without animation.
    void open(QWidget* page);
    QWidget* top() const { return navigator.currentPage(); }
    QString topName() const;
    template <typename T> T* topAs() const { return qobject_cast<T*>(navigator.currentPage()); }
    // A click in the middle of `widget` (the box of a button).
    void press(QWidget* widget);
    // The native calls since the last take whose names start with one of `prefixes`.
    std::vector<std::string> calls(const std::vector<std::string>& prefixes);
    void screenshot(const QString& name);
    // The "sensor_" usage events' names.
    QStringList sensorEvents() const;

    // The fixture's models are the context's while it lives.
    ContextModels contextModels{models};
    ManualFrameTicker ticker{clock, 16};
    // The screens the connection pages open (the connected kit's guide pages).
    TestScreenFactory screens;
    // The shell's announcer of a detected kit, which `screens` opens.
    DeviceDetectedPresenter deviceDetected;
    // The root navigator owns the left pane's.
    Navigator root;
    Navigator& navigator;

private:
    void setUpContext();
};

} // namespace kadenzo::test

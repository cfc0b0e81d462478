#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kadenzo
{

class BluetoothDevicesModel;
class ConnectionButton;
class FrameTicker;
class KadenzoButton;
class ModelRegistry;
class SensorsModel;
class StyledLabel;

// The body of the Bluetooth search: "N devices found", then the offered
// devices as rows (with "Open Devices Settings" and "Continue to My
// Devices" laid over the bottom), or the searching picture and "Open
// Devices Settings" when none is offered. When a kit or a second-generation
// set connects while neither was connected at opening, it asks for the
// device list once. Rebuilt whenever BluetoothDevicesModel or SensorsModel
// notifies. UI thread.
class ConnectionWidget : public QWidget
{
    Q_OBJECT
public:
    // `showDeviceList` swaps the device list in for the page.
    ConnectionWidget(ModelRegistry& models, std::function<void()> showDeviceList,
                     FrameTicker* ticker = nullptr, QWidget* parent = nullptr);

    QString headerText() const;
    QList<ConnectionButton*> rows() const;
    // The dividers that follow the rows.
    int dividerCount() const;
    bool showsSearching() const;
    // Null when absent.
    KadenzoButton* openSettingsButton() const;
    KadenzoButton* continueButton() const { return m_continue; }
    bool wasConnected() const { return m_wasConnected; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sensorsChanged();
    void rebuild();
    void placePanel();

    ModelRegistry& m_models;
    QPointer<SensorsModel> m_sensors;
    QPointer<BluetoothDevicesModel> m_bluetooth;
    std::function<void()> m_showDeviceList;
    FrameTicker* m_ticker;
    bool m_wasConnected = false;
    bool m_switched = false;
    StyledLabel* m_header = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QWidget* m_area = nullptr;
    QWidget* m_panel = nullptr;
    KadenzoButton* m_emptyOpenSettings = nullptr;
    KadenzoButton* m_panelOpenSettings = nullptr;
    KadenzoButton* m_continue = nullptr;
};

} // namespace kadenzo

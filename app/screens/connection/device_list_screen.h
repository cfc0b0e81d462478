#pragma once

#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kadenzo
{

class Clock;
class DeviceConnectedItem;
class FrameTicker;
class KadenzoButton;
class ModelRegistry;
class Navigator;
class PageScaffold;
class ScreenFactory;
class SensorsModel;

// The page of the connected devices in the connection flow: its title
// counts them ("1 Device", "3 Devices"; "My Devices" with a
// second-generation set), its body is the searching picture without
// devices, the set's hub with a second-generation set among them, else one
// row per device. "All Devices" swaps in the Bluetooth search; "Done" (or
// "Close" beside the hub) sends the selected kit and closes the flow.
// Rebuilt whenever SensorsModel notifies; rows keep their state while their
// device stays. Asks the library for the sensors once when it opens. UI thread.
class DeviceListScreen : public QWidget
{
    Q_OBJECT
public:
    // `navigator`: the navigator that shows the flow (the page's own when
    // null). `ticker` and `clock` step the rows' note indicators and time
    // their placement guard (the app's when null). A kit's row opens its
    // connected page, whose guide pages reach the connection screen through
    // `screens`.
    DeviceListScreen(ModelRegistry& models, ScreenFactory& screens, Navigator* navigator = nullptr,
                     FrameTicker* ticker = nullptr, Clock* clock = nullptr, QWidget* parent = nullptr);

    PageScaffold* scaffold() const { return m_scaffold; }
    QString title() const;
    // Whether the hub stands in place of the rows.
    bool showsHub() const { return m_mode == Mode::hub; }
    QList<DeviceConnectedItem*> rows() const;
    // Null beside the hub.
    KadenzoButton* doneButton() const { return m_done; }

    // Sends the selected kit, then closes the page if it is still there.
    QFuture<void> donePressed();
    // Replaces the page with the Bluetooth search.
    void showAllDevices();

private:
    enum class Mode
    {
        none,
        empty,
        hub,
        list,
    };
    void refresh();
    void build(Mode mode);
    void updateRows();
    Navigator* navigator() const;

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    QPointer<SensorsModel> m_sensors;
    QPointer<Navigator> m_navigator;
    FrameTicker* m_ticker;
    Clock* m_clock;
    Mode m_mode = Mode::none;
    QVBoxLayout* m_layout = nullptr;
    PageScaffold* m_scaffold = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    QHash<QString, DeviceConnectedItem*> m_rows;
    KadenzoButton* m_done = nullptr;
};

} // namespace kadenzo

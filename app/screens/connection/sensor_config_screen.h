#pragma once

#include "models/classes/sensor.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace kadenzo
{

class Clock;
class FrameTicker;
class ModelRegistry;
class PageScaffold;
class SensorsModel;
class StyledLabel;

// The page of one connected sensor: its note indicator, the name field
// (renames the sensor as typed; at most 40 user-perceived characters), the
// battery level, and its address and versions. Rebuilt whenever
// SensorsModel notifies; "Sensor disconnected" while the sensor is gone,
// the title keeping the name it had at opening. Leaving the page reports
// the rename once when the name differs from the one at opening or the
// sensor is gone. UI thread.
class SensorConfigScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 40;
    // The cards' column is at most this wide, centred.
    static constexpr int kMaxContentWidth = 600;

    // `ticker` and `clock` step the note indicator (the app's when null).
    SensorConfigScreen(ModelRegistry& models, const QString& sensorId, FrameTicker* ticker = nullptr,
                       Clock* clock = nullptr, QWidget* parent = nullptr);
    ~SensorConfigScreen() override;

    QString title() const;
    QLineEdit* nameField() const { return m_nameField; }
    bool showsDisconnected() const;
    PageScaffold* scaffold() const { return m_scaffold; }

    // `text` cut to `limit` grapheme clusters.
    static QString cutToGraphemes(const QString& text, int limit);
    static int graphemeCount(const QString& text);

private:
    void nameEdited(const QString& text);
    void refresh();

    QPointer<SensorsModel> m_sensors;
    QString m_sensorId;
    QString m_sensorName;
    std::optional<Sensor> m_sensorAtOpening;
    QString m_lastText;
    PageScaffold* m_scaffold = nullptr;
    QStackedLayout* m_stack = nullptr;
    QLineEdit* m_nameField = nullptr;
    StyledLabel* m_battery = nullptr;
    StyledLabel* m_address = nullptr;
    StyledLabel* m_firmware = nullptr;
    StyledLabel* m_hardware = nullptr;
};

} // namespace kadenzo

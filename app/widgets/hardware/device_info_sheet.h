#pragma once

#include <QString>
#include <QWidget>

namespace kadenzo
{

class FirmwareModel;
class KadenzoButton;
class StyledLabel;

// The set's firmware versions: "Device Information", then "Firmware
// version" with the sensors' application and boot versions and the
// relay's, joined by "-" ("?" for each one not reported). Reads the model
// once, when built; it does not change while open. "Close" pops the sheet.
// Scrolls when taller than the sheet. UI thread.
class DeviceInfoSheet : public QWidget
{
    Q_OBJECT
public:
    // `firmware` may be null (every version "?").
    explicit DeviceInfoSheet(const FirmwareModel* firmware, QWidget* parent = nullptr);

    // The four versions joined as shown.
    static QString versionsText(const FirmwareModel* firmware);

    QString shownVersions() const;
    KadenzoButton* closeButton() const { return m_close; }

private:
    StyledLabel* m_versions;
    KadenzoButton* m_close;
};

} // namespace kadenzo

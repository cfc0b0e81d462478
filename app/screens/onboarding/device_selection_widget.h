#pragma once

#include <QWidget>

#include <functional>

namespace kadenzo
{

class DeviceSelectionItem;

// The two device choices in a row 400 wide: 28, "Electronic Drum Kit", 14,
// "No Device", 28; the items share the width. UI thread.
class DeviceSelectionWidget : public QWidget
{
    Q_OBJECT
public:
    DeviceSelectionWidget(std::function<void()> onNoDevice, std::function<void()> onElectronicKit,
                          QWidget* parent = nullptr);

    DeviceSelectionItem* electronicKitItem() const { return m_electronicKit; }
    DeviceSelectionItem* noDeviceItem() const { return m_noDevice; }

private:
    DeviceSelectionItem* m_electronicKit;
    DeviceSelectionItem* m_noDevice;
};

} // namespace kadenzo

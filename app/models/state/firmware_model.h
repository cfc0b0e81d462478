#pragma once

#include "models/classes/volantix2_device.h"
#include "models/requests/firmware_requests.h"
#include "models/state/state_model.h"
#include "services/devices/device_services.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <array>
#include <memory>
#include <optional>

namespace kadenzo
{

class DelayedCalls;

// The device records of the connected second-generation set, the firmware
// updates the backend offers for it (kept as pending versions in the
// preferences) and the download and hand-over of the most urgent image when
// the set asks for it. Once all records of a set are in, its haptics and
// pedals are set up. UI thread only.
class FirmwareModel : public StateModel
{
    Q_OBJECT
public:
    static constexpr int kSlotCount = 5;
    static constexpr int kResetReportDelayMs = 5000;
    static constexpr int kPedalSettingsDelayMs = 49;
    // The native library takes no image shorter than this.
    static constexpr int kMinImageBytes = 8;
    // The credential-store entry of the image download's token.
    static const QString kFirmwareTokenEntry;

    // Clears the pending updates at once (see resetFota).
    explicit FirmwareModel(DeviceServices services = {});
    ~FirmwareModel() override;

    // One device record: role, id, application, boot-loader and soft-device
    // versions, charging (1), battery, record count, record index, order.
    virtual void onDeviceInformation(const QVariantList& values);
    // The session records of a device (decoded): fetch its image, hand it over.
    virtual void onSessionValidation(const QByteArray& records);
    virtual void fotaResult();
    // Forgets the pending updates; 5 s later asks the set for its records.
    void resetFota(bool includingDevices = true);

    bool updateAvailable() const { return m_updateAvailable; }
    const std::optional<Volantix2Device>& device(int slot) const { return m_devices[slot]; }
    std::optional<UpdateErrorType> errorType() const { return m_errorType; }
    std::optional<int> errorCode() const { return m_errorCode; }

    std::optional<Volantix2Device> relay() const;
    std::optional<Volantix2Device> stickA() const;
    std::optional<Volantix2Device> stickB() const;
    std::optional<Volantix2Device> leftPedal() const;
    std::optional<Volantix2Device> rightPedal() const;
    QString relayAppVersion() const;
    QString relayBootVersion() const;
    QString sensorAppVersion() const;
    QString sensorBootVersion() const;
    bool supportsPedalAssignments() const;

    // The kind the next image download serves; none without a pending update.
    std::optional<FirmwareType> nextUpdate() const;
    static QString pendingKey(FirmwareType type);

private:
    std::optional<Volantix2Device> firstWithRole(Volantix2SensorType role) const;
    void startDownload(const QByteArray& records, const QString& token);
    int filledSlots() const;
    // After a set's last record: the kit's haptics and pedal settings, then the
    // listeners.
    void setUpCompleteSet(int recordCount);

    DeviceServices m_services;
    std::unique_ptr<DelayedCalls> m_delayed;
    bool m_updateAvailable = false;
    std::array<std::optional<Volantix2Device>, kSlotCount> m_devices;
    std::optional<UpdateErrorType> m_errorType;
    std::optional<int> m_errorCode;
};

} // namespace kadenzo

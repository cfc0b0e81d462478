#pragma once

#include <QString>
#include <QUrl>

namespace kadenzo
{

// Where usage events go and where the measurement client keeps its
// settings file. Plain values, copied freely.
struct MeasurementSettings
{
    // The service's base address ("https://..."); hits go to "/collect" and
    // "/batch" below it. Empty: nothing is sent.
    QUrl url;
    // The whole tracking id: the property prefix, "-" and the property id.
    // Empty: nothing is sent.
    QString trackingId;
    // The folder of the client's settings file.
    QString folder;

    bool canSend() const { return url.isValid() && !url.isEmpty() && !trackingId.isEmpty(); }

    // The build settings KADENZO_MEASUREMENT_URL and
    // KADENZO_MEASUREMENT_TRACKING_ID, each replaced by the environment
    // variable of the same name when that is set and not empty, and the
    // application-data folder (the database's folder).
    static MeasurementSettings fromBuild();
};

} // namespace kadenzo

/*
 * Gathers the measurement settings from the environment, the build's macros and the platform's
 * standard folders.
 */
#include "services/analytics/measurement_settings.h"

#include <QStandardPaths>

#ifndef KADENZO_MEASUREMENT_URL
#define KADENZO_MEASUREMENT_URL ""
#endif
#ifndef KADENZO_MEASUREMENT_TRACKING_ID
#define KADENZO_MEASUREMENT_TRACKING_ID ""
#endif

namespace kadenzo
{

namespace
{
QString setting(const char* name, const char* built)
{
    // A variable that is set but empty cannot blank out the built value.
    const QString fromEnvironment = qEnvironmentVariable(name);
    return fromEnvironment.isEmpty() ? QString::fromUtf8(built) : fromEnvironment;
}
} // namespace

MeasurementSettings MeasurementSettings::fromBuild()
{
    MeasurementSettings settings;
    settings.url = QUrl(setting("KADENZO_MEASUREMENT_URL", KADENZO_MEASUREMENT_URL));
    settings.trackingId = setting("KADENZO_MEASUREMENT_TRACKING_ID", KADENZO_MEASUREMENT_TRACKING_ID);
    // Qt derives this path from the organisation and application names, so they must be set before
    // the call.
    settings.folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return settings;
}

} // namespace kadenzo

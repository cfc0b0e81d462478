/*
 * Turns calls about keyboards, drum hits, devices and recordings into usage events by passing an
 * event identifier and a list of values to AnalyticsCatalogue::log. The functions keep no state
 * and need no order among themselves; the caller's controller is handed on with each call. Values
 * are matched to parameter keys by position, so the order inside the braces is part of the event's
 * meaning. Enumerations are turned into text before they are sent.
 */
#include "services/analytics/free_play_analytics.h"

#include "services/analytics/analytics_catalogue.h"

namespace kadenzo
{

namespace
{
QString cameraName(CameraLensDirection camera)
{
    // The external case leaves the switch and shares the final return with any value outside the
    // enumerators. Without a default label, a compiler that warns about unhandled enumerators can
    // point here when one is added.
    switch (camera)
    {
    case CameraLensDirection::front:
        return QStringLiteral("front");
    case CameraLensDirection::back:
        return QStringLiteral("back");
    case CameraLensDirection::external:
        break;
    }
    return QStringLiteral("external");
}
} // namespace

void FreePlayAnalytics::logWindowsKeyboardId(int keyboard, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::logWindowsKeyboardId, {keyboard});
}

void FreePlayAnalytics::logMacKeyboardId(int keyboard, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::logMacKeyboardId, {keyboard});
}

void FreePlayAnalytics::logDrumHit(const QString& name, const std::optional<QString>& preset,
                                   DrumHitLocation location, std::optional<double> velocity,
                                   AnalyticsController& controller)
{
    // A missing kit is replaced by the catalogue's standard name, so the event carries four values
    // whether or not the optionals are set. The velocity is scaled as floating point: 63 is sent
    // as 0.5, and an absent velocity as 0.0.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::logDrumHit,
                            {name, preset.value_or(AnalyticsCatalogue::standardKitName()),
                             drumHitLocationName(location), velocity.value_or(0.0) / 126.0});
}

void FreePlayAnalytics::supportEmailTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::supportEmailTapped);
}

void FreePlayAnalytics::feedbackTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::feedbackTapped);
}

void FreePlayAnalytics::sendTrackingSession(const QString& mode, const QString& device,
                                            AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::sendTrackingSession, {mode, device});
}

void FreePlayAnalytics::deviceConnected(const QString& name, bool isVolantix, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::deviceConnected, {name, isVolantix});
}

void FreePlayAnalytics::saveRecordingTapped(SaveRecordingLocation location, AnalyticsController& controller)
{
    // Only saveButton is tested, so any other location is sent as the confirmation dialog. A new
    // enumerator needs its own branch here to be told apart.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::saveRecordingTapped,
                            {location == SaveRecordingLocation::saveButton
                                 ? QStringLiteral("save_button")
                                 : QStringLiteral("confirmation_dialog")});
}

void FreePlayAnalytics::shareRecordingTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::shareRecordingTapped);
}

void FreePlayAnalytics::recordingEnded(int duration, CameraLensDirection camera,
                                       AnalyticsController& controller)
{
    // The orientation is a fixed text that holds the second position; leaving it out would move
    // the camera name into its place.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::recordingEnded,
                            {duration, QStringLiteral("portrait"), cameraName(camera)});
}

void FreePlayAnalytics::recordingStarted(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::recordingStarted);
}

void FreePlayAnalytics::preRecordStarted(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::preRecordStarted);
}

void FreePlayAnalytics::sensorPlacementChanged(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::sensorPlacementChanged);
}

void FreePlayAnalytics::sensorRenamed(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::sensorRenamed);
}

void FreePlayAnalytics::videoPreviewClosed(int saves, int shares, AnalyticsController& controller)
{
    // Both counts are plain integers, so swapping them would still compile and would report saves
    // as shares.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::videoPreviewClosed, {saves, shares});
}

} // namespace kadenzo

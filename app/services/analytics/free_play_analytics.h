#pragma once

#include "models/enums/camera_lens_direction.h"
#include "models/enums/drum_hit_location.h"
#include "models/enums/save_recording_location.h"
#include "services/analytics/analytics_controller.h"

#include <optional>

#include <QString>

namespace kadenzo
{

// Usage events of free play, devices and recordings.
//
// Each method sends its event with the values given in the order of its
// parameter keys to `controller`, the app's gateway the caller was handed.
// Never blocks, never fails towards the caller.
// UI thread only.
class FreePlayAnalytics
{
public:
    // "windows_keyboard_updated" (keyboard). `keyboard`: the Windows keyboard layout id the host reports.
    static void logWindowsKeyboardId(int keyboard, AnalyticsController& controller);
    // "mac_keyboard_updated" (keyboard).
    static void logMacKeyboardId(int keyboard, AnalyticsController& controller);
    // "drum_hit" (name, preset, location, velocity). `name`: the drum-piece name of the note; `preset`:
    // the selected kit ("Standard" when none); `velocity`: 0 to 127, sent divided by 126 (0.0 when
    // absent).
    static void logDrumHit(const QString& name, const std::optional<QString>& preset,
                           DrumHitLocation location, std::optional<double> velocity,
                           AnalyticsController& controller);
    // "support_email_tapped" (no parameters).
    static void supportEmailTapped(AnalyticsController& controller);
    // "feedback_tapped" (no parameters).
    static void feedbackTapped(AnalyticsController& controller);
    // "finished_tracking_session" (mode, device). `mode`: the play-mode text of the posted session;
    // `device`: "Electronic drum kit", "Volantix 2 " or "Volantix".
    static void sendTrackingSession(const QString& mode, const QString& device,
                                    AnalyticsController& controller);
    // "device_connected" (name, is_volantix).
    static void deviceConnected(const QString& name, bool isVolantix, AnalyticsController& controller);
    // "save_recording_tapped" (location).
    static void saveRecordingTapped(SaveRecordingLocation location, AnalyticsController& controller);
    // "share_recording_tapped" (no parameters).
    static void shareRecordingTapped(AnalyticsController& controller);
    // "recording_ended" (duration, orientation, camera). `duration`: whole seconds; the orientation is
    // always portrait.
    static void recordingEnded(int duration, CameraLensDirection camera, AnalyticsController& controller);
    // "recording_started" (no parameters).
    static void recordingStarted(AnalyticsController& controller);
    // "pre_record_started" (no parameters).
    static void preRecordStarted(AnalyticsController& controller);
    // "sensor_placement_changed" (no parameters).
    static void sensorPlacementChanged(AnalyticsController& controller);
    // "sensor_renamed" (no parameters).
    static void sensorRenamed(AnalyticsController& controller);
    // "video_preview_closed" (saves, shares).
    static void videoPreviewClosed(int saves, int shares, AnalyticsController& controller);
};

} // namespace kadenzo

#pragma once

#include "models/enums/play_along/play_along_mode.h"
#include "models/enums/play_along/playback_type.h"
#include "models/state/state_model.h"
#include "utils/images/image_context.h"

#include <QImage>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockTimer;
class DurationModel;
class KadenzoInteropSender;
class PlayAlongModel;
class Preferences;

// The transport of a play-along session: playing, counting in or paused,
// the end of a performance, the section panel and the highway's sidebar.
// It starts, pauses and resumes the native song player and tells the host
// about pauses and resumes. UI thread only.
class PlaybackModel : public StateModel
{
public:
    // `preferences` keeps "sidebar-hidden" (none: not kept); `sender`
    // reaches the native library and the host (none: nothing is sent).
    explicit PlaybackModel(PlayAlongMode mode = PlayAlongMode::performance,
                           Preferences* preferences = nullptr, KadenzoInteropSender* sender = nullptr,
                           Clock* clock = nullptr);
    ~PlaybackModel() override;

    PlaybackType state() const { return m_state; }
    // Running, not counting in.
    virtual bool isPlaying() const { return m_state == PlaybackType::playing; }
    PlayAlongMode mode() const { return m_mode; }
    bool isSectionPanelOpen() const { return m_sectionPanelOpen; }
    bool isFinished() const { return m_finished; }
    bool isSidebarHidden() const { return m_sidebarHidden; }
    bool isSidebarLocked() const { return m_sidebarLocked; }
    void setSidebarLocked(bool locked) { m_sidebarLocked = locked; }

    // Starts a count-in; the session driver calls startPlaying after it.
    virtual void playPressed(PlayAlongModel* playAlong, double position);
    void startPlaying();
    virtual void pausePressed();
    // The play/pause action of the controls, the menu and the keyboard. In
    // guided practice it only pauses: a paused transport there waits for
    // the learner's hit, which resumes it.
    virtual void togglePressed(DurationModel* duration, PlayAlongModel* playAlong);
    virtual void loopPressed();
    // Position, length, section start and section length, in seconds.
    virtual void timeUpdated(const QVector<double>& values);
    // Paused without notifying or telling the host.
    void reset();
    void toggleSidebar();

    // Loads the scrubber thumb for the display's density (1x, 2x or 3x),
    // unless it is loaded for that density already; notifies when it
    // arrives. Not waited for.
    void setupImage(const ImageContext& context);
    const std::optional<QImage>& thumbImage() const { return m_thumbImage; }
    std::optional<double> thumbScale() const { return m_thumbScale; }

    // While the pause dialog or the sensor-disconnected dialog of this
    // session is open, the bottom bar registers how to close it; resuming a
    // performance closes it. Cleared when the dialog closes.
    void setDialogCloser(std::function<void()> closer) { m_dialogCloser = std::move(closer); }
    void clearDialogCloser() { m_dialogCloser = nullptr; }

private:
    PlaybackType m_state = PlaybackType::playing;
    PlayAlongMode m_mode;
    bool m_sectionPanelOpen = false;
    bool m_finished = false;
    bool m_sidebarHidden = false;
    bool m_sidebarLocked = false;
    std::function<void()> m_dialogCloser;
    std::optional<QImage> m_thumbImage;
    std::optional<double> m_thumbScale;
    std::unique_ptr<ClockTimer> m_endTimer;
    Preferences* m_preferences;
    KadenzoInteropSender* m_sender;
    Clock& m_clock;
};

} // namespace kadenzo

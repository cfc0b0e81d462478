#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kadenzo
{

class DurationModel;
class PlayAlongModel;
class PlaybackModel;
class VolumeModel;

// What the menu commands do outside the session's models; the shell sets
// these (unset ones do nothing).
struct MenuActions
{
    // The account website's login page; the support contact page.
    std::function<void()> openWebsite;
    std::function<void()> sendGenericSupportEmail;
    // Whether the play-along's left pane exists.
    std::function<bool()> highwayContextExists;
    // Opens the volume or the tempo sheet on that pane (when still shown).
    std::function<void()> openVolumeSettings;
    std::function<void(PlayAlongModel*)> openTempoSettings;
    // Selects the profile tab and pushes the settings on the left pane;
    // false when there is no left pane.
    std::function<bool()> openPreferences;
};

// Runs the commands of the host's menu bar and shortcuts ("pause play",
// "next section", ...). A 500 ms guard keeps a repeating key from running
// most commands twice; every handled command, guarded or not, moves the
// guard's time. The start owns the app's one; UI thread.
class MenuHandler
{
public:
    // Milliseconds since the epoch (the system clock unless set).
    using Clock = std::function<int64_t()>;

    MenuHandler();
    virtual ~MenuHandler() = default;

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setActions(MenuActions actions) { m_actions = std::move(actions); }
    const std::optional<int64_t>& lastKeyboardTimestamp() const { return m_lastKeyboardTimestamp; }

    virtual void handleClick(const QString& command, PlayAlongModel* playAlong, PlaybackModel* playback,
                             VolumeModel* volume, DurationModel* duration);

private:
    // False when the command stopped the handling early (no time update).
    bool runGuarded(const QString& command, PlayAlongModel* playAlong, PlaybackModel* playback,
                    VolumeModel* volume, DurationModel* duration);
    void seekSection(bool next, PlayAlongModel* playAlong, PlaybackModel* playback, DurationModel* duration);

    Clock m_clock;
    MenuActions m_actions;
    std::optional<int64_t> m_lastKeyboardTimestamp;
};

} // namespace kadenzo

#pragma once

#include "models/classes/midi.h"
#include "models/enums/colored_drum_kit_item_type.h"
#include "models/play_along/session_models.h"
#include "widgets/dialogs/pause_dialog.h"
#include "widgets/play_along/session_app_models.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kadenzo
{

class DrumKitWidget;
class PlaybackControls;

// The bar at the bottom of the left pane during a session: the drum kit
// (in the tutorial with the pads of the next notes lit), the song scrubber
// and the playback controls. It also watches the session:
// - a device lost while it runs pauses the session (not in the tutorial)
//   and opens the sensor-disconnected dialog (resume, settings, quit);
// - a pause of the transport opens the pause dialog of the session's kind
//   (a performance, or a pause the learner asked for in the tutorial or in
//   guided practice) and carries out its resume, restart and exit.
// At most one of its dialogs is shown at a time; while one is, the
// transport's play/pause toggle closes it. The dialogs stand on the app's
// root navigator (the bar's own when there is none). UI thread.
class HighwayBottomWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kKitAreaHeight = 199.5;
    static constexpr double kKitBoxWidth = 318.5;
    static constexpr double kKitBoxHeight = 198.8;
    static constexpr double kKitScale = 0.7;

    struct SensorDialogActions
    {
        std::function<void()> resume;
        std::function<void()> settings;
        std::function<void()> quit;
    };

    struct Services
    {
        // The app models left null are looked up around the bar's parent.
        SessionAppModels models;
        // The sensor-disconnected dialog with the bar's actions (the
        // shared one when empty).
        std::function<QWidget*(const SensorDialogActions& actions)> sensorDialog;
        // The device connection flow on the navigator `key`; completes
        // when it has closed (none: the settings action only resumes).
        std::function<QFuture<bool>(QWidget* key, bool fromOnboarding)> showConnectionScreen;
        // The song scrubber between the kit and the controls (none: the
        // bar keeps no room for it).
        std::function<QWidget*(const SessionModels& session, QWidget* parent)> scrubber;
    };

    explicit HighwayBottomWidget(const SessionModels& session, QWidget* parent = nullptr);
    HighwayBottomWidget(const SessionModels& session, Services services, QWidget* parent = nullptr);
    ~HighwayBottomWidget() override;

    // The pad a General MIDI note lights in the tutorial; none for the
    // notes without a pad.
    static std::optional<ColoredDrumKitItemType> padKind(std::int64_t note);
    // The pads of the next notes at `position`: every event at the time of
    // the first note (above 29) at or after it, repeats kept; none after
    // the last note.
    static std::vector<ColoredDrumKitItemType> padsToLight(const QList<Midi>& events, double position);

    DrumKitWidget* drumKit() const { return m_kit; }
    QWidget* scrubber() const { return m_scrubber; }
    PlaybackControls* controls() const { return m_controls; }
    // The pads the kit lights now.
    const std::vector<ColoredDrumKitItemType>& litPads() const { return m_litPads; }
    bool isDialogOpen() const { return m_dialogOpen; }
    // The dialog of the bar that is shown (null when none).
    QWidget* openDialog() const { return m_dialog; }
    int rememberedDeviceCount() const { return m_deviceCount; }

    // Opens the pause dialog of `kind` until one of its actions closes it.
    void showPauseDialog(PauseDialogType kind);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void layoutChildren();
    void updateLitPads();
    void sensorsChanged();
    void playbackChanged();
    void showSensorDialog();
    // Shows `dialog` on the root navigator; false when nothing could show it.
    bool presentDialog(QWidget* dialog, bool refusesBack);
    void dialogClosed(const QWidget* dialog);
    // Closes the bar's dialog if it is still shown; true when it was.
    bool closeDialog();
    bool isTutorial() const;
    bool isGuided() const;
    void playFromPosition();
    void resetSession();
    void finishExit(bool songEnded);
    // Computes the run's achievements, then finishes the exit with the song ended.
    void finishExitAfterAchievements();
    QFuture<void> calculateAchievements();

    SessionModels m_session;
    Services m_services;
    QWidget* m_kitArea = nullptr;
    QWidget* m_kitBox = nullptr;
    DrumKitWidget* m_kit = nullptr;
    QWidget* m_scrubber = nullptr;
    PlaybackControls* m_controls = nullptr;
    std::vector<ColoredDrumKitItemType> m_litPads;
    QPointer<QWidget> m_dialog;
    bool m_dialogOpen = false;
    int m_deviceCount = 0;
    bool m_layingOut = false;
};

} // namespace kadenzo

#pragma once

#include "screens/connection/config_screen_type.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QToolButton;
class QWindow;

namespace kadenzo
{

class AnimationController;
class Clock;
class DirectCanvasSurface;
class ClockTimer;
class FrameTicker;
class KadenzoButton;
class KadenzoProgressIndicator;
class LocationIndicator;
class LottieAnimation;
class ModelRegistry;
class OnboardingHelpButton;
class OpacityFader;
class PositionIndicator;
class SensorSetFrame;

// The hub of a connected second-generation set, shown by the device list in
// place of its rows: the set floating forward and backward in a loop (1700
// ms each way) with its "L"/"R" and sensor markers, "Battery Level",
// "Gesture Controls", the help button and, at the top left, the firmware
// versions. A tap on the picture's left half (x ≤ 187.5 logical pixels from
// the picture area's left edge, at any window height) opens the stick
// haptics, one on its right half the foot set-up.
//
// Opening a page: the controls fade out, the floating animation runs on to
// its end (in the part of 425 ms that remains) while the page's animations
// are decoded on a worker thread; 300 ms after both, the page is pushed
// (modal, without a transition) with the decoded animations. Meanwhile the
// loop rests at the end. When the page has been popped the animation runs
// back (1700 ms) and the controls return 300 ms later. The loop rests
// while the hub is not on screen (hidden, covered by a page, its window
// minimised) and goes on from where it stood when it shows again. The hub
// lies on the page's colour, painted by itself: its picture is composed over
// it once, so a frame of the loop copies its changed pixels and nothing
// beneath the picture repaints. While the loop floats at rest (the markers
// shown, no page opening) and nothing of the canvas covers it, the picture
// is drawn by a surface of its own over the canvas's viewport, past the
// canvas's repaint. UI thread.
class Volantix2ConfigScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFloatingMs = 1700;
    static constexpr int kRunToEndMs = 425;
    static constexpr int kPushDelayMs = 300;
    static constexpr int kControlsReturnMs = 300;
    static constexpr double kTapBoundary = 187.5;
    static constexpr int kPictureWidth = 375;
    static constexpr QSize kInfoSheet{375, 280};
    static constexpr const char* kFloatingAsset = "assets/images/hardware/volantix-floating.zip";

    // The animations a page opens with, in the order they are handed over.
    static QStringList assetsOf(ConfigScreenType type);

    // `presentingContext`: where the sheets open (the navigator showing the
    // connection screens; the hub itself when null). `ticker` and `clock`
    // step the animation and the waits (the app's when null).
    Volantix2ConfigScreen(ModelRegistry& models, QWidget* presentingContext, QWidget* parent = nullptr,
                          FrameTicker* ticker = nullptr, Clock* clock = nullptr);
    ~Volantix2ConfigScreen() override;

    // Starts opening the page of `target` (the taps and "Battery Level").
    void startNavigateTo(ConfigScreenType target);

    const AnimationController& controller() const { return *m_controller; }
    SensorSetFrame* picture() const { return m_frame; }
    bool isLoading() const { return m_loading; }
    bool controlsVisible() const { return m_controlsVisible; }
    bool markersShown() const;
    std::optional<ConfigScreenType> pendingTarget() const { return m_pending; }
    std::optional<ConfigScreenType> openingTarget() const { return m_opening; }
    KadenzoButton* batteryButton() const { return m_battery; }
    KadenzoButton* gestureButton() const { return m_gestures; }
    QToolButton* deviceInfoButton() const { return m_deviceInfo; }
    OnboardingHelpButton* helpButton() const { return m_help; }
    QWidget* bottomBar() const { return m_bar; }
    KadenzoProgressIndicator* spinner() const { return m_spinner; }
    const std::array<LocationIndicator*, 4>& locationMarks() const { return m_marks; }
    PositionIndicator* positionIndicator(int index) const { return m_indicators[std::size_t(index)]; }
    // The surface drawing the picture outside the canvas's repaint.
    DirectCanvasSurface* pictureSurface() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void navigateTo(std::vector<std::shared_ptr<LottieAnimation>> animations);
    void maybeNavigate();
    void open(ConfigScreenType target, const std::vector<std::shared_ptr<LottieAnimation>>& animations);
    void returned();
    void floatingStatusChanged();
    void floatingLoaded();
    void setControlsVisible(bool visible);
    void updateMarkers();
    // The loop floats with its markers shown whole, nothing fading or
    // opening: the picture can be drawn past the canvas.
    bool pictureAtRest() const;
    void repaintPicture(const QRect& rect, int frame);
    void relayout();
    void showDeviceInfo();
    void showGestures();
    // The window the hub is seen in (the canvas's, through its proxy).
    QWindow* shownWindow() const;
    void watchWindow();
    bool onScreen() const;
    // Pauses the loop off screen, resumes it on screen.
    void followScreen();

    ModelRegistry& m_models;
    QPointer<QWidget> m_presenting;
    FrameTicker* m_ticker;
    Clock* m_clock;
    AnimationController* m_controller;
    SensorSetFrame* m_frame = nullptr;
    KadenzoProgressIndicator* m_spinner = nullptr;
    OpacityFader* m_animationFader = nullptr;
    std::array<LocationIndicator*, 4> m_marks{};
    std::array<PositionIndicator*, 2> m_indicators{};
    QToolButton* m_deviceInfo = nullptr;
    QWidget* m_bar = nullptr;
    OpacityFader* m_barFader = nullptr;
    KadenzoButton* m_battery = nullptr;
    KadenzoButton* m_gestures = nullptr;
    OnboardingHelpButton* m_help = nullptr;
    QPointer<DirectCanvasSurface> m_surface;

    bool m_loading = true;
    bool m_controlsVisible = true;
    std::optional<ConfigScreenType> m_pending;
    std::optional<ConfigScreenType> m_opening;
    // The two halves of a navigation's start: the run to the end and the
    // decoded animations.
    bool m_runDone = false;
    std::optional<std::vector<std::shared_ptr<LottieAnimation>>> m_decoded;
    int m_navigation = 0;
    std::unique_ptr<ClockTimer> m_pushTimer;
    std::unique_ptr<ClockTimer> m_controlsTimer;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_windowConnection;
};

} // namespace kadenzo

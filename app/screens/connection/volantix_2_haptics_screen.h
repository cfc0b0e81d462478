#pragma once

#include "screens/connection/animated_page_exit.h"
#include "widgets/navigation/back_request_handler.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace kadenzo
{

class AnimationController;
class DrumKitModel;
class FrameTicker;
class HapticsKnobPanel;
class LottieAnimation;
class ModelRegistry;
class OpacityFader;
class PageScaffold;
class SensorSetFrame;

// The strength of the sticks' vibration: the set's haptics animation opens
// the page (1700 ms) while it zooms in, then the knob panel fades in. Each
// tap on the knob steps the kit's level (off, low, medium, high, off, ...)
// and plays that level's short vibration animation (750 ms) in place of the
// haptics animation; off plays none. The first back request or "Done" runs
// the haptics animation backward (the panel fades out, the zoom returns),
// and the page pops itself once it is back at its start; a back request
// while closing is ignored. The platform's haptic feedback has no desktop
// counterpart and is not given. UI thread.
class Volantix2HapticsScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    static constexpr int kOpeningMs = 1700;
    static constexpr int kVibrationMs = 750;
    static constexpr const char* kAsset = "assets/images/hardware/volantix-haptics.zip";

    // The opening zoom for the haptics animation's value `t` in a window
    // `windowHeight` high.
    static double zoomAt(double t, double windowHeight);

    // `preloaded`: the animation the hub has already decoded (the asset's
    // when null). `ticker` steps the animations (the app's when null).
    Volantix2HapticsScreen(ModelRegistry& models, std::shared_ptr<LottieAnimation> preloaded = {},
                           FrameTicker* ticker = nullptr, QWidget* parent = nullptr);
    ~Volantix2HapticsScreen() override;

    bool handleBackRequest() override;
    // "Done": closes without the closing check.
    void close();

    const AnimationController& hapticsController() const { return *m_haptics; }
    const AnimationController& vibrationController() const { return *m_vibration; }
    SensorSetFrame* frame() const { return m_frame; }
    PageScaffold* scaffold() const { return m_scaffold; }
    HapticsKnobPanel* panel() const { return m_panel; }
    bool panelShown() const;
    // The vibration animation playing now (null when none).
    std::shared_ptr<LottieAnimation> vibration() const { return m_vibrationAnimation; }
    QString vibrationAsset() const { return m_vibrationAsset; }
    bool isClosing() const { return m_exit.isClosing(); }

private:
    void vibrationRequested(const QString& asset);
    void hapticsTicked();
    void hapticsStatusChanged();
    void vibrationStatusChanged();
    void showAnimation();

    QPointer<DrumKitModel> m_kit;
    AnimationController* m_haptics;
    AnimationController* m_vibration;
    std::shared_ptr<LottieAnimation> m_hapticsAnimation;
    std::shared_ptr<LottieAnimation> m_vibrationAnimation;
    QString m_vibrationAsset;
    PageScaffold* m_scaffold = nullptr;
    SensorSetFrame* m_frame = nullptr;
    HapticsKnobPanel* m_panel = nullptr;
    OpacityFader* m_panelFader = nullptr;
    AnimatedPageExit m_exit;
};

} // namespace kadenzo

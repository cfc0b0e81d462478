#pragma once

#include "models/classes/volantix2_device.h"
#include "screens/connection/animated_page_exit.h"
#include "widgets/navigation/back_request_handler.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

namespace kadenzo
{

class AnimationController;
class BatteryImage;
class Clock;
class ClockTimer;
class FirmwareModel;
class FrameTicker;
class KadenzoButton;
class LocationIndicator;
class LottieAnimation;
class ModelRegistry;
class OpacityFader;
class PageScaffold;
class SensorSetFrame;

// The battery levels of a connected second-generation set: the set's
// animation opens the page (1700 ms), then an "L"/"R" mark beside each
// stick and foot sensor and, for each role the set has reported, its
// battery glyph with the percentage. Asks the set for its records once a
// second while open and shows each answer. The first back request or "Done"
// runs the animation backward, and the page pops itself once it is back at
// its start; a back request while closing is ignored. UI thread.
class Volantix2BatteryScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    static constexpr int kOpeningMs = 1700;
    static constexpr int kRefreshMs = 1000;
    static constexpr const char* kAsset = "assets/images/hardware/volantix-battery.zip";

    // One mark and glyph per role, in this order: stick A, stick B, left and
    // right foot sensor.
    struct Slot
    {
        Volantix2SensorType role;
        const char* mark;
        QPointF markAt;
        QPointF glyphAt;
    };
    static const std::array<Slot, 4> kSlots;

    // `preloaded`: the animation the hub has already decoded (the asset's
    // when null). `ticker` and `clock` step the animation and the refresh
    // (the app's when null).
    Volantix2BatteryScreen(ModelRegistry& models, std::shared_ptr<LottieAnimation> preloaded = {},
                           FrameTicker* ticker = nullptr, Clock* clock = nullptr, QWidget* parent = nullptr);
    ~Volantix2BatteryScreen() override;

    bool handleBackRequest() override;
    // "Done": closes without the closing check.
    void close();

    const AnimationController& controller() const { return *m_controller; }
    SensorSetFrame* frame() const { return m_frame; }
    PageScaffold* scaffold() const { return m_scaffold; }
    KadenzoButton* doneButton() const { return m_done; }
    LocationIndicator* mark(int slot) const { return m_marks[std::size_t(slot)]; }
    // Null while the set has no record of the slot's role.
    BatteryImage* glyph(int slot) const;
    bool controlsShown() const { return m_controlsShown; }
    bool isClosing() const { return m_exit.isClosing(); }

private:
    void refresh();
    void statusChanged();
    void scheduleRefresh();

    QPointer<FirmwareModel> m_firmware;
    Clock* m_clock;
    AnimationController* m_controller;
    PageScaffold* m_scaffold = nullptr;
    SensorSetFrame* m_frame = nullptr;
    KadenzoButton* m_done = nullptr;
    std::array<LocationIndicator*, 4> m_marks{};
    std::array<BatteryImage*, 4> m_glyphs{};
    std::array<OpacityFader*, 4> m_glyphFaders{};
    std::unique_ptr<ClockTimer> m_refresh;
    bool m_controlsShown = false;
    AnimatedPageExit m_exit;
};

} // namespace kadenzo

#pragma once

#include "models/enums/pedal_assignment_item.h"
#include "models/enums/pedal_heel_position.h"
#include "models/enums/pedal_playing_style.h"
#include "widgets/navigation/back_request_handler.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;

namespace kadenzo
{

class AnimationController;
class DrumKitModel;
class FirmwareModel;
class FrameTicker;
class HeelPositionRow;
class KadenzoButton;
class LottieAnimation;
class ModelRegistry;
class PageScaffold;
class PanelFadeVeil;
class PedalAssignmentRow;
class PedalPlayingStyleRow;
class SensorSetFrame;
class StyledLabel;

// The foot sensors' settings: the heel position, the playing style and,
// when the relay's firmware supports it, what each pedal plays. The
// settings live in the kit model, which stores and sends each choice (also
// one equal to the current value). The foot animation (1700 ms) opens the
// page; then the heel animation (750 ms) takes its place and, with the heel
// up, runs forward; the settings panel fades in (300 ms) once the foot
// animation stands completed and out as soon as it leaves that state; it
// scrolls and takes choices meanwhile too. Closing ("Done", or the first
// back request) runs the heel animation back, then the foot animation, and
// the page pops itself when that is back at its start; back requests
// meanwhile are ignored. The platform's selection-click feedback has no desktop
// counterpart and is not given. UI thread.
class Volantix2FootScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    static constexpr int kFootMs = 1700;
    static constexpr int kHeelMs = 750;
    static constexpr const char* kHeelAsset = "assets/images/hardware/volantix-heel.zip";
    static constexpr const char* kFootAsset = "assets/images/hardware/volantix-foot.zip";

    // The panel's top below the content area's top in a window `height` high.
    static double panelTop(double windowHeight);

    // `preloaded`: the animations the hub has decoded, the heel animation
    // first and the foot animation last (the assets' when empty). `ticker`
    // steps the animations (the app's when null).
    explicit Volantix2FootScreen(ModelRegistry& models,
                                 std::vector<std::shared_ptr<LottieAnimation>> preloaded = {},
                                 FrameTicker* ticker = nullptr, QWidget* parent = nullptr);
    ~Volantix2FootScreen() override;

    bool handleBackRequest() override;
    // "Done": closes without the closing check.
    void close();

    const AnimationController& footController() const { return *m_foot; }
    const AnimationController& heelController() const { return *m_heel; }
    bool heelShown() const { return m_heelShown; }
    bool isClosing() const { return m_closing; }
    std::shared_ptr<LottieAnimation> heelAnimation() const { return m_heelAnimation; }
    std::shared_ptr<LottieAnimation> footAnimation() const { return m_footAnimation; }
    SensorSetFrame* frame() const { return m_frame; }
    PageScaffold* scaffold() const { return m_scaffold; }
    QScrollArea* panel() const { return m_panel; }
    // Whether the panel is shown or fading in (not hidden or fading out).
    bool panelShown() const;
    const PanelFadeVeil& panelFade() const { return *m_panelFade; }
    // The panel's rows as last built (the assignment rows null while hidden).
    HeelPositionRow* heelRow() const { return m_heelRow; }
    PedalPlayingStyleRow* styleRow() const { return m_styleRow; }
    PedalAssignmentRow* assignmentRow(PedalAssignmentDirection direction) const;
    KadenzoButton* doneButton() const { return m_done; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildPanel();
    void layoutBody();
    void showAnimation();
    void heelChosen(PedalHeelPosition heel);
    void footStatusChanged();
    void heelStatusChanged();
    void exitStep();
    void pop();

    QPointer<DrumKitModel> m_kit;
    QPointer<FirmwareModel> m_firmware;
    AnimationController* m_foot;
    AnimationController* m_heel;
    std::shared_ptr<LottieAnimation> m_heelAnimation;
    std::shared_ptr<LottieAnimation> m_footAnimation;
    PageScaffold* m_scaffold = nullptr;
    QWidget* m_body = nullptr;
    SensorSetFrame* m_frame = nullptr;
    StyledLabel* m_title = nullptr;
    QScrollArea* m_panel = nullptr;
    PanelFadeVeil* m_panelFade = nullptr;
    QPointer<QWidget> m_panelContent;
    HeelPositionRow* m_heelRow = nullptr;
    PedalPlayingStyleRow* m_styleRow = nullptr;
    PedalAssignmentRow* m_leftRow = nullptr;
    PedalAssignmentRow* m_rightRow = nullptr;
    KadenzoButton* m_done = nullptr;
    bool m_closing = false;
    bool m_closingFinished = false;
    bool m_heelShown = false;
};

} // namespace kadenzo
